#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/StudyRunner.h"
#include "batch/Sweep.h"
#include "support/ScratchFiles.h"

namespace keldan::batch {
namespace {

// The start-up study with a realism group of its own.
std::string StartupWith(const std::string& realism) {
    return R"({"setup": {"CurLoopOn": 1, "ExtTorqueOn": 1, "CurRegKind": "PI",
  "SpeedRegKind": "PI", "SpeedTuneKind": 1}, "params": {"Upc": 10, "Mv": 70},
  "integration": {"IntTime": 0.05, "IntParam": 3}, "realism": )" +
           realism + "}";
}

struct Ran {
    int code = -1;
    DriveState state = MakeStartupState();
    std::vector<VariantAnalysis> analyses;
    std::string err;
};

Ran RunText(const std::string& text) {
    Ran r;
    std::string error;
    const auto study = ParseStudy(text, error);
    EXPECT_TRUE(study) << error;
    if (!study) return r;
    testing::ScratchDir dir;
    RunOptions options;
    options.reportPath = (dir / "keldan.res").string();
    options.quiet = true;
    options.analyses = &r.analyses;
    std::ostringstream out, err;
    r.code = RunStudy(*study, r.state, options, out, err);
    r.err = err.str();
    return r;
}

// The group's keys reach the drive through the dialog, and the figures name them.
TEST(DigitalStudy, TheGroupSetsTheControllerAndTheEncoder) {
    const Ran r = RunText("[" + StartupWith(R"({"Ts": 0.0002, "N": 4096, "noise": 0.0001, "seed": 5,
                             "rule": "forward", "computationDelay": 1})") +
                          "]");
    ASSERT_EQ(r.code, kStudyDone) << r.err;
    EXPECT_EQ(r.state.realism.Ts, 2e-4f);
    EXPECT_EQ(r.state.realism.N, 4096.0f);
    EXPECT_EQ(r.state.realism.noise, 1e-4f);
    EXPECT_EQ(r.state.realism.seed, 5u);
    EXPECT_EQ(r.state.realism.rule, DiscretisationRule::Forward);
    EXPECT_TRUE(r.state.realism.computationDelay);
    const std::string json = FiguresJson(r.analyses);
    for (const char* key : {"\"Ts\": 0.000199999994", "\"N\": 4096.0", "\"seed\": 5",
                            "\"rule\": \"forward\"", "\"computationDelay\": true"})
        EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
}

// A sampled run differs from the continuous one, and the same seed repeats it exactly.
TEST(DigitalStudy, SampledVariantsDifferFromTheContinuousAndRepeat) {
    const std::string noisy = StartupWith(R"({"Ts": 0.0005, "N": 1000, "noise": 0.001})");
    const Ran r = RunText("[" + StartupWith("{}") + "," + noisy + "," + noisy + "]");
    ASSERT_EQ(r.code, kStudyDone) << r.err;
    ASSERT_EQ(r.analyses.size(), 3u);
    EXPECT_NE(r.analyses[0].transient.maxCurrent, r.analyses[1].transient.maxCurrent);
    EXPECT_EQ(r.analyses[1].transient.maxCurrent, r.analyses[2].transient.maxCurrent);
}

TEST(DigitalStudy, UnknownChoicesAreFaultsOfTheFile) {
    struct Case {
        const char* group;
        const char* message;
    };
    const Case cases[] = {
        {R"({"rule": "euler"})", "realism.rule"},
        {R"({"computationDelay": 2})", "realism.computationDelay: значение 2 вне диапазона"},
        {R"({"Ts": -1})", "realism.Ts: значение не может быть отрицательным."},
        {R"({"seed": "пять"})", "realism.seed: текст"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        std::string error;
        EXPECT_FALSE(ParseStudy(StartupWith(c.group), error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Ts and N are axes of the realism group.
TEST(DigitalSweep, PeriodAndLinesAreAxes) {
    std::string error;
    const auto Ts = ParseSweepAxis("Ts=0.00005:0.001:3", error);
    ASSERT_TRUE(Ts) << error;
    EXPECT_EQ(Ts->realism, 4);
    const auto N = ParseSweepAxis("N=1024:4096:2", error);
    ASSERT_TRUE(N) << error;
    EXPECT_EQ(N->realism, 5);
    const auto study = ParseStudy(StartupWith("{}"), error);
    ASSERT_TRUE(study) << error;
    const Study at = StudyAtPoint(*study, {*Ts, *N}, {0.001, 1024});
    ASSERT_EQ(at.variants.size(), 1u);
    EXPECT_EQ(at.variants[0].realism[4], "0.001");
    EXPECT_EQ(at.variants[0].realism[5], "1024");
}

}  // namespace
}  // namespace keldan::batch
