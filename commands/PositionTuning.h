#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "core/DriveState.h"

namespace keldan {

// The position-regulator design that the tuning runs when there is a position loop.
// Returns 1 when a regulator was designed, 0 when a dialog was cancelled.
std::int16_t TunePositionLoop(DriveState& state, Conversation& talk);

}  // namespace keldan
