#pragma once

#include <iosfwd>

namespace keldan::batch {

// The command line of keldan-batch: options, the study file, the run. Returns the exit code:
// 0 done, 1 a command refused the study's data, 2 the study file or the options are at fault.
int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace keldan::batch
