#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "resources/StringTable.h"
#include "support/BatchMainCall.h"
#include "support/ScratchFiles.h"

namespace keldan::testing {

// The source tree: the examples and the report fixtures the batch runs are held against.
inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("KELDAN_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(KELDAN_SOURCE_DIR_FALLBACK);
}

// Puts keldan-batch itself in place of this forked child, with the words a shell would pass it;
// a program that cannot be started ends the child with 127. Its messages speak Russian, as the
// tests read them, unless a locale is named for them (LC_ALL of the child).
[[noreturn]] inline void ExecBatch(const std::vector<std::string>& args,
                                   const char* messagesLocale = nullptr) {
    if (messagesLocale != nullptr)
        ::setenv("LC_ALL", messagesLocale, 1);
    else if (LocaleTextLanguage() != TextLanguage::Russian)
        ::setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KELDAN_BATCH_EXE));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KELDAN_BATCH_EXE, argv.data());
    ::_exit(127);
}

// keldan-batch's entry point called in this process with the words a shell would pass it, its
// standard output and error caught for the test; a scratch directory for the studies and for
// what the runs write.
class BatchRunTest : public ::testing::Test {
  protected:
    explicit BatchRunTest(const std::string& prefix) : scratch_(prefix), dir_(scratch_.path()) {}
    void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no scratch directory"; }

    std::filesystem::path write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir_ / name;
        WriteBytes(p, text);
        return p;
    }
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return CallBatchMain(args, out_, err_);
    }

    ScratchDir scratch_;
    const std::filesystem::path dir_;
    std::ostringstream out_, err_;
};

}  // namespace keldan::testing
