#pragma once

#include <cstdint>
#include <optional>

#include "commands/Conversation.h"
#include "core/DriveState.h"
#include "core/PreparedRun.h"
#include "core/TransientFigures.h"

namespace keldan {

// The integration command (F8): the dialog, the checks, the run and its message. Returns 1 when
// the table was filled, 0 when the person cancelled or the data were refused (the table is then
// unchanged). It stores the dialog's settings and the table into `run`, and the method chosen
// into `choice`, the two-way answer shared with the position design's dialogs.
std::int16_t RunIntegration(const DriveDescription& drive, const DriveTuning& tuning, DriveRun& run,
                            std::int16_t& choice, Conversation& talk);

// The same command with the transient figures gathered from every step of the run (when
// `figures` is not null); the table and the messages are those of the plain command.
std::int16_t RunIntegration(const DriveDescription& drive, const DriveTuning& tuning, DriveRun& run,
                            std::int16_t& choice, Conversation& talk, TransientRecorder* figures);

// The command in two halves, for a caller that integrates the run later (a sweep pairs two
// points' runs). The first is the command up to the run: the dialog, whose settings it stores,
// the model and the plan; none, with the refusal said, when nothing is to run. `figures`, when
// not null, is prepared for the run. The run's progress is reported to `talk`, which must
// outlive it.
std::optional<PreparedRun> PrepareIntegration(const DriveDescription& drive,
                                              const DriveTuning& tuning, DriveRun& run,
                                              std::int16_t& choice, Conversation& talk,
                                              TransientRecorder* figures);
// The second, once `prepared` has been integrated: what its outcome says, and its rows into
// `run` when it completed; RunIntegration's answer.
std::int16_t FinishIntegration(const PreparedRun& prepared, DriveRun& run, Conversation& talk);

}  // namespace keldan
