#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "core/DriveState.h"

namespace keldan {

// The position-regulator design that the tuning runs when there is a position loop.
// Returns 1 when a regulator was designed, 0 when a dialog was cancelled. It stores the design
// into the tuning and, of the description, the position regulator's kind only; `choice` is the
// shell's two-way answer that its two choice dialogs share with the integration's.
std::int16_t TunePositionLoop(DriveDescription& drive, DriveTuning& tuning, std::int16_t& choice,
                              Conversation& talk);

}  // namespace keldan
