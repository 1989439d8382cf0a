// A step far beyond what the schemes can carry makes the state overflow: the run stops at the
// first row that is no longer finite, the table keeps what it held, and the person is told why
// and what to change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "commands/IntegrationCommand.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "core/IntegrationRun.h"
#include "support/ScriptedConversation.h"
#include "support/StartupStudy.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;
using Kind = ScriptedConversation::Kind;

struct DivergingCase {
    const char* name;
    void (*configure)(DriveState&);
};

// Each after the tuning, so the regulators are the start-up study's.
const DivergingCase kDiverging[] = {
    {"SlowConverter", [](DriveState& s) { s.params.Ty = 0.5f; }},
    {"TinyIntegrationParameter", [](DriveState& s) { s.integration.IntParam = 0.001f; }},
    {"RelayBandNearZero",
     [](DriveState& s) {
         s.config.CurRegKind = kRelay;
         s.design.Wcs = 1e-30f;
     }},
};

class DivergingRun : public ::testing::TestWithParam<DivergingCase> {};

TEST_P(DivergingRun, StopsKeepsTheTableAndWarns) {
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        DriveState s = testing::TunedStartupStudy();
        GetParam().configure(s);
        for (ResultRow& row : s.table)
            for (int c = 0; c < kResultColumns; ++c) row.column(c) = -777.0f;
        const ResultTable before = s.table;

        ScriptedConversation talk;
        talk.okChoice(static_cast<int>(method));
        EXPECT_EQ(RunIntegration(s, talk), 0);
        EXPECT_EQ(std::memcmp(&s.table, &before, sizeof before), 0);
        ASSERT_EQ(talk.messages.size(), 1u);
        EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
        EXPECT_EQ(talk.messages[0].caption, "Внимание");
        const std::string& text = talk.messages[0].text;
        EXPECT_EQ(text.rfind("Интегрирование расходится: к моменту ", 0), 0u) << text;
        EXPECT_NE(text.find("Нужен меньший шаг интегрирования (больший параметр "
                            "интегрирования)."),
                  std::string::npos)
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DivergingRun, ::testing::ValuesIn(kDiverging),
                         [](const auto& info) { return std::string(info.param.name); });

// The run itself: the rows before the first one that is not finite are stored, and the time
// it names is that row's.
TEST(DivergingRun, StopsAtTheFirstRowThatIsNotFinite) {
    DriveState s = testing::TunedStartupStudy();
    s.params.Ty = 0.5f;
    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::RungeKutta4, plan), PlanRefusal::None);
    ResultTable table{};
    const RunOutcome out = IntegrateRows(s, IntegrationMethod::RungeKutta4, plan, table, nullptr);
    EXPECT_TRUE(out.diverged);
    EXPECT_FALSE(out.completed);
    ASSERT_GT(out.divergedAt, 0.0f);
    // One row per step here: the rows before the divergence hold the times 0, h, 2h, ...
    int stored = 0;
    while (stored < kResultRows && table[stored].t < out.divergedAt &&
           (stored == 0 || table[stored].t > 0))
        ++stored;
    ASSERT_GT(stored, 1);
    ASSERT_LT(stored, kResultRows);
    for (int r = 0; r < stored; ++r)
        for (int c = 0; c < kResultColumns; ++c)
            EXPECT_TRUE(std::isfinite(table[r].column(c))) << "row " << r << " column " << c;
    EXPECT_EQ(table[stored].t, 0.0f);  // the first row not finite is not stored
}

// A finite state can still leave the float range in a row: the angle is shown at the load,
// divided by the gear ratio. The run is refused naming the variable, and the table is kept.
TEST(OverflowingRow, IsRefusedNamingTheVariableAndKeepsTheTable) {
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        DriveState s = testing::TunedStartupStudy();
        s.config.PosLoopOn = true;
        s.regs.Kpp = 1.0f;
        s.regs.InvTp = 0.0f;
        s.params.Ired = 1e-37f;
        s.params.Upp = 1000.0f;
        const ResultTable before = s.table;

        ScriptedConversation talk;
        talk.okChoice(static_cast<int>(method));
        EXPECT_EQ(RunIntegration(s, talk), 0);
        EXPECT_EQ(std::memcmp(&s.table, &before, sizeof before), 0);
        const auto warnings = talk.of(Kind::Warn);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text,
                  "Величина Уг. не является конечным числом.\r\nИнтегрирование невозможно.");
    }
}

}  // namespace
}  // namespace keldan
