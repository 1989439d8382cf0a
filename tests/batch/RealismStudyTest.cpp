#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/StudyRunner.h"
#include "batch/Sweep.h"
#include "support/ScratchFiles.h"
#include "support/StudyText.h"

namespace keldan::batch {
namespace {

// The start-up study, its variants differing only in their realism group.
constexpr const char* kVariant = R"({"setup": {"CurLoopOn": 1, "ExtTorqueOn": 1,
  "CurRegKind": "PI", "SpeedRegKind": "PI", "SpeedTuneKind": 1},
  "params": {"Upc": 10, "Mv": 70}, "integration": {"IntTime": 0.05, "IntParam": 3}%s})";

std::string VariantWith(const std::string& realism) {
    std::string text = kVariant;
    text.replace(text.find("%s"), 2, realism);
    return text;
}

using Ran = testing::StudyRan;

Ran RunText(const std::string& text) {
    return testing::RunStudyText(text);
}

// A variant without the group is the ideal drive, whatever the variant before it set: the
// limited run, then the same study unlimited, gives the unlimited figures.
TEST(RealismStudy, EachVariantStatesItsDriveAndAnAbsentGroupIsTheIdealOne) {
    const Ran r = RunText("[" + VariantWith(R"(, "realism": {"Ud": 440})") + "," + VariantWith("") +
                          "," + VariantWith(R"(, "realism": {})") + "]");
    ASSERT_EQ(r.code, kStudyDone) << r.err;
    ASSERT_EQ(r.analyses.size(), 3u);
    const TransientFigures& limited = r.analyses[0].transient;
    EXPECT_TRUE(limited.converterLimitOn);
    EXPECT_EQ(std::fabs(limited.maxVoltage), 440.0);
    EXPECT_GT(limited.converterLimitTime, 0.0);
    for (int i : {1, 2}) {
        const TransientFigures& ideal = r.analyses[i].transient;
        EXPECT_FALSE(ideal.converterLimitOn);
        EXPECT_GT(std::fabs(ideal.maxVoltage), 5000.0);
    }
    EXPECT_EQ(r.state.realism, RealismOptions{});

    // The figures show the drive as built and its limit's time; the ideal variants neither.
    const std::string json = FiguresJson(r.analyses);
    EXPECT_EQ(json.find("\"realism\""), json.rfind("\"realism\""));
    ASSERT_NE(json.find("\"Ud\": 440"), std::string::npos) << json;
    EXPECT_EQ(json.find("converterLimitTime"), json.rfind("converterLimitTime"));
    EXPECT_LT(json.find("converterLimitTime"), json.find("\"variant\": 2"));
}

TEST(RealismStudy, FaultsOfTheGroupAreFaultsOfTheFile) {
    struct Case {
        const char* group;
        const char* message;
    };
    const Case cases[] = {
        {R"(, "realism": {"Ud": -1})", "realism.Ud: значение не может быть отрицательным."},
        {R"(, "realism": {"Uq": 1})", "неизвестный ключ realism.Uq."},
        {R"(, "realism": {"Ud": "440 В"})", "realism.Ud: текст"},
        {R"(, "realism": 440)", "realism: группа должна быть объектом."},
        {R"(, "realism": {"twoMassLoad": 2})", "realism.twoMassLoad: значение 2 вне диапазона"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        std::string error;
        EXPECT_FALSE(ParseStudy(VariantWith(c.group), error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// The sweep varies Ud as it varies a parameter: each point's variants answer the realism
// dialog with the point's value, and a parameter axis beside it still goes into the parameters.
TEST(RealismSweep, UdIsAnAxisOfTheRealismGroup) {
    std::string error;
    const auto ud = ParseSweepAxis("Ud=100:400:4", error);
    ASSERT_TRUE(ud) << error;
    EXPECT_EQ(ud->realism, 0);
    EXPECT_EQ(ud->param, -1);
    EXPECT_EQ(ud->values, (std::vector<double>{100, 200, 300, 400}));
    const auto ra = ParseSweepAxis("Ra=1:2:2", error);
    ASSERT_TRUE(ra) << error;
    EXPECT_EQ(ra->realism, -1);

    const auto study = ParseStudy(VariantWith(""), error);
    ASSERT_TRUE(study) << error;
    const Study at = StudyAtPoint(*study, {*ud, *ra}, {300, 2});
    ASSERT_EQ(at.variants.size(), 1u);
    EXPECT_TRUE(at.variants[0].realismGiven);
    EXPECT_EQ(at.variants[0].realism[0], "300");
    EXPECT_EQ(at.variants[0].params[0], "2");  // Ra leads the tab order
    EXPECT_FALSE(ParseSweepAxis("Uq=1:2:2", error));
}

// Each point's run is limited to its own Ud: the rows' largest voltage is the point's limit.
TEST(RealismSweep, EachPointRunsItsOwnLimit) {
    std::string error;
    const auto ud = ParseSweepAxis("Ud=200:800:4", error);
    ASSERT_TRUE(ud) << error;
    const auto study = ParseStudy(VariantWith(""), error);
    ASSERT_TRUE(study) << error;
    std::string csv;
    ASSERT_TRUE(RunSweep(*study, {*ud}, 2, SweepShard{}, [&](std::string_view piece) {
        csv += piece;
        return true;
    }));
    std::istringstream lines(csv);
    std::string header, line;
    std::getline(lines, header);
    const auto column = [](const std::string& row, const std::string& name, const std::string& h) {
        std::istringstream hs(h), rs(row);
        std::string hc, rc;
        while (std::getline(hs, hc, ',') && std::getline(rs, rc, ','))
            if (hc == name) return rc;
        return std::string();
    };
    for (const char* limit : {"200", "400", "600", "800"}) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(column(line, "Ud", header), limit);
        EXPECT_EQ(column(line, "status", header), "ok");
        EXPECT_EQ(std::fabs(std::stod(column(line, "maxVoltage", header))), std::stod(limit))
            << line;
    }
}

}  // namespace
}  // namespace keldan::batch
