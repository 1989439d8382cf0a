/*
 * Takes a study's realism settings from JSON text to results: they are parsed, run, reported as
 * figures and swept as axes. The study tests splice a realism object into one fixed start-up
 * study, then either run it and look at the stored state and the analyses, or parse it and look at
 * the error. The sweep tests build axes from text, apply them to a parsed study and read the CSV
 * back by column name. Nothing is shared between tests, so each one parses its own study.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/StudyRunner.h"
#include "batch/Sweep.h"
#include "support/CsvCells.h"
#include "support/ScratchFiles.h"
#include "support/StudyText.h"

namespace keldan::batch {
namespace {

// The start-up study with a realism group of its own.
std::string StartupWith(const std::string& realism) {
    // The argument is spliced in unquoted, so it must be a complete JSON value; "{}" gives a group
    // that sets nothing.
    return R"({"setup": {"CurLoopOn": 1, "ExtTorqueOn": 1, "CurRegKind": "PI",
  "SpeedRegKind": "PI", "SpeedTuneKind": 1}, "params": {"Upc": 10, "Mv": 70},
  "integration": {"IntTime": 0.05, "IntParam": 3}, "realism": )" +
           realism + "}";
}

using Ran = testing::StudyRan;

Ran RunText(const std::string& text) {
    return testing::RunStudyText(text);
}

// The group's keys reach the drive through the dialog, and the figures name them.
TEST(DigitalStudy, TheGroupSetsTheControllerAndTheEncoder) {
    const Ran r = RunText("[" + StartupWith(R"({"Ts": 0.0002, "N": 4096, "noise": 0.0001, "seed": 5,
                             "rule": "forward", "computationDelay": 1})") +
                          "]");
    ASSERT_EQ(r.code, kStudyDone) << r.err;
    // The settings are held as floats, so the expected values carry the f suffix: the double
    // 0.0002 would not compare equal to the stored number.
    EXPECT_EQ(r.state.realism.Ts, 2e-4f);
    EXPECT_EQ(r.state.realism.N, 4096.0f);
    EXPECT_EQ(r.state.realism.noise, 1e-4f);
    EXPECT_EQ(r.state.realism.seed, 5u);
    EXPECT_EQ(r.state.realism.rule, DiscretisationRule::Forward);
    EXPECT_TRUE(r.state.realism.computationDelay);
    const std::string json = FiguresJson(r.analyses);
    // The figures show the stored float, not the decimal typed in: the float nearest 0.0002 is
    // about 0.000199999994948, and the text sought is the start of that.
    for (const char* key : {"\"Ts\": 0.000199999994", "\"N\": 4096.0", "\"seed\": 5",
                            "\"rule\": \"forward\"", "\"computationDelay\": true"})
        EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
}

// A sampled run differs from the continuous one, and the same seed repeats it exactly.
TEST(DigitalStudy, SampledVariantsDifferFromTheContinuousAndRepeat) {
    // No seed is given, so the two noisy variants must start from the same default for their
    // results to agree.
    const std::string noisy = StartupWith(R"({"Ts": 0.0005, "N": 1000, "noise": 0.001})");
    const Ran r = RunText("[" + StartupWith("{}") + "," + noisy + "," + noisy + "]");
    ASSERT_EQ(r.code, kStudyDone) << r.err;
    ASSERT_EQ(r.analyses.size(), 3u);
    EXPECT_NE(r.analyses[0].transient.maxCurrent, r.analyses[1].transient.maxCurrent);
    // Exact equality is meant here: a tolerance would hide noise that differs slightly between the
    // two runs.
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
        // Declared inside the loop, so a message left by one case cannot satisfy the next.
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
    // The position of Ts in a variant's realism array, the same index read back below; N follows
    // at 5.
    EXPECT_EQ(Ts->realism, 4);
    const auto N = ParseSweepAxis("N=1024:4096:2", error);
    ASSERT_TRUE(N) << error;
    EXPECT_EQ(N->realism, 5);
    const auto study = ParseStudy(StartupWith("{}"), error);
    ASSERT_TRUE(study) << error;
    // Values pair with axes by position: 0.001 goes to Ts and 1024 to N, each stored as text.
    const Study at = StudyAtPoint(*study, {*Ts, *N}, {0.001, 1024});
    ASSERT_EQ(at.variants.size(), 1u);
    EXPECT_EQ(at.variants[0].realism[4], "0.001");
    EXPECT_EQ(at.variants[0].realism[5], "1024");
    // An unknown name is told every key it could have been.
    EXPECT_FALSE(ParseSweepAxis("Tz=1:2:2", error));
    EXPECT_NE(error.find("(Ud, Bd, Bn, Mc, Ts, N, noise)"), std::string::npos) << error;
}

// A sweep of the period gives each loop's sampled margins, which fall as the period grows; a
// sweep that leaves the controller continuous keeps the continuous columns alone.
TEST(DigitalSweep, APeriodSweepShowsWhatSamplingCostsTheMargins) {
    std::string error;
    const auto study = ParseStudy(StartupWith("{}"), error);
    ASSERT_TRUE(study) << error;
    const auto Ts = ParseSweepAxis("Ts=0.00005:0.001:4", error);
    const auto Ra = ParseSweepAxis("Ra=2.5:2.6:2", error);
    ASSERT_TRUE(Ts && Ra) << error;

    const auto lines = [](const std::string& csv) {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : testing::Lines(csv)) rows.push_back(testing::CsvCells(line));
        return rows;
    };
    const auto sampled = lines(SweepCsv(*study, {*Ts}, 2));
    // The header and one row for each of the four points.
    ASSERT_EQ(sampled.size(), 5u);
    const auto& header = sampled[0];
    const auto at = std::find(header.begin(), header.end(), "speed.sampledPhaseMarginDeg");
    ASSERT_NE(at, header.end());
    const std::size_t c = std::size_t(at - header.begin());
    // Starting at 90 makes the first margin pass the same test as the rest: below 90 degrees, then
    // strictly below the row before.
    double previous = 90;
    for (std::size_t i = 1; i < sampled.size(); ++i) {
        SCOPED_TRACE(sampled[i][0]);
        // A row too short to reach the column stops the test here, before it is indexed out of
        // range.
        ASSERT_GT(sampled[i].size(), c);
        const double margin = std::stod(sampled[i][c]);
        EXPECT_LT(margin, previous);
        EXPECT_GT(margin, 0);
        previous = margin;
    }

    const auto continuous = lines(SweepCsv(*study, {*Ra}, 2));
    // The header and two points; the header alone decides which columns exist, so only its names
    // are searched.
    ASSERT_EQ(continuous.size(), 3u);
    for (const std::string& name : continuous[0])
        EXPECT_EQ(name.find("sampled"), std::string::npos) << name;
}

}  // namespace
}  // namespace keldan::batch
