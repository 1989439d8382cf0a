#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "core/IntegrationRun.h"
#include "core/TransientFigures.h"
#include "resources/StringTable.h"
#include "support/Bits.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

using Response = std::function<double(double)>;

// A response sampled every dt over [0, span].
struct Sampled {
    std::vector<float> t, y;
};
Sampled Sample(const Response& y, double dt, double span) {
    Sampled s;
    for (long k = 0; k * dt <= span; ++k) {
        s.t.push_back(float(k * dt));
        s.y.push_back(float(y(k * dt)));
    }
    return s;
}

// Brute force on the analytic response, independent of the figures' interpolation: the first
// time y reaches level, and the last time |y - yfinal| exceeds band, on a grid of fine steps.
constexpr double kFine = 1e-5;
double FirstReach(const Response& y, double level, double dir, double span) {
    for (double t = 0; t <= span; t += kFine)
        if ((y(t) - level) * dir >= 0) return t;
    return NAN;
}
double LastOutside(const Response& y, double yfinal, double band, double span) {
    double last = 0;
    for (double t = 0; t <= span; t += kFine)
        if (std::fabs(y(t) - yfinal) > band) last = t;
    return last;
}

// A second-order system y = A*(1 - e^(-z*wn*t) * (cos(wd*t) + z/sqrt(1-z^2) * sin(wd*t))).
Response SecondOrder(double A, double zeta, double wn) {
    const double wd = wn * std::sqrt(1 - zeta * zeta);
    return [=](double t) {
        return A *
               (1 - std::exp(-zeta * wn * t) *
                        (std::cos(wd * t) + zeta / std::sqrt(1 - zeta * zeta) * std::sin(wd * t)));
    };
}

struct AnalyticCase {
    const char* name;
    Response y;
    double A;             // the step
    double span;          // long enough for the response to rest at A to float precision
    double overshootPct;  // closed form
    double peakTime;      // closed form; NaN where the peak is the end of the span
};

// Linear interpolation between samples dt apart misses a crossing by at most dt^2 * |y''| /
// (8 |y'|); with dt = 1e-3 of the time scale that stays below 1e-5 of it, and the samples'
// float rounding adds about 1e-7 relative.
constexpr double kSampleStep = 1e-3;
constexpr double kCrossingTol = 2e-5;
// The overshoot's peak is a sample: it misses the true peak by about |y''| dt^2 / 2.
constexpr double kPeakTol = 1e-5;

class AnalyticStepResponse : public ::testing::TestWithParam<AnalyticCase> {};

TEST_P(AnalyticStepResponse, FiguresMatchTheClosedFormsAndTheResponseItself) {
    const AnalyticCase& c = GetParam();
    const Sampled s = Sample(c.y, kSampleStep, c.span);
    const StepFigures f = StepResponseFigures(s.t.data(), s.y.data(), s.t.size(), c.A);
    const double dir = c.A > 0 ? 1 : -1;

    EXPECT_NEAR(f.finalValue, c.A, 1e-6 * std::fabs(c.A));
    EXPECT_NEAR(f.steadyStateErrorPct, 0.0, 1e-4);
    EXPECT_NEAR(f.overshootPct, c.overshootPct, 100 * kPeakTol);
    if (!std::isnan(c.peakTime)) {
        EXPECT_NEAR(f.peakTime, c.peakTime, kSampleStep);
    }
    const double rise =
        FirstReach(c.y, 0.9 * c.A, dir, c.span) - FirstReach(c.y, 0.1 * c.A, dir, c.span);
    EXPECT_NEAR(f.riseTime, rise, kCrossingTol);
    EXPECT_NEAR(f.settling5, LastOutside(c.y, c.A, 0.05 * std::fabs(c.A), c.span), kCrossingTol);
    EXPECT_NEAR(f.settling2, LastOutside(c.y, c.A, 0.02 * std::fabs(c.A), c.span), kCrossingTol);
}

const double kPi = std::numbers::pi;
double UnderdampedOvershoot(double z) {
    return 100 * std::exp(-kPi * z / std::sqrt(1 - z * z));
}

INSTANTIATE_TEST_SUITE_P(
    Textbook, AnalyticStepResponse,
    ::testing::Values(
        // First order, T = 1: rise T*ln 9, settling T*ln 20 and T*ln 50, no overshoot.
        AnalyticCase{"FirstOrder", [](double t) { return 1 - std::exp(-t); }, 1.0, 25.0, 0.0, NAN},
        AnalyticCase{"FirstOrderDownwards", [](double t) { return -2 * (1 - std::exp(-t / 0.5)); },
                     -2.0, 12.0, 0.0, NAN},
        // Second order: overshoot e^(-pi z / sqrt(1 - z^2)), peak at pi / wd.
        AnalyticCase{"SecondOrderHalfDamped", SecondOrder(1, 0.5, 1), 1.0, 40.0,
                     UnderdampedOvershoot(0.5), kPi / std::sqrt(0.75)},
        AnalyticCase{"SecondOrderModularOptimum", SecondOrder(10, std::sqrt(0.5), 2), 10.0, 20.0,
                     UnderdampedOvershoot(std::sqrt(0.5)), kPi / (2 * std::sqrt(0.5))},
        AnalyticCase{"SecondOrderLightlyDamped", SecondOrder(0.1, 0.1, 5), 0.1, 40.0,
                     UnderdampedOvershoot(0.1), kPi / (5 * std::sqrt(0.99))}),
    [](const auto& info) { return info.param.name; });

TEST(StepResponseFigures, FirstOrderAgainstItsLogarithms) {
    const Sampled s = Sample([](double t) { return 1 - std::exp(-t); }, kSampleStep, 25);
    const StepFigures f = StepResponseFigures(s.t.data(), s.y.data(), s.t.size(), 1.0);
    EXPECT_NEAR(f.riseTime, std::log(9.0), kCrossingTol);
    EXPECT_NEAR(f.settling5, std::log(20.0), kCrossingTol);
    EXPECT_NEAR(f.settling2, std::log(50.0), kCrossingTol);
}

TEST(StepResponseFigures, CoarseSamplesAreInterpolatedAtTheCrossings) {
    // A straight rise to 1 at t = 0.9, then flat, sampled 0.3 apart: the samples' line is the
    // response itself, and every crossing lies between two samples.
    const Response ramp = [](double t) { return std::min(t / 0.9, 1.0); };
    const Sampled s = Sample(ramp, 0.3, 30);
    const StepFigures f = StepResponseFigures(s.t.data(), s.y.data(), s.t.size(), 1.0);
    EXPECT_NEAR(f.riseTime, 0.8 * 0.9, 1e-6);
    EXPECT_NEAR(f.settling5, 0.95 * 0.9, 1e-6);
    EXPECT_NEAR(f.settling2, 0.98 * 0.9, 1e-6);
}

TEST(StepResponseFigures, SaysWhatDoesNotExist) {
    // Still climbing at the end: the final value is the last sample, but the response has left
    // the band within the last tenth of the span, so it has not settled.
    const Sampled climbing = Sample([](double t) { return t; }, 0.01, 1);
    StepFigures f =
        StepResponseFigures(climbing.t.data(), climbing.y.data(), climbing.t.size(), 2.0);
    EXPECT_TRUE(std::isnan(f.settling5));
    EXPECT_TRUE(std::isnan(f.settling2));
    EXPECT_NEAR(f.steadyStateErrorPct, 50.0, 1e-4);
    EXPECT_NEAR(f.riseTime, 0.8, 1e-5);

    // No step at all: nothing relative to it exists.
    const Sampled flat = Sample([](double) { return 0.0; }, 0.01, 1);
    f = StepResponseFigures(flat.t.data(), flat.y.data(), flat.t.size(), 10.0);
    EXPECT_TRUE(std::isnan(f.overshootPct));
    EXPECT_TRUE(std::isnan(f.riseTime));
    EXPECT_TRUE(std::isnan(f.settling2));
    EXPECT_DOUBLE_EQ(f.steadyStateErrorPct, 100.0);

    // An ideal value of 0 leaves the steady-state error undefined, not infinite.
    const Sampled rise = Sample([](double t) { return 1 - std::exp(-t); }, 0.01, 25);
    f = StepResponseFigures(rise.t.data(), rise.y.data(), rise.t.size(), 0.0);
    EXPECT_TRUE(std::isnan(f.steadyStateErrorPct));
    EXPECT_FALSE(std::isnan(f.settling2));
}

// ---- The recorder on a run it is shown step by step ----

// A speed-loop drive whose run is fed by hand: 1 ms steps, rows every 2 ms.
struct HandRun {
    DriveState state;
    StepPlan plan;
    TransientRecorder recorder;
    float t = 0;

    explicit HandRun(bool currentLimit = false) : limited(currentLimit) {
        state = MakeStartupState();
        state.config.CurLoopOn = 1;
        state.config.CurLimitOn = currentLimit ? 1 : 0;
        plan.h = 0.001f;
        plan.halfStep = 0.0005f;
        plan.RowStep = 0.002f;
        plan.steps = 199;
        plan.referenceSteps = 101;
        recorder.prepare(state, plan);
    }
    // The drive is in state x at time t: the step that started at the previous time ends here.
    void step(float w, float Ia = 0, float Ua = 0, float UrtUnlim = 0) {
        StateVector x{};
        x[sv::w] = w;
        x[sv::Ia] = Ia;
        x[sv::Ua] = Ua;
        x[sv::UrtUnlim] = UrtUnlim;
        if (pending) sample(x);
        base = x;
        pending = true;
        t = t + plan.h;
    }
    TransientFigures figures() {
        if (pending) sample(base);
        pending = false;
        return recorder.figures();
    }
    // As the run does: a step whose base time reaches the row's due time ends the row.
    void sample(const StateVector& end) {
        const float tBase = t - plan.h;
        using Limited = ModelShape<CurrentLoop::Regulated, false, false, true, false>;
        using Free = ModelShape<CurrentLoop::Regulated, false, false, false, false>;
        if (limited)
            recorder.sample<Limited>(tBase, base, end, row);
        else
            recorder.sample<Free>(tBase, base, end, row);
        if (tBase >= nextRowTime) {
            ++row;
            nextRowTime = nextRowTime + plan.RowStep;
        }
    }
    bool limited;
    StateVector base{};
    bool pending = false;
    int row = 0;
    float nextRowTime = 0;
};

TEST(TransientRecorder, SplitsTheRunAtRowFiftyAndFollowsTheTorquesPart) {
    HandRun run;
    // Rows every second step: row 50 is the step at t = 0.100, the 101st sample.
    for (int k = 0; k <= 100; ++k) run.step(k < 20 ? 0.5f * k : 10.0f);
    // After it: a dip to 9.0 at 0.105, back within 2 % (9.8) by 0.1125, and staying there.
    const float dip[] = {9.8f, 9.4f, 9.2f, 9.1f, 9.0f, 9.2f, 9.4f, 9.6f, 9.7f, 9.85f, 9.9f};
    for (float w : dip) run.step(w);
    while (run.t < 0.199f) run.step(9.95f);

    const TransientFigures f = run.figures();
    EXPECT_EQ(f.variable, GovernedVariable::MotorSpeed);
    EXPECT_DOUBLE_EQ(f.reference.finalValue, 10.0);
    EXPECT_DOUBLE_EQ(f.reference.ideal, 10.0);
    EXPECT_NEAR(f.reference.riseTime, 0.016, 1e-6);  // from 1.0 at 2 ms to 9.0 at 18 ms
    ASSERT_TRUE(f.disturbance.present);
    EXPECT_FLOAT_EQ(float(f.disturbance.stepTime), 0.101f);
    EXPECT_NEAR(f.disturbance.maxDeviation, -1.0, 1e-6);
    EXPECT_NEAR(f.disturbance.maxDeviationPct, -10.0, 1e-4);
    EXPECT_NEAR(f.disturbance.maxDeviationTime, 0.105, 1e-6);
    // 9.8 is crossed between 9.7 at 0.109 and 9.85 at 0.110.
    EXPECT_NEAR(f.disturbance.recoveryTime, 0.109 + 0.001 * (0.1 / 0.15) - 0.101, 1e-6);
}

TEST(TransientRecorder, ALoadPartThatNeverComesBackIsNotRecovered) {
    HandRun run;
    for (int k = 0; k <= 100; ++k) run.step(k < 10 ? float(k) : 10.0f);
    while (run.t < 0.199f) run.step(9.5f);  // a P regulator's droop
    const TransientFigures f = run.figures();
    EXPECT_NEAR(f.disturbance.maxDeviationPct, -5.0, 1e-4);
    EXPECT_TRUE(std::isnan(f.disturbance.recoveryTime));
}

TEST(TransientRecorder, LargestCurrentAndVoltageWithTheirSignsAndTheLimitersTime) {
    HandRun run(/*currentLimit=*/true);
    const float UptKt = run.state.params.UptKt;
    run.step(0, 5, 10, UptKt * 2);  // saturated
    run.step(1, -40, 20, UptKt);    // saturated: equality counts
    run.step(2, 30, -150, -UptKt);  // saturated
    run.step(3, 1, 100, UptKt * 0.99f);
    while (run.t < 0.199f) run.step(3);
    const TransientFigures f = run.figures();
    EXPECT_DOUBLE_EQ(f.maxCurrent, -40.0);
    EXPECT_FLOAT_EQ(float(f.maxCurrentTime), 0.001f);
    EXPECT_DOUBLE_EQ(f.maxVoltage, -150.0);
    EXPECT_FLOAT_EQ(float(f.maxVoltageTime), 0.002f);
    EXPECT_FLOAT_EQ(float(f.currentLimitTime), 3 * run.plan.h);
    EXPECT_DOUBLE_EQ(f.speedLimitTime, 0.0);
}

TEST(TransientRecorder, AWithoutLimitingConfigurationCountsNoLimiterTime) {
    HandRun run(/*currentLimit=*/false);
    run.step(0, 0, 0, 100);
    const TransientFigures f = run.figures();
    EXPECT_DOUBLE_EQ(f.currentLimitTime, 0.0);
}

TEST(GovernedVariable, FollowsTheOutermostLoopAndTheLoad) {
    struct Case {
        std::int16_t pos, elastic;
        GovernedVariable v;
        int component;
    };
    const Case cases[] = {{0, 0, GovernedVariable::MotorSpeed, sv::w},
                          {0, 1, GovernedVariable::MotorSpeed, sv::w},
                          {1, 0, GovernedVariable::MotorAngle, sv::phi},
                          {1, 1, GovernedVariable::LoadAngle, sv::phin}};
    DriveParams p;
    for (const Case& c : cases) {
        LoopConfig config;
        config.PosLoopOn = c.pos;
        config.ElasticLoadOn = c.elastic;
        const GovernedVariable v = GovernedVariableOf(config);
        EXPECT_EQ(v, c.v);
        StateVector x{};
        x[c.component] = 7.0f;
        EXPECT_EQ(GovernedValue(v, x), 7.0f);
        // In the table's units: Upp is set on the motor shaft, the table shows angles through
        // the gear.
        EXPECT_EQ(IdealValue(v, p), c.pos ? double(p.Upp) / p.Ired : double(p.Upc));
        EXPECT_EQ(InTableUnits(v, 7.0f, p), c.pos ? float(7.0 / p.Ired) : 7.0f);
    }
}

// ---- The start-up study ----

struct FiguredRun {
    TransientFigures figures;
    ResultTable observed{}, plain{};
};
FiguredRun RunWithFigures(const DriveState& s, IntegrationMethod method) {
    FiguredRun r;
    StepPlan plan;
    EXPECT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
    TransientRecorder recorder;
    recorder.prepare(s, plan);
    EXPECT_TRUE(IntegrateRowsObserved(s, method, plan, r.observed, nullptr, recorder).completed);
    IntegrateRows(s, method, plan, r.plain, nullptr);
    r.figures = recorder.figures();
    return r;
}

class StartupFigures : public ::testing::TestWithParam<IntegrationMethod> {};

// The start-up study's speed overshoots to about 15.4 rad/s from 10: about 54 %.
TEST_P(StartupFigures, OvershootFromEveryStepAndTheTableUntouched) {
    const DriveState s = testing::rules::TunedStartupStudy();
    const FiguredRun r = RunWithFigures(s, GetParam());
    const TransientFigures& f = r.figures;
    for (int row = 0; row < kResultRows; ++row)
        for (int c = 0; c < kResultColumns; ++c)
            ASSERT_EQ(testing::BitsOf(r.observed[row].column(c)),
                      testing::BitsOf(r.plain[row].column(c)));

    EXPECT_FLOAT_EQ(float(f.reference.finalValue), r.plain[50].w);
    EXPECT_NEAR(f.reference.peakValue, 15.39, 0.02);
    EXPECT_NEAR(f.reference.overshootPct, 53.9, 0.2);
    EXPECT_NEAR(f.reference.steadyStateErrorPct, 0.0, 0.01);
    float rowPeak = 0;
    for (int row = 0; row <= 50; ++row) rowPeak = std::max(rowPeak, r.plain[row].w);
    EXPECT_GE(f.reference.peakValue, double(rowPeak));
    EXPECT_EQ(f.steps, 373);
    // The torque of 70 N*m dips the speed to about 8.24 rad/s (the rows) or below.
    ASSERT_TRUE(f.disturbance.present);
    EXPECT_LE(f.reference.finalValue + f.disturbance.maxDeviation, 8.25);
    EXPECT_GT(f.reference.finalValue + f.disturbance.maxDeviation, 7.5);
    EXPECT_FALSE(std::isnan(f.disturbance.recoveryTime));
    EXPECT_FALSE(std::isnan(f.reference.settling2));
    EXPECT_LT(f.reference.settling2, 0.025);
    EXPECT_GT(f.reference.settling2, f.reference.peakTime);
    // The current ends near Mv/Km = 37.6 A; its largest value comes in the start-up.
    EXPECT_GT(std::fabs(f.maxCurrent), 37.6);
    EXPECT_DOUBLE_EQ(f.currentLimitTime, 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, StartupFigures,
                         ::testing::Values(IntegrationMethod::Trapezoid,
                                           IntegrationMethod::RungeKutta4),
                         [](const auto& info) {
                             return info.param == IntegrationMethod::Trapezoid ? "Trapezoid"
                                                                               : "RungeKutta4";
                         });

// Rows lie 0.5 ms apart; with 30 steps per Ty there are 7.5 steps between two of them. The
// peak of every step then agrees with a run ten times finer to 1e-3 rad/s, while the largest
// row misses it by more than 5e-3: the figures are read from the steps, not from the rows.
TEST(StartupFigures, ThePeakComesFromTheStepsNotFromTheRows) {
    DriveState s = testing::rules::TunedStartupStudy();
    s.integration.IntParam = 30;
    const FiguredRun r = RunWithFigures(s, IntegrationMethod::RungeKutta4);
    s.integration.IntParam = 300;
    const FiguredRun fine = RunWithFigures(s, IntegrationMethod::RungeKutta4);
    float rowPeak = 0;
    for (int row = 0; row <= 50; ++row) rowPeak = std::max(rowPeak, r.plain[row].w);
    EXPECT_NEAR(r.figures.reference.peakValue, fine.figures.reference.peakValue, 1e-3);
    EXPECT_GT(fine.figures.reference.peakValue - rowPeak, 5e-3);
    EXPECT_NEAR(r.figures.reference.peakTime, fine.figures.reference.peakTime, 2 * 0.0004 / 30);
}

// With the current limited to Upt the start-up never leaves the limit: the speed rises as a
// ramp, the torque then pulls it down, and the figures say so.
TEST(StartupFigures, CurrentLimitingHoldsTheWholeRunAndNothingSettles) {
    DriveState s = testing::rules::TunedStartupStudy();
    s.config.CurLimitOn = 1;
    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::RungeKutta4, plan), PlanRefusal::None);
    const FiguredRun r = RunWithFigures(s, IntegrationMethod::RungeKutta4);
    EXPECT_NEAR(r.figures.currentLimitTime, double(plan.steps) * plan.h, 1e-9);
    EXPECT_TRUE(std::isnan(r.figures.reference.settling2));
    EXPECT_DOUBLE_EQ(r.figures.reference.overshootPct, 0.0);
    // The current follows its limited reference Upt, with the current loop's small overshoot.
    EXPECT_GT(r.figures.maxCurrent, s.params.Upt);
    EXPECT_LT(r.figures.maxCurrent, 1.05 * s.params.Upt);
    EXPECT_DOUBLE_EQ(r.figures.speedLimitTime, 0.0);
}

// Without an external torque the run after row 50 still moves (the reference's step rings on):
// that is no disturbance, and no torque figure is made of it.
TEST(StartupFigures, ARunWithoutATorqueHasNoTorquesPart) {
    DriveState s = testing::rules::TunedStartupStudy();
    s.params.Mv = 0;
    const FiguredRun r = RunWithFigures(s, IntegrationMethod::RungeKutta4);
    EXPECT_NE(r.plain[99].w, r.plain[50].w);  // the speed does move after row 50
    EXPECT_FALSE(r.figures.disturbance.present);
    EXPECT_FALSE(std::isnan(r.figures.reference.overshootPct));
}

// The governed angle's figures read in the table's units, the angle through the gear: the final
// value is row 50's cell bit for bit, the largest deviation under the torque reaches the lowest
// row after it or beyond, and the ideal value is Upp / Ired.
struct AngleCase {
    const char* name;
    bool elastic;
    float ResultRow::*cell;  // the governed angle's column
};

class AngleFigures : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleFigures, AreReadInTheTablesUnits) {
    const AngleCase& c = GetParam();
    DriveState s = testing::rules::Configured(testing::kC2, /*positionLoop=*/true, c.elastic);
    testing::rules::TuneCurrentAndSpeed(s);
    ASSERT_NO_FATAL_FAILURE(testing::rules::DesignByQualityFactor(s));
    s.integration.IntTime = 0.5f;
    const FiguredRun r = RunWithFigures(s, IntegrationMethod::RungeKutta4);
    const TransientFigures& f = r.figures;
    EXPECT_EQ(f.reference.finalValue, double(r.plain[50].*c.cell));
    EXPECT_DOUBLE_EQ(f.reference.ideal, double(s.params.Upp) / s.params.Ired);
    EXPECT_NEAR(f.reference.finalValue, f.reference.ideal, 0.01 * f.reference.ideal);
    ASSERT_TRUE(f.disturbance.present);
    float lowest = r.plain[51].*c.cell;
    for (int row = 51; row < kResultRows; ++row) lowest = std::min(lowest, r.plain[row].*c.cell);
    const double reached = f.reference.finalValue + f.disturbance.maxDeviation;
    EXPECT_LE(reached, double(lowest) + 1e-7);
    EXPECT_GT(reached, double(lowest) - 0.01 * f.reference.ideal);
}

INSTANTIATE_TEST_SUITE_P(Loads, AngleFigures,
                         ::testing::Values(AngleCase{"Rigid", false, &ResultRow::phi},
                                           AngleCase{"Elastic", true, &ResultRow::phiLoad}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace keldan
