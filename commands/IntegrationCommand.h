#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "core/DriveState.h"
#include "core/TransientFigures.h"

namespace keldan {

// The integration command (F8): the dialog, the checks, the run and its message. Returns 1 when
// the table was filled, 0 when the person cancelled or the data were refused (the table is then
// unchanged).
std::int16_t RunIntegration(DriveState& state, Conversation& talk);

// The same command with the transient figures gathered from every step of the run (when
// `figures` is not null); the table and the messages are those of the plain command.
std::int16_t RunIntegration(DriveState& state, Conversation& talk, TransientRecorder* figures);

}  // namespace keldan
