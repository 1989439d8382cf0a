#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchMain.h"
#include "batch/Study.h"
#include "batch/StudyCheck.h"
#include "batch/StudyConversation.h"
#include "batch/VariationSweep.h"
#include "commands/IntegrationCommand.h"
#include "commands/ParamsDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupCommand.h"
#include "commands/WorkingState.h"
#include "core/ParamLabels.h"
#include "support/BatchMainCall.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;
using testing::CallBatchMain;

fs::path SourceDir() {
    const char* dir = std::getenv("KELDAN_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(KELDAN_SOURCE_DIR_FALLBACK);
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Study Example(const std::string& name) {
    std::string error;
    return ParseStudy(ReadText(SourceDir() / "examples" / name), error).value();
}

int ParamIndex(std::string_view key) {
    for (int i = 0; i < kParamCount; ++i)
        if (kParamsInTabOrder[i]->key == key) return i;
    return -1;
}

// What keldan-batch writes to standard output for the study file and its --sweep options.
std::string BatchSweep(const std::string& file, const std::vector<std::string>& sweeps) {
    std::vector<std::string> args;
    for (const std::string& s : sweeps) {
        args.push_back("--sweep");
        args.push_back(s);
    }
    args.push_back((SourceDir() / "examples" / file).string());
    std::ostringstream out, err;
    EXPECT_EQ(CallBatchMain(args, out, err), 0) << err.str();
    return out.str();
}

// A drive state brought through one pass F3, F4, F6, F8 by a study's first variant; `choice`,
// when given, gets the shell's two-way answer as the integration left it.
DriveState RunInWindow(const Study& study, std::int16_t* choice = nullptr) {
    DriveState state = MakeStartupState();
    ShellWorkingState working;
    std::ostream silent(nullptr);
    StudyConversation talk(study.variants.front(), silent, true);
    EXPECT_EQ(RunSetupCommand(state.config, working.SetupDefaultsPending, talk), 1)
        << talk.reason();
    EXPECT_EQ(RunParamsCommand(state, talk), 1) << talk.reason();
    EXPECT_EQ(TuneRegulators(state, state, working.Choice, talk), 1) << talk.reason();
    EXPECT_EQ(RunIntegration(state, state, state, working.Choice, talk), 1) << talk.reason();
    if (choice) *choice = working.Choice;
    return state;
}

struct AxisTexts {
    const char* key;
    const char *from, *to, *count;
    bool log;
    const char* batch;  // the same axis as keldan-batch's --sweep takes it
};

SweepAxis Axis(const AxisTexts& t) {
    std::string error;
    const auto axis = VariationAxis(ParamIndex(t.key), t.from, t.to, t.count, t.log, error);
    EXPECT_TRUE(axis) << error;
    return axis.value_or(SweepAxis{});
}

struct SameBytesCase {
    const char* study;
    std::vector<AxisTexts> axes;
};

class VariationSameBytes : public ::testing::TestWithParam<SameBytesCase> {};

// The window's texts (a decimal comma, blanks around a number) make the axes the batch runner
// makes from its options, and the rows gathered while the sweep runs are its CSV, byte for byte.
TEST_P(VariationSameBytes, RowsAreTheBatchRunnersCsv) {
    const SameBytesCase& c = GetParam();
    std::vector<SweepAxis> axes;
    std::vector<std::string> options;
    for (const AxisTexts& t : c.axes) {
        axes.push_back(Axis(t));
        options.push_back(t.batch);
    }
    VariationRun run(Example(c.study), axes, 3);
    run.wait();
    ASSERT_TRUE(run.complete());
    EXPECT_EQ(run.done(), run.total());
    const std::string expected = BatchSweep(c.study, options);
    EXPECT_EQ(run.csv(), expected);
    EXPECT_EQ(ReadVariationCsv(run.csv(), axes.size()).points.size(), run.total());
}

INSTANTIATE_TEST_SUITE_P(
    Studies, VariationSameBytes,
    ::testing::Values(SameBytesCase{"startup-study.json",
                                    {{"Jn", "0,01", " 0.2 ", "20", false, "Jn=0.01:0.2:20"}}},
                      SameBytesCase{"startup-study.json",
                                    {{"Jn", "0.01", "0,2", "7", true, "Jn=0.01:0.2:7:log"}}},
                      SameBytesCase{"position-loop-study.json",
                                    {{"Jn", "0.02", "0.1", "3", false, "Jn=0.02:0.1:3"},
                                     {"Ra", "2", "3", "2", false, "Ra=2:3:2"}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Texts no sweep takes are refused with the parameter named and nothing made of them.
TEST(VariationAxisTexts, FaultsNameTheParameterAndTheProblem) {
    struct Case {
        const char *from, *to, *count;
        bool log;
        const char* fault;
    };
    const Case cases[] = {
        {"0.01", "0.2", "0", false, "число точек должно быть целым"},
        {"0.01", "0.2", "2.5", false, "число точек должно быть целым"},
        {"0.01", "abc", "3", false, "КОНЕЦ \"abc\" не принято"},
        {"", "0.2", "3", false, "НАЧАЛО"},
        {"-0.01", "0.2", "3", true, "одного знака"},
        {"0.01:1", "0.2", "3", false, "':' и '='"},
        {"0.01", "1e50", "3", false, "не принято"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(VariationAxis(ParamIndex("Jn"), c.from, c.to, c.count, c.log, error))
            << c.from << " " << c.to << " " << c.count;
        EXPECT_EQ(error.rfind("J'н: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(error.find("--sweep"), std::string::npos) << error;
    }
    std::string error;
    const auto a = VariationAxis(ParamIndex("Jn"), "0.01", "0.02", "1000", false, error).value();
    const auto b = VariationAxis(ParamIndex("Ra"), "1", "2", "1000", false, error).value();
    // A thousand by a thousand is the cap itself; one axis more is past it.
    EXPECT_FALSE(VariationGridWithinCap({a, b, a}, error));
    EXPECT_NE(error.find("1000000"), std::string::npos) << error;
    EXPECT_TRUE(VariationGridWithinCap({a, b}, error));
}

// The window's state, written as a study, runs again to the same tuning, parameters and rows:
// the variation starts from what the window holds, position design included.
TEST(VariationStudyOfWindow, RunsAgainToTheWindowsDrive) {
    for (const char* name : {"startup-study.json", "position-loop-study.json"}) {
        std::int16_t choice = 0;
        const DriveState window = RunInWindow(Example(name), &choice);
        const Study study = StudyOfWindow(window, MethodOfChoice(choice));
        const DriveState again = RunInWindow(study);
        EXPECT_EQ(std::memcmp(&again.params, &window.params, sizeof window.params), 0) << name;
        EXPECT_EQ(std::memcmp(&again.regs, &window.regs, sizeof window.regs), 0) << name;
        EXPECT_EQ(std::memcmp(&again.config, &window.config, sizeof window.config), 0) << name;
        EXPECT_EQ(std::memcmp(&again.table, &window.table, sizeof window.table), 0) << name;
        // Only the fields the configuration opens are typed: a closed one would refuse the study.
        std::string error;
        EXPECT_TRUE(CheckStudyAgainstDialogs(study, error)) << error;
    }
}

// A refused point keeps its row with the reason and no figures; the points beside it have them.
TEST(VariationTableRead, ARefusedPointIsAGapWithItsReason) {
    std::string error;
    const auto axis = VariationAxis(ParamIndex("Jn"), "-0.1", "0.1", "3", false, error).value();
    VariationRun run(Example("startup-study.json"), {axis}, 2);
    run.wait();
    const VariationTable table = ReadVariationCsv(run.csv(), 1);
    ASSERT_EQ(table.points.size(), 3u);
    const auto overshoot = std::find(table.figures.begin(), table.figures.end(), "overshootPct");
    ASSERT_NE(overshoot, table.figures.end());
    const std::size_t col = std::size_t(overshoot - table.figures.begin());
    EXPECT_FALSE(table.points[0].ok);
    EXPECT_NE(table.points[0].reason.find("расчет настройки"), std::string::npos)
        << table.points[0].reason;
    for (const auto& cell : table.points[0].cells) EXPECT_FALSE(cell);
    EXPECT_DOUBLE_EQ(table.points[0].values[0], -0.1);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_TRUE(table.points[i].ok) << i;
        EXPECT_TRUE(table.points[i].reason.empty());
        EXPECT_TRUE(table.points[i].cells[col]) << i;
    }
}

// Cancel stops the sweep before its last row, and a stopped sweep gives no result.
TEST(VariationCancel, StopsAndLeavesNoResult) {
    std::string error;
    const auto axis = VariationAxis(ParamIndex("Jn"), "0.01", "0.2", "5000", false, error).value();
    VariationRun run(Example("startup-study.json"), {axis}, 2);
    run.cancel();
    run.wait();
    EXPECT_TRUE(run.finished());
    EXPECT_FALSE(run.complete());
    EXPECT_LT(run.done(), run.total());
    EXPECT_EQ(run.csv(), "");
}

}  // namespace
}  // namespace keldan::batch
