#pragma once

#include <string>

#include "commands/Conversation.h"
#include "core/DriveState.h"
#include "report/ReportFile.h"

namespace keldan {

// The results file of a study, in the current directory.
inline constexpr const char kResultsFile[] = "keldan.res";

// The save command (F2): appends section `variantNo` (the shared VariantNo) to the results file
// and confirms it, then counts the number on. When the
// file cannot be opened, written or closed, the person is warned with the file's name and the
// system's reason, the file keeps its earlier content and VariantNo stays as it was. A torn
// section that a killed save left at the end of the file is cut off first, with a warning.
// Returns whether a section was written. Without `sync` the section is left in the system's cache,
// for a caller that saves many and syncs the file once (SyncFile) after the last.
bool SaveReport(const DriveState& state, std::int32_t& variantNo, Conversation& talk,
                const std::string& path = kResultsFile, bool sync = true);

// The same save into a results file held open for a run of many saves (the batch runner's);
// nothing is synced before the session's Finish.
bool SaveReport(const DriveState& state, std::int32_t& variantNo, Conversation& talk,
                ResultsFileSession& file);

}  // namespace keldan
