#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/StudyRunner.h"
#include "support/ScratchFiles.h"

namespace keldan::testing {

// A study run from its text as the batch runner runs it, its report written to a scratch file:
// the exit code, the drive and the session it leaves, each variant's figures, and the messages.
struct StudyRan {
    int code = -1;
    DriveState state = MakeStartupState();
    ShellWorkingState working;
    std::vector<batch::VariantAnalysis> analyses;
    std::string err;
};

inline StudyRan RunStudyText(const std::string& text) {
    StudyRan r;
    std::string error;
    const auto study = batch::ParseStudy(text, error);
    EXPECT_TRUE(study) << error;
    if (!study) return r;
    ScratchDir dir;
    batch::RunOptions options;
    options.reportPath = (dir / "keldan.res").string();
    options.quiet = true;
    options.analyses = &r.analyses;
    std::ostringstream out, err;
    r.code = batch::RunStudy(*study, r.state, r.working, options, out, err);
    r.err = err.str();
    return r;
}

}  // namespace keldan::testing
