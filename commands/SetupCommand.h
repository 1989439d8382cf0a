#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "core/DriveState.h"

namespace keldan {

// The setup command (F3): the configuration defaults on its first use, then the setup dialog.
// 1 after OK, 0 after Cancel (the writes the open dialog made stay).
std::int16_t RunSetupCommand(DriveState& state, Conversation& talk);

}  // namespace keldan
