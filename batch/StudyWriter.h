#pragma once

#include <string>

#include "batch/Study.h"

namespace keldan::batch {

// A study as the text of a study file that ParseStudy reads back as the same study: the groups
// in the dialogs' order, each answer as it was typed. One variant is written as an object, more
// as a list. The same study always gives the same bytes, so a study file opened and written
// again unchanged stays as it was.
std::string WriteStudy(const Study& study);

}  // namespace keldan::batch
