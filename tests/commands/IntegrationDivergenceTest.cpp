// A step far beyond what the schemes can carry makes the state overflow: the run stops at the
// first row that is no longer finite, the table keeps what it held, and the person is told why
// and what to change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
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
        ShellWorkingState working;
        GetParam().configure(s);
        for (ResultRow& row : s.table)
            for (int c = 0; c < kResultColumns; ++c) row.column(c) = -777.0f;
        const ResultTable before = s.table;

        ScriptedConversation talk;
        talk.okChoice(static_cast<int>(method));
        EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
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
        ShellWorkingState working;
        s.config.PosLoopOn = true;
        s.regs.Kpp = 1.0f;
        s.regs.InvTp = 0.0f;
        s.params.Ired = 1e-37f;
        s.params.Upp = 1000.0f;
        const ResultTable before = s.table;

        ScriptedConversation talk;
        talk.okChoice(static_cast<int>(method));
        EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
        EXPECT_EQ(std::memcmp(&s.table, &before, sizeof before), 0);
        const auto warnings = talk.of(Kind::Warn);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text,
                  "Величина Уг. не является конечным числом.\r\nИнтегрирование невозможно.");
    }
}

// A run that blows up without reaching infinity: with the trapezoid rule and 0.15 steps per Ty
// the start-up drive grows to 1e22 rad/s by its last row. It stops at the first row beyond a
// million times the drive's scale, here the converter's answer Ky*Uy to the current regulator's
// kick at the start (38.9 * 289.2 V), and says so; the table keeps what it held.
TEST(RunBeyondTheDivergenceBound, StopsWarnsAndKeepsTheTable) {
    DriveState s = testing::TunedStartupStudy();
    ShellWorkingState working;
    for (ResultRow& row : s.table)
        for (int c = 0; c < kResultColumns; ++c) row.column(c) = -777.0f;
    const ResultTable before = s.table;
    ScriptedConversation talk;
    talk.ok({{kIntParamField, "0.15"}}, 0);
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
    EXPECT_EQ(std::memcmp(&s.table, &before, sizeof before), 0);
    ASSERT_EQ(talk.messages.size(), 1u);
    EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
    EXPECT_EQ(talk.messages[0].caption, "Внимание");
    EXPECT_EQ(talk.messages[0].text,
              "Интегрирование расходится: к моменту 0.0746667 с величина \"Напряжение якоря "
              "двигателя\" по модулю превысила 1.125e+10\r\n(в миллион раз больше наибольшего из "
              "заданий, ограничений и установившихся значений привода).\r\nНужен меньший шаг "
              "интегрирования (больший параметр интегрирования).\r\nЕсли и с ним переменные "
              "растут, неустойчива настройка регуляторов.\r\nТаблица результатов не изменена.");
}

TEST(RunBeyondTheDivergenceBound, BoundIsAMillionTimesTheConvertersKickForTheStartupDrive) {
    const DriveState s = testing::TunedStartupStudy();
    const double kick = double(s.params.Ky) * s.regs.Kpt * s.regs.Kpc * s.params.UpcKc;
    EXPECT_NEAR(DivergenceBound(s), 1e6 * kick, 1e6 * kick * 1e-6);
}

// The run itself: the rows before the one beyond the bound are stored and lie within it, and
// the outcome names that row's column and time.
TEST(RunBeyondTheDivergenceBound, StopsBeforeTheFirstRowBeyondIt) {
    DriveState s = testing::TunedStartupStudy();
    s.integration.IntParam = 0.15f;
    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, plan), PlanRefusal::None);
    ResultTable table{};
    const RunOutcome out = IntegrateRows(s, IntegrationMethod::Trapezoid, plan, table, nullptr);
    EXPECT_TRUE(out.diverged);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.beyondBoundColumn, 2);  // Uя
    EXPECT_EQ(out.bound, DivergenceBound(s));
    int stored = 1;
    while (stored < kResultRows && table[stored].t > 0) ++stored;
    ASSERT_GT(stored, 10);
    ASSERT_LT(stored, kResultRows);
    for (int r = 0; r < stored; ++r)
        EXPECT_EQ(ColumnBeyondBound(s, table[r], out.bound), -1) << "row " << r;
    EXPECT_GT(out.divergedAt, table[stored - 1].t);
}

// Sound drives far from the start-up data in scale run to their end: the bound follows the
// references, the torque and the regulators' kick, and angles are compared on the motor shaft.
struct SoundCase {
    const char* name;
    void (*configure)(DriveState&);
};

const SoundCase kSound[] = {
    {"HighSpeedReference", [](DriveState& s) { s.params.Upc = 1000; }},
    {"TinySpeedReference", [](DriveState& s) { s.params.Upc = 1e-6f; }},
    {"NoReferenceNoTorque",
     [](DriveState& s) {
         s.params.Upc = 0;
         s.params.Mv = 0;
     }},
    {"HeavyTorqueLongRun",
     [](DriveState& s) {
         s.params.Mv = 7000;
         s.integration.IntTime = 2.0f;
     }},
    {"ElasticLoadThroughAFineGear",
     [](DriveState& s) {
         s.config.ElasticLoadOn = 1;
         s.params.Ired = 1e-15f;
     }},
    {"PositionLoopThroughAFineGear",
     [](DriveState& s) {
         s.config.PosLoopOn = 1;
         s.regs.Kpp = 1.5f;
         s.params.Ired = 1e-15f;
         s.integration.IntTime = 0.5f;
     }},
};

class SoundRun : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundRun, StaysWithinTheBoundAndCompletes) {
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        DriveState s = testing::TunedStartupStudy();
        ShellWorkingState working;
        GetParam().configure(s);
        UpdateDerivedQuantities(s.params);
        ScriptedConversation talk;
        talk.okChoice(static_cast<int>(method));
        EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 1);
        EXPECT_TRUE(talk.of(Kind::Warn).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundRun, ::testing::ValuesIn(kSound),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
