/*
 * Runs the integration on the tuned start-up drive and checks what lands in the 100-row result
 * table, and when nothing may land there. Some tests go through the command with a scripted
 * dialog; others call PlanSteps, which sets the step and the row spacing or refuses, and hand its
 * plan to IntegrateRows. Tests that must tell written cells from untouched ones fill the table
 * with a sentinel first. The drive data are changed after the tuning, so the regulators stay those
 * of the study unless a case sets them itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "resources/StringTable.h"
#include "support/ScriptedConversation.h"
#include "support/StartupStudy.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;
using Kind = ScriptedConversation::Kind;

// The start-up study: start-up drive data and configuration, tuned (case C2).
// Runs the command with the dialog accepted as it opens, except for the method.
// `choice`: the shell's two-way answer, as the dialog leaves it.
std::int16_t RunWith(DriveState& s, IntegrationMethod method, ScriptedConversation& talk,
                     std::int16_t* choice = nullptr) {
    // Only the method is changed in the dialog; time and parameter stay as the state has them. The
    // answer starts at 0 in a local, so callers that do not care about the choice need no working
    // state.
    talk.okChoice(static_cast<int>(method));
    std::int16_t answer = 0;
    const std::int16_t done = RunIntegration(s, s, s, answer, talk);
    if (choice) *choice = answer;
    return done;
}

// Takes the state by value: the run fills the copy's table, and the caller can run the same state
// again with one value changed. The check is an EXPECT because gtest's ASSERT macros need a
// function that returns void.
ResultTable RunTable(DriveState s, IntegrationMethod method) {
    ScriptedConversation talk;
    EXPECT_EQ(RunWith(s, method, talk), 1);
    return s.table;
}

// A table whose every cell holds a value no run produces, to see what a run leaves alone.
constexpr float kUntouched = -777.0f;
// Cells are set through column(), so the loop covers the columns by the same numbering that the
// ColumnsCase lists use.
ResultTable Sentinel() {
    ResultTable t{};
    for (ResultRow& row : t)
        for (int c = 0; c < kResultColumns; ++c) row.column(c) = kUntouched;
    return t;
}

// Compares bits, not values: equal NaN patterns count as the same, while 0 and -0 differ. That
// suits the question asked here, whether anything was written at all.
bool SameTable(const ResultTable& a, const ResultTable& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- The start-up study ----------------------------------------------------------------------

struct StudyCase {
    // Selects the plan, the run and the expected number of evaluations per step.
    IntegrationMethod method;
    const char* name;
    double peak;  // speed peak in row 8, to four significant digits
};

class StartupStudyRun : public ::testing::TestWithParam<StudyCase> {};

// Ty is 0.0004 s and the parameter 3, so h = 0.0004 / 3 = 0.000133333; the rows are 0.05 / 100 =
// 0.0005 s apart. The last row is due at 99 * 0.0005 = 0.0495 s, which is 371.25 steps, so step
// 372 at 0.0496 s stores it. Counted from step 0 that makes 373 steps.
TEST_P(StartupStudyRun, GivesThePublishedTransient) {
    const StudyCase& c = GetParam();
    DriveState s = testing::TunedStartupStudy();
    // The regulators are asserted before the run, so that a changed tuning shows up here and not
    // as a puzzling difference in the transient.
    ASSERT_NEAR(s.regs.Kpt, 7.48116, 5e-6);
    ASSERT_NEAR(s.regs.Kpc, 80.5364, 5e-5);

    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, c.method, plan), PlanRefusal::None);
    EXPECT_NEAR(plan.h, 0.000133333, 5e-10);
    EXPECT_NEAR(plan.RowStep, 0.0005, 1e-10);
    EXPECT_EQ(plan.steps, 373);
    ResultTable t{};
    const RunOutcome out = IntegrateRows(s, c.method, plan, t, nullptr);
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.steps, 373);
    // The Runge-Kutta scheme evaluates the equations four times a step and the trapezoid rule
    // twice: 1492 against 746 evaluations.
    EXPECT_EQ(out.evaluations, 373 * (c.method == IntegrationMethod::RungeKutta4 ? 4 : 2));

    // Times: single-precision sums of the step and of the row spacing.
    EXPECT_EQ(t[0].t, 0.0f);
    // A row takes the first step at or past its due time: 0.0005 s is 3.75 steps, so row 1 holds
    // step 4, at 0.000533 s. Row 50 is due after 187.5 steps and holds step 188, at 0.025067 s.
    EXPECT_NEAR(t[1].t, 0.000533, 5e-7);
    EXPECT_NEAR(t[50].t, 0.025067, 5e-7);
    EXPECT_NEAR(t[99].t, 0.0496, 5e-5);

    // Row 0: the initial state, the references just switched on.
    EXPECT_NEAR(t[0].Urt, 38.6575, 5e-5);
    EXPECT_EQ(t[0].w, 0.0f);
    EXPECT_EQ(t[0].Ia, 0.0f);
    EXPECT_EQ(t[0].Ua, 0.0f);

    // max_element returns the first of equal maxima, and the iterator's distance from the start is
    // the row number.
    const auto peak = std::max_element(t.begin(), t.end(),
                                       [](const auto& a, const auto& b) { return a.w < b.w; });
    EXPECT_EQ(peak - t.begin(), 8);
    // Row 8 is due at 0.004 s, nominally exactly 30 steps, but holds step 31 at 0.00413 s. The
    // rounding of the two float sums decides this tie, so a change in how time is accumulated can
    // move the peak's values.
    EXPECT_NEAR(peak->t, 0.00413, 5e-6);
    EXPECT_NEAR(peak->w, c.peak, 5e-3);

    // The speed has settled by row 50, dips when the load torque comes on, and is back near 10 by
    // the last row.
    EXPECT_NEAR(t[50].w, 10.0008, 5e-5);
    EXPECT_NEAR(t[55].w, 8.24, 5e-3);  // the load torque has acted for a few rows
    EXPECT_NEAR(t[99].w, 10.0002, 5e-5);
    EXPECT_NEAR(t[99].Ia, 37.634, 5e-4);  // Mv/Km
    EXPECT_NEAR(t[99].Ua, 113.80, 5e-3);  // Ra*Ia + Kw*w
}

INSTANTIATE_TEST_SUITE_P(
    BothSchemes, StartupStudyRun,
    ::testing::Values(StudyCase{IntegrationMethod::Trapezoid, "Trapezoid", 15.38},
                      StudyCase{IntegrationMethod::RungeKutta4, "RungeKutta4", 15.40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunIntegration, FillsTheTableAndReportsCompletion) {
    DriveState s = testing::TunedStartupStudy();
    std::int16_t choice = 0;
    ScriptedConversation talk;
    // The choice starts at 0 inside RunWith, so the 1 found below can only come from the answer
    // given in the dialog.
    EXPECT_EQ(RunWith(s, IntegrationMethod::RungeKutta4, talk, &choice), 1);
    ASSERT_EQ(talk.messages.size(), 1u);
    EXPECT_EQ(talk.messages[0].kind, Kind::Tell);
    EXPECT_EQ(talk.messages[0].caption, "Информация");
    EXPECT_EQ(talk.messages[0].text, "Система проинтегрирована.");
    EXPECT_EQ(choice, 1);
    EXPECT_NEAR(s.table[99].w, 10.0002, 5e-5);
    EXPECT_TRUE(talk.progressReports.empty());  // a short run shows no progress
}

TEST(RunIntegration, CancelledDialogChangesNothing) {
    DriveState s = testing::TunedStartupStudy();
    ShellWorkingState working;
    // A sentinel in place of the start-up table makes a single stray write visible, even a write
    // of 0.
    s.table = Sentinel();
    working.Choice = 1;
    ScriptedConversation talk;
    talk.cancel();
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
    EXPECT_TRUE(SameTable(s.table, Sentinel()));
    EXPECT_TRUE(talk.messages.empty());
    EXPECT_EQ(working.Choice, 0);  // the opener resets the method before the dialog shows
}

TEST(RunIntegration, TheLoadTorqueActsFromTheStepAfterRow50) {
    DriveState loaded = testing::TunedStartupStudy();
    DriveState unloaded = loaded;
    // Changed on a copy made after the tuning, so both drives share their regulators and differ
    // only in the torque.
    unloaded.params.Mv = 0;
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        const ResultTable a = RunTable(loaded, method);
        const ResultTable b = RunTable(unloaded, method);
        // Exact equality is right here: until the torque acts, both runs do the same arithmetic on
        // the same numbers. Row 50 itself must still be equal, because the torque starts with the
        // step after it.
        for (int r = 0; r <= 50; ++r) EXPECT_EQ(a[r].w, b[r].w) << "row " << r;
        EXPECT_NE(a[51].w, b[51].w);
        EXPECT_LT(a[51].w, b[51].w);  // the torque brakes the drive
    }
}

TEST(RunIntegration, RowZeroHoldsTheInitialStateWithTheLimitersApplied) {
    DriveState s = testing::TunedStartupStudy();
    // Without this limiter row 0 holds Urt = 38.6575, as the study above checks. With it the row
    // must hold the limit UptKt exactly, so the limiters are applied before the first row is
    // stored.
    s.config.CurLimitOn = 1;
    const ResultTable t = RunTable(s, IntegrationMethod::Trapezoid);
    EXPECT_EQ(t[0].Urt, s.params.UptKt);
    EXPECT_EQ(t[0].t, 0.0f);
}

// ---- Step and row timing ---------------------------------------------------------------------

struct TimingCase {
    const char* name;
    // Put straight into the state and planned without the dialog. PlanSteps accepts a zero or
    // negative time, whereas the command refuses one typed into its dialog, as the RefusedRun
    // cases show.
    float IntTime, IntParam;
};

// How far a float sum of a hundred steps may drift from the exact multiple of the step.
constexpr double kFloatTimeDrift = 1e-5;

class OneRowPerStep : public ::testing::TestWithParam<TimingCase> {};

// With no integration time, or a step longer than the row spacing, every step stores a row:
// the times are 0, h, 2h, ... and the last row may lie beyond IntTime.
TEST_P(OneRowPerStep, RowsHoldTheStepTimes) {
    const TimingCase& c = GetParam();
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        DriveState s = testing::TunedStartupStudy();
        s.integration.IntTime = c.IntTime;
        s.integration.IntParam = c.IntParam;
        StepPlan plan;
        ASSERT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
        // One row per step, so the run needs just as many steps as the table has rows.
        EXPECT_EQ(plan.steps, kResultRows);
        ResultTable t{};
        EXPECT_EQ(IntegrateRows(s, method, plan, t, nullptr).steps, kResultRows);
        for (int r = 0; r < kResultRows; ++r)
            EXPECT_NEAR(t[r].t, r * double(plan.h), kFloatTimeDrift * r * plan.h) << "row " << r;
        // With 0.005 s the rows would be 0.00005 s apart, less than the step of 0.000133 s. The
        // last row then falls at 99 * h, about 0.0132 s, well past the integration time.
        if (c.IntTime > 0) {
            EXPECT_GT(t[99].t, c.IntTime);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OneRowPerStep,
                         ::testing::Values(TimingCase{"ZeroIntegrationTime", 0.0f, 3.0f},
                                           TimingCase{"NegativeIntegrationTime", -1.0f, 3.0f},
                                           TimingCase{"StepLongerThanRowSpacing", 0.005f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the relay model the step is 1 / (Wcs * parameter) = 1 / (628 * 3). The model needs both the
// relay kind and a current loop; with the loop off the step goes back to Ty / 3.
TEST(PlanSteps, RelayCurrentLoopStepsOnTheBandNotOnTy) {
    DriveState s = testing::TunedStartupStudy();
    s.config.CurRegKind = kRelay;
    s.design.Wcs = 628.0f;
    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, plan), PlanRefusal::None);
    EXPECT_NEAR(plan.h, 0.000530786, 5e-10);  // 1/1884
    s.config.CurLoopOn = 0;                   // relay kind without a current loop: no relay model
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, plan), PlanRefusal::None);
    EXPECT_NEAR(plan.h, 0.000133333, 5e-10);
}

// ---- Columns a configuration does not produce ------------------------------------------------

struct ColumnsCase {
    const char* name;
    std::int16_t PosLoopOn, ElasticLoadOn;
    // Column numbers as ResultRow::column takes them. The position loop adds 4 and 5, the elastic
    // load adds 6 and 7, and with both on the two pairs simply add up.
    std::vector<int> written;
};

class ProducedColumns : public ::testing::TestWithParam<ColumnsCase> {};

// A column must be written in all rows or in none. Each cell still holding the sentinel is
// counted, and the count has to be 0 or the full number of rows, so a column filled only in part
// fails either way.
TEST_P(ProducedColumns, OthersKeepWhatTheyHeld) {
    const ColumnsCase& c = GetParam();
    DriveState s = testing::TunedStartupStudy();
    s.config.PosLoopOn = c.PosLoopOn;
    s.config.ElasticLoadOn = c.ElasticLoadOn;
    // Set in all four cases, so that they differ in nothing but the two switches.
    s.regs.Kpp = 5.0f;
    // The sentinel must be in place before RunTable copies the state, because the run leaves
    // unproduced columns as it found them.
    s.table = Sentinel();
    const ResultTable t = RunTable(s, IntegrationMethod::RungeKutta4);
    for (int col = 0; col < kResultColumns; ++col) {
        const bool written = std::find(c.written.begin(), c.written.end(), col) != c.written.end();
        int untouched = 0;
        for (const ResultRow& row : t) untouched += row.column(col) == kUntouched;
        EXPECT_EQ(untouched, written ? 0 : kResultRows) << "column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, ProducedColumns,
    ::testing::Values(ColumnsCase{"SpeedLoopRigidLoad", 0, 0, {0, 1, 2, 3, 8}},
                      ColumnsCase{"PositionLoopRigidLoad", 1, 0, {0, 1, 2, 3, 4, 5, 8}},
                      ColumnsCase{"SpeedLoopElasticLoad", 0, 1, {0, 1, 2, 3, 6, 7, 8}},
                      ColumnsCase{"PositionLoopElasticLoad", 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// Four runs compare a ratio of 4 with a ratio of 1, first with a rigid load and then with an
// elastic one. What belongs to the motor side must be equal to the bit; what is shown at the load
// must be a quarter, within float rounding.
TEST(RunIntegration, AnglesAndLoadSpeedAreShownThroughTheGear) {
    DriveState s = testing::TunedStartupStudy();
    s.config.PosLoopOn = 1;
    s.regs.Kpp = 5.0f;
    s.params.Ired = 1.0f;
    const ResultTable direct = RunTable(s, IntegrationMethod::Trapezoid);
    s.params.Ired = 4.0f;
    const ResultTable geared = RunTable(s, IntegrationMethod::Trapezoid);
    // Without this check a drive that never turned would pass the next line, since 0 equals 0 / 4.
    EXPECT_GT(direct[99].phi, 0.0f);
    EXPECT_FLOAT_EQ(geared[99].phi, direct[99].phi / 4);  // rigid load: phi/Ired
    EXPECT_EQ(geared[99].w, direct[99].w);

    // Ired is still 4 here, so with the elastic load the geared run comes first and the direct one
    // second.
    s.config.ElasticLoadOn = 1;
    const ResultTable elastic = RunTable(s, IntegrationMethod::Trapezoid);
    s.params.Ired = 1.0f;
    const ResultTable elasticDirect = RunTable(s, IntegrationMethod::Trapezoid);
    EXPECT_EQ(elastic[99].phi, elasticDirect[99].phi);  // elastic load: phi itself
    EXPECT_FLOAT_EQ(elastic[99].wLoad, elasticDirect[99].wLoad / 4);
    EXPECT_FLOAT_EQ(elastic[99].phiLoad, elasticDirect[99].phiLoad / 4);
}

// ---- Refused data ----------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    // Changes the state before the command runs. A case without captures converts to this plain
    // function pointer. When it changes a factor of a derived value, such as Jd or Upc, it must
    // also call UpdateDerivedQuantities or set the derived value by hand; otherwise the run sees
    // the old one.
    void (*configure)(DriveState&);
    // For settings that should go through the form's text. NaN and infinity are put into the state
    // by configure instead.
    std::vector<std::pair<ControlId, std::string>> typed;  // into the integration dialog
    int method;
    // Ends in a line break, because kImpossible is appended directly to it to make the whole
    // message.
    std::string reason;  // the first line of the warning
};

constexpr const char* kImpossible = "Интегрирование невозможно.";

// Each case breaks one thing in an otherwise sound drive and names the exact reason expected, so a
// check that fires for some other value fails too.
class RefusedRun : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedRun, WarnsAndLeavesTheTableAlone) {
    const RefusalCase& c = GetParam();
    DriveState s = testing::TunedStartupStudy();
    ShellWorkingState working;
    c.configure(s);
    s.table = Sentinel();
    ScriptedConversation talk;
    // The lambda edits the form as it opened and accepts it by returning true. Fields not listed
    // in typed keep the text they were shown with.
    talk.then([&c](Form& form) {
        for (const auto& [id, text] : c.typed) form.field(id)->text = text;
        form.choice->selected = c.method;
        return true;
    });
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
    ASSERT_EQ(talk.messages.size(), 1u);
    EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
    EXPECT_EQ(talk.messages[0].caption, "Внимание");
    EXPECT_EQ(talk.messages[0].text, c.reason + kImpossible);
    EXPECT_TRUE(SameTable(s.table, Sentinel()));
    // The refusal comes before the first step, so no progress may have been reported.
    EXPECT_TRUE(talk.progressReports.empty());
}

// The text covers both zero and NaN, and names the sum, not either inertia.
const std::string kZeroJ = "Величина Jд + J'н равна нулю или не является числом.\r\n";
const std::string kStepFromTy =
    "Шаг интегрирования (Ty / параметр интегрирования) не является положительным числом.\r\n";
const std::string kStepFromBand =
    "Шаг интегрирования (1 / (полоса пропускания * параметр интегрирования)) не является "
    "положительным числом.\r\n";
const std::string kTimeNotFinite = "Время интегрирования не является конечным числом.\r\n";
// At 2048 s neighbouring floats are 0.000244 apart, so adding less than 0.000122 changes nothing.
// The half step of 0.0000667 s is lost there while the full step of 0.000133 s still counts. That
// is why 2500 s is refused for this reason with Runge-Kutta, but for the number of steps with the
// trapezoid rule.
const std::string kTimeStalls =
    "Шаг интегрирования слишком мал для времени интегрирования: время перестает расти.\r\n";
// The limit is 2^24. At the start-up step 10000 s takes 7.5e7 steps, far above it, while 2500 s
// takes 1.875e7, only just above.
const std::string kTooManySteps = "Число шагов интегрирования больше 16777216.\r\n";

// Zero and NaN share this text, so ZeroConverterTimeConstant and UndefinedConverterTimeConstant
// expect the same reason.
std::string ZeroValue(const std::string& name) {
    return "Величина " + name + " равна нулю или не является числом.\r\n";
}

// The name may be a product or a quotient as well as a single value; it is the text of the
// expression that overflowed.
std::string InfiniteValue(const std::string& name) {
    return "Величина " + name + " не является конечным числом.\r\n";
}

// Setting the kind is enough, because the tuned study already has its current loop on.
void Relay(DriveState& s) {
    s.config.CurRegKind = kRelay;
}

// Within one suite the names must be unique, since they become part of the gtest test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRun,
    ::testing::Values(
        RefusalCase{"ZeroInertia", [](DriveState& s) { s.params.J = 0; }, {}, 0, kZeroJ},
        // Finite typed values whose product, the speed reference or a limit, overflows.
        RefusalCase{"SpeedReferenceOverflows",
                    [](DriveState& s) {
                        // Each factor fits a float, but 1e30 * 1e10 = 1e40 lies beyond the largest
                        // one, about 3.4e38.
                        s.params.Upc = 1e30f;
                        s.params.Kc = 1e10f;
                        // The product is stored as a derived value, so it must be recomputed after
                        // both factors are set.
                        UpdateDerivedQuantities(s.params);
                    },
                    {},
                    0,
                    InfiniteValue("Upс * Kс")},
        RefusalCase{"CurrentLimitOverflows",
                    [](DriveState& s) {
                        // Puts the current limit in use, so that its overflowing product matters
                        // to the run.
                        s.config.CurLimitOn = 1;
                        s.params.Upt = 1e30f;
                        s.params.Kt = 1e10f;
                        UpdateDerivedQuantities(s.params);
                    },
                    {},
                    1,
                    InfiniteValue("Upт * Kт")},
        RefusalCase{"InfiniteMotorInertia",
                    [](DriveState& s) {
                        // The sum of the inertias is infinite too, but the warning must name the
                        // value that caused it.
                        s.params.Jd = std::numeric_limits<float>::infinity();
                        UpdateDerivedQuantities(s.params);
                    },
                    {},
                    1,
                    "Величина Jд не является конечным числом.\r\n"},
        RefusalCase{"InertiasCancelling",
                    [](DriveState& s) {
                        // Both inertias are nonzero and finite, yet their sum is 0, so only a
                        // check on the sum finds this.
                        s.params.Jd = -s.params.Jn;
                        UpdateDerivedQuantities(s.params);
                    },
                    {},
                    0,
                    kZeroJ},
        RefusalCase{"ZeroElectricalTimeConstant",
                    [](DriveState& s) { s.params.Te = 0; },
                    {},
                    1,
                    ZeroValue("Тэ")},
        RefusalCase{"ZeroArmatureResistance",
                    [](DriveState& s) { s.params.Ra = 0; },
                    {},
                    0,
                    ZeroValue("Rя * Тэ")},
        RefusalCase{"ZeroConverterTimeConstant",
                    [](DriveState& s) { s.params.Ty = 0; },
                    {},
                    0,
                    ZeroValue("Ty")},
        RefusalCase{"UndefinedConverterTimeConstant",
                    [](DriveState& s) { s.params.Ty = std::nanf(""); },
                    {},
                    1,
                    ZeroValue("Ty")},
        RefusalCase{"ZeroLoadInertiaWithElasticLoad",
                    [](DriveState& s) {
                        s.config.ElasticLoadOn = 1;
                        s.params.Jn = 0;
                        // The total is kept at the motor's own inertia, so the check on the sum
                        // passes and J'н is what gets named.
                        s.params.J = s.params.Jd;
                    },
                    {},
                    0,
                    ZeroValue("J'н")},
        RefusalCase{"ZeroCurrentFeedbackWithRelayRegulator",
                    [](DriveState& s) {
                        Relay(s);
                        s.params.Kt = 0;
                    },
                    {},
                    0,
                    ZeroValue("Kт")},
        RefusalCase{"ZeroGearRatioWithPositionLoop",
                    [](DriveState& s) {
                        // The position loop brings in the angle columns, and those are divided by
                        // the gear ratio.
                        s.config.PosLoopOn = 1;
                        s.params.Ired = 0;
                    },
                    {},
                    0,
                    ZeroValue("Iред")},
        // Nonzero divisors whose quotients overflow: refused by the quotient before the run,
        // not left to infinite rows or to a divergence at the start.
        RefusalCase{"DenormalGearRatioWithPositionLoop",
                    [](DriveState& s) {
                        // The literal rounds to the smallest denormal, about 1.4e-45. It is not
                        // zero, so a test for zero lets it through, but its inverse of about 7e44
                        // overflows.
                        s.config.PosLoopOn = 1;
                        s.params.Ired = 1e-45f;
                    },
                    {},
                    0,
                    InfiniteValue("1 / Iред")},
        RefusalCase{"DenormalGearRatioWithElasticLoad",
                    [](DriveState& s) {
                        // The elastic load shows its own speed and angle through the gear, so it
                        // needs the quotient even without a position loop.
                        s.config.ElasticLoadOn = 1;
                        s.params.Ired = 1e-45f;
                    },
                    {},
                    1,
                    InfiniteValue("1 / Iред")},
        RefusalCase{"DenormalInertia",
                    [](DriveState& s) {
                        // 1 / 1e-39 = 1e39 is beyond float. With Jn at 0 the total is just this
                        // denormal.
                        s.params.Jd = 1e-39f;
                        s.params.Jn = 0;
                        UpdateDerivedQuantities(s.params);
                    },
                    {},
                    0,
                    InfiniteValue("1 / (Jд + J'н)")},
        RefusalCase{"TorqueConstantOverInertiaOverflows",
                    [](DriveState& s) {
                        // 1 / 1e-10 is still a plain 1e10; only Km over the inertia, 1e40,
                        // overflows, so the warning must name that quotient.
                        s.params.Km = 1e30f;
                        s.params.Jd = 1e-10f;
                        s.params.Jn = 0;
                        UpdateDerivedQuantities(s.params);
                    },
                    {},
                    1,
                    InfiniteValue("Кm / (Jд + J'н)")},
        RefusalCase{"ArmatureCoefficientOverflows",
                    [](DriveState& s) {
                        // The product 1e-40 is a denormal and not zero, so the case passes the
                        // zero check and fails on the inverse, 1e40.
                        s.params.Ra = 1e-20f;
                        s.params.Te = 1e-20f;
                    },
                    {},
                    0,
                    InfiniteValue("1 / (Rя * Тэ)")},
        RefusalCase{"StiffnessOverLoadInertiaOverflows",
                    [](DriveState& s) {
                        s.config.ElasticLoadOn = 1;
                        // 3e38 just fits a float; divided by 0.1 it becomes 3e39 and does not.
                        s.params.Cn = 3e38f;
                        s.params.Jn = 0.1f;
                        UpdateDerivedQuantities(s.params);
                    },
                    {},
                    0,
                    InfiniteValue("c' / J'н")},
        RefusalCase{"SpeedRegulatorCoefficientOverflows",
                    [](DriveState& s) {
                        // Kpc and the stored inverse of Tc are finite on their own, but their
                        // product of 1e60 is not.
                        s.regs.Kpc = 1e30f;
                        s.regs.InvTc = 1e30f;
                    },
                    {},
                    1,
                    InfiniteValue("Kpc / Tc")},
        // No time to integrate over would fill the table with a hundred single steps.
        RefusalCase{"ZeroIntegrationTime",
                    [](DriveState&) {},
                    {{kIntTimeField, "0"}},
                    0,
                    "Время интегрирования 0.0000000 с не является положительным числом.\r\n"},
        RefusalCase{"MinusZeroIntegrationTime",
                    [](DriveState&) {},
                    {{kIntTimeField, "-0"}},
                    1,
                    "Время интегрирования -0.0000000 с не является положительным числом.\r\n"},
        RefusalCase{"NegativeIntegrationTime",
                    [](DriveState&) {},
                    {{kIntTimeField, "-1"}},
                    1,
                    "Время интегрирования -1.0000000 с не является положительным числом.\r\n"},
        RefusalCase{"HugeNegativeIntegrationTime",
                    [](DriveState&) {},
                    {{kIntTimeField, "-1e38"}},
                    0,
                    "Время интегрирования -99999996802856924650656260769173209088.0000000 с не "
                    "является положительным числом.\r\n"},
        RefusalCase{"ZeroIntegrationParameter",
                    [](DriveState&) {},
                    {{kIntParamField, "0"}},
                    0,
                    kStepFromTy},
        RefusalCase{"NegativeIntegrationParameter",
                    [](DriveState&) {},
                    {{kIntParamField, "-3"}},
                    1,
                    kStepFromTy},
        RefusalCase{"UndefinedIntegrationParameter",
                    [](DriveState& s) { s.integration.IntParam = std::nanf(""); },
                    {},
                    0,
                    kStepFromTy},
        RefusalCase{"NegativeConverterTimeConstant",
                    [](DriveState& s) { s.params.Ty = -4e-4f; },
                    {},
                    0,
                    kStepFromTy},
        RefusalCase{"ZeroBandWithRelayRegulator",
                    [](DriveState& s) {
                        Relay(s);
                        // The step would be 1 / (0 * 3), which is not a finite positive number;
                        // the warning gives the band's formula and not the one with Ty.
                        s.design.Wcs = 0;
                    },
                    {},
                    1,
                    kStepFromBand},
        RefusalCase{
            "InfiniteIntegrationTime",
            [](DriveState& s) { s.integration.IntTime = std::numeric_limits<float>::infinity(); },
            {},
            0,
            kTimeNotFinite},
        RefusalCase{"UndefinedIntegrationTime",
                    [](DriveState& s) { s.integration.IntTime = std::nanf(""); },
                    {},
                    1,
                    kTimeNotFinite},
        // The half step of the Runge-Kutta scheme rounds to 0: t could never leave -h. (A
        // time this short keeps the nominal count of steps below the step bound.)
        RefusalCase{"HalfStepLostInSinglePrecision",
                    [](DriveState& s) { s.params.Ty = 1e-30f; },
                    {{kIntTimeField, "1e-38"}, {kIntParamField, "1e15"}},
                    1,
                    kTimeStalls},
        RefusalCase{
            "FarTooManySteps", [](DriveState&) {}, {{kIntTimeField, "10000"}}, 0, kTooManySteps},
        // Nominally 1.9e7 steps: found by replaying the run's float time.
        RefusalCase{
            "JustTooManySteps", [](DriveState&) {}, {{kIntTimeField, "2500"}}, 0, kTooManySteps},
        // Past 2048 s half a step is less than half a unit of t's last place.
        RefusalCase{"HalfStepLostLateInALongRun",
                    [](DriveState&) {},
                    {{kIntTimeField, "2500"}},
                    1,
                    kTimeStalls}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of ZeroLoadInertiaWithElasticLoad: with a rigid load only the total inertia is a
// divisor, so J'н may be 0.
TEST(RunIntegration, ZeroLoadInertiaIsFineWithARigidLoad) {
    DriveState s = testing::TunedStartupStudy();
    s.params.Jn = 0;
    s.params.J = s.params.Jd;
    ScriptedConversation talk;
    EXPECT_EQ(RunWith(s, IntegrationMethod::Trapezoid, talk), 1);
}

// ---- Long runs -------------------------------------------------------------------------------

// 50 s: a thousand times the start-up span, 373 000 steps.
constexpr const char* kLongIntTime = "50";

TEST(RunIntegration, LongRunReportsProgressAndCompletes) {
    DriveState s = testing::TunedStartupStudy();
    ShellWorkingState working;
    ScriptedConversation talk;
    talk.ok({{kIntTimeField, kLongIntTime}}, 0);
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 1);
    ASSERT_GT(talk.progressReports.size(), 10u);
    // Reports may repeat a value but must not go back. They are fractions of the run, above 0 from
    // the first one on; the last need not be exactly 1.
    EXPECT_TRUE(std::is_sorted(talk.progressReports.begin(), talk.progressReports.end()));
    EXPECT_GT(talk.progressReports.front(), 0.0);
    EXPECT_LE(talk.progressReports.back(), 1.0);
    EXPECT_GT(talk.progressReports.back(), 0.9);
    EXPECT_NEAR(s.table[99].t, 49.5, 1e-3);  // the first step from 99*RowStep on
    EXPECT_EQ(talk.of(Kind::Tell).size(), 1u);
}

// Cancel in the progress dialog stops the run; the message says so and what the table holds,
// and the table is indeed what it was: the earlier run's rows, or none.
TEST(RunIntegration, LongRunStoppedFromTheProgressReportSaysSoAndLeavesTheTableAlone) {
    // Each pass builds a fresh state, so the second one really starts with a table no run has
    // filled.
    for (const bool earlierRun : {true, false}) {
        SCOPED_TRACE(earlierRun ? "after a run" : "first run");
        DriveState s = testing::TunedStartupStudy();
        ShellWorkingState working;
        if (earlierRun) {
            // The earlier run has a conversation of its own, so its completion message is not
            // counted among the messages checked below.
            ScriptedConversation first;
            first.ok({}, 0);
            ASSERT_EQ(RunIntegration(s, s, s, working.Choice, first), 1);
        }
        const ResultTable before = s.table;
        ScriptedConversation talk;
        talk.ok({{kIntTimeField, kLongIntTime}}, 1).stopAtProgress();
        EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
        // The run must stop at the very first report and not go on to a second.
        EXPECT_EQ(talk.progressReports.size(), 1u);
        ASSERT_EQ(talk.messages.size(), 1u);
        EXPECT_EQ(talk.messages[0].kind, Kind::Tell);
        EXPECT_EQ(talk.messages[0].caption, LoadString(str::Information));
        EXPECT_EQ(talk.messages[0].text, LoadString(earlierRun ? str::IntegrationCancelled
                                                               : str::IntegrationCancelledNoRows));
        EXPECT_TRUE(SameTable(s.table, before));
        // A completed run leaves a positive time in the last row, so this confirms that the
        // message about the table's rows matches what the table holds.
        EXPECT_EQ(s.table[99].t > 0, earlierRun);
    }
}

}  // namespace
}  // namespace keldan
