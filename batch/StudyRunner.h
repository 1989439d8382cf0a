#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "commands/Conversation.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "report/ReportFile.h"

namespace keldan::batch {

struct RunOptions {
    std::string reportPath = "keldan.res";
    // The results file held open for the run; when none is given, RunStudy opens reportPath.
    ResultsFileSession* results = nullptr;
    std::optional<std::string> csvPath;
    bool quiet = false;
    // When set, each integrated variant's figures and frequency responses are added here.
    std::vector<VariantAnalysis>* analyses = nullptr;
    // Told after each variant how many of all are done; false stops the run there.
    std::function<bool(std::size_t done, std::size_t total)> progress;
};

// Exit codes of the batch runner.
inline constexpr int kStudyDone = 0;
inline constexpr int kCommandRefused = 1;  // a command refused the data or could not be met
inline constexpr int kBadStudy = 2;        // the study file or the options are at fault

// A variant's drive as built, before its setup: the ideal drive without the group, the realism
// dialog answered from the group with it. False when the dialog refused its answers.
bool AnswerRealism(const Variant& v, DriveDescription& drive, Conversation& talk);

// Runs every variant of a study in one drive state, as one session of the program would: the
// setup, the parameters, the tuning, the adjustment (when the variant has it), the integration
// and the saving of the report. `session` is the working state the session's commands share, as
// the window's shell keeps it: the two-way answer, the next report section, the setup defaults.
// Stops at the first refused command, after the sections already written.
int RunStudy(const Study& study, DriveState& state, ShellWorkingState& session,
             const RunOptions& options, std::ostream& out, std::ostream& err);

// The table of the last run as CSV: a header of the column names, then every float printed so
// that it reads back exactly. False, with the system's reason, when it could not be written.
bool WriteTableCsv(const ResultTable& table, const std::string& path, std::string& error);

}  // namespace keldan::batch
