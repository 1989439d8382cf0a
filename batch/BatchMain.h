#pragma once

#include <iosfwd>
#include <string>

#include "report/ReportFile.h"

namespace keldan::batch {

// The command line of keldan-batch: options, the study file, the run. Returns the exit code:
// 0 done, 1 a command refused the study's data, 2 the study file or the options are at fault.
int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Whether two paths name one file: by device and inode when both exist (links and different
// spellings included), by their normalised form when neither does.
bool SameFile(const std::string& a, const std::string& b);

// Opens the results file of the run for appending, or finds that it can be created when absent;
// the system's reason when not. Nothing is created or changed; the descriptor opened here is the
// one the saves write to (a FIFO's reader sees one writer from the check to the end).
bool ResultsFileWritable(ResultsFileSession& file, std::string& error);

}  // namespace keldan::batch
