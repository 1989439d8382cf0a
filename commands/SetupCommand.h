#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "core/DriveState.h"

namespace keldan {

// The setup command (F3): the configuration defaults on its first use (while
// `setupDefaultsPending`, the shell's), then the setup dialog on the configuration. 1 after OK,
// 0 after Cancel (the writes the open dialog made stay).
std::int16_t RunSetupCommand(LoopConfig& config, std::int16_t& setupDefaultsPending,
                             Conversation& talk);

}  // namespace keldan
