#pragma once

#include <string>
#include <string_view>

namespace keldan::batch {

// The study file's name of the speed loop's criterion whose entry in the setup dialog's tuning
// list is `entry` ("modular", "symmetric", "oscillation"); "" for a text that is no such entry.
const char* CriterionNameOf(std::string_view entry);

// The names of the speed loop's criteria a study file may give, in a list for a message.
std::string SpeedCriterionNames();

}  // namespace keldan::batch
