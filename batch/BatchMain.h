#pragma once

#include <iosfwd>
#include <string>

namespace keldan::batch {

// The command line of keldan-batch: options, the study file, the run. Returns the exit code:
// 0 done, 1 a command refused the study's data, 2 the study file or the options are at fault.
int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Whether two paths name one file: by device and inode when both exist (links and different
// spellings included), by their normalised form when neither does.
bool SameFile(const std::string& a, const std::string& b);

// Whether the results file can be opened for appending, or created when absent; the system's
// reason when not. Nothing is created or changed.
bool ResultsFileWritable(const std::string& path, std::string& error);

}  // namespace keldan::batch
