#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "core/DriveState.h"

namespace keldan {

// The tuning command: computes Wn, the current- and speed-regulator settings and Wcs for the
// configured case, explains them, and designs the position regulator when there is a position
// loop. Returns 1 when a complete set of settings exists, 0 when the person declined or
// cancelled, or the drive data were refused. It stores into the tuning and, through the position
// design, the position regulator's kind of the description; `choice` is the shell's two-way
// answer the position design's dialogs open on and store.
std::int16_t TuneRegulators(DriveDescription& drive, DriveTuning& tuning, std::int16_t& choice,
                            Conversation& talk);

}  // namespace keldan
