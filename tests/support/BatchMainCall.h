#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/BatchMain.h"

namespace keldan::testing {

// keldan-batch's entry point called in this process with the words a shell would pass after the
// program's name; what it writes goes to `out` and `err`.
inline int CallBatchMain(const std::vector<std::string>& words, std::ostream& out,
                         std::ostream& err) {
    std::vector<const char*> argv{"keldan-batch"};
    for (const auto& w : words) argv.push_back(w.c_str());
    return batch::BatchMain(static_cast<int>(argv.size()), argv.data(), out, err);
}

}  // namespace keldan::testing
