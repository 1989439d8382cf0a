#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/Study.h"
#include "batch/StudyRunner.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;

// A study's run in a fresh session: its exit code, what it printed, its results file.
struct Ran {
    int code;
    std::string out, err, report;
};

Ran RunText(const std::string& text) {
    std::string error;
    const auto study = ParseStudy(text, error);
    EXPECT_TRUE(study) << error;
    if (!study) return {-1, "", error, ""};
    const fs::path report =
        fs::temp_directory_path() / ("keldan-attempts-" + std::to_string(::getpid()) + ".res");
    fs::remove(report);
    RunOptions options;
    options.reportPath = report.string();
    DriveState state = MakeStartupState();
    ShellWorkingState working;
    std::ostringstream out, err;
    const int code = RunStudy(*study, state, working, options, out, err);
    std::ifstream in(report, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    fs::remove(report);
    return {code, out.str(), err.str(), bytes.str()};
}

size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

constexpr const char* kTooHighQuality = "Величина добротности д.б. не более 1/3";

// Each time the design warns and goes back, the next attempt answers from there on; the study
// then ends as the one that gave the last attempt's answers at once.
TEST(TuningAttempts, NextAttemptAnswersAfterEachWarning) {
    struct Case {
        const char* attempts;
        const char* single;  // the same design met at the first pass
        size_t warnings;
    };
    const Case cases[] = {
        {R"([{"mode": "quality", "Dobr": 250}, {"mode": "quality", "Dobr": 31.4}])",
         R"({"mode": "quality", "Dobr": 31.4})", 1},
        // Back to the choice of the mode twice: the third attempt holds only what it changes.
        {R"([{"mode": "quality", "Dobr": 250}, {"Dobr": 400}, {"Dobr": 20}])",
         R"({"mode": "quality", "Dobr": 20})", 2},
        // The PI design by its crossover goes back to the additional data, not to the mode.
        {R"([{"mode": "error", "Epos": 0.02, "Vmax": 5, "Amax": 1, "additional": "crossover",
              "Wcp": 1}, {"additional": "oscillation", "Mp": 1.1}])",
         R"({"mode": "error", "Epos": 0.02, "Vmax": 5, "Amax": 1, "additional": "oscillation",
             "Mp": 1.1})",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        const Ran retried = RunText(std::string(R"({"setup": {"PosLoopOn": 1}, "tuning": )") +
                                    R"({"attempts": )" + c.attempts + "}}");
        const Ran once =
            RunText(std::string(R"({"setup": {"PosLoopOn": 1}, "tuning": )") + c.single + "}");
        ASSERT_EQ(retried.code, 0) << retried.err << retried.out;
        ASSERT_EQ(once.code, 0) << once.err;
        EXPECT_EQ(Count(retried.out, "[Внимание]\n"), Count(once.out, "[Внимание]\n") + c.warnings)
            << retried.out;
        EXPECT_FALSE(retried.report.empty());
        EXPECT_EQ(retried.report, once.report);
    }
}

TEST(TuningAttempts, WhenTheAttemptsRunOutTheRunEndsWithTheWarning) {
    const Ran r = RunText(R"({"setup": {"PosLoopOn": 1}, "tuning": {"attempts": [
                               {"mode": "quality", "Dobr": 250}, {"Dobr": 300}]}})");
    EXPECT_EQ(r.code, kCommandRefused);
    EXPECT_EQ(Count(r.out, kTooHighQuality), 2u) << r.out;
    EXPECT_NE(r.err.find(std::string("расчет настройки: Частота среза скоростного контура")),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.report.empty());
}

}  // namespace
}  // namespace keldan::batch
