#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/IntegrationRun.h"
#include "support/ReferenceDrive.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

using testing::ReferenceDrive;

// The reference takes steps this many times shorter than the run's.
constexpr double kReferenceRefinement = 64.0;

// Configurations without limiting, so that the reference's plain PI laws hold throughout.
struct DriveCase {
    const char* name;
    void (*configure)(DriveState&);
    bool aboveFloatNoise;  // the Runge-Kutta error at 3 steps per Ty is well above float noise
};

const DriveCase kDrives[] = {
    {"StartupStudy", [](DriveState&) {}, true},
    {"PCurrentAndPSpeedRegulators",
     [](DriveState& s) {
         s.config.CurRegKind = kP;
         s.regs.InvTt = 0;
         s.regs.Kpt = 2.0f;
         s.regs.InvTc = 0;
         s.regs.Kpc = 20.0f;
     },
     true},
    {"NoCurrentLoop",
     [](DriveState& s) {
         s.config.CurLoopOn = 0;
         s.regs.Kpc = 2.0f;
         s.regs.InvTc = 1.0f / 0.044f;
     },
     true},
    {"RelayCurrentLoop",
     [](DriveState& s) {
         s.config.CurRegKind = kRelay;
         s.regs.Kpc = 5.0f;
         s.regs.InvTc = 1.0f / 0.01f;
         s.integration.IntParam = 3.0f;
     },
     false},
    {"PositionLoopElasticLoad",
     [](DriveState& s) {
         s.config.PosLoopOn = 1;
         s.config.ElasticLoadOn = 1;
         s.regs.Kpp = 10.0f;
         s.regs.InvTp = 5.0f;
         s.integration.IntTime = 0.2f;
     },
     true},
};

// Largest deviation of each compared column from the reference, relative to the column's
// largest magnitude in the reference.
struct Deviation {
    double worst = 0;
    int row = 0, column = 0;
};

Deviation Compare(const DriveState& s, IntegrationMethod method) {
    StepPlan plan;
    EXPECT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
    ResultTable table{};
    IntegrateRows(s, method, plan, table, nullptr);

    // The true time of a row is its step number times h. The float t column drifts from it, by
    // more than a step in a long run, so the step number comes from replaying that float sum.
    std::vector<double> times;
    float t = -plan.h;
    long step = -1;
    for (const ResultRow& row : table) {
        while (t < row.t) {
            t = method == IntegrationMethod::RungeKutta4 ? (t + plan.halfStep) + plan.halfStep
                                                         : t + plan.h;
            ++step;
        }
        EXPECT_EQ(t, row.t);
        times.push_back(step * double(plan.h));
    }
    const double torqueOn = times[50] + plan.h;
    const auto ref = ReferenceDrive(s).solve(times, torqueOn, plan.h / kReferenceRefinement);

    const bool pos = s.config.PosLoopOn != 0, elastic = s.config.ElasticLoadOn != 0;
    const double gear = elastic ? 1.0 : s.params.Ired;
    struct Column {
        int index;
        bool used;
        double (*value)(const ReferenceDrive::Sample&);
        double scale;
    };
    const Column columns[] = {
        {0, true, [](const auto& r) { return r.w; }, 1},
        {1, true, [](const auto& r) { return r.Ia; }, 1},
        {2, true, [](const auto& r) { return r.Ua; }, 1},
        {3, true, [](const auto& r) { return r.Urt; }, 1},
        {4, pos, [](const auto& r) { return r.Urs; }, 1},
        {5, pos, [](const auto& r) { return r.phi; }, gear},
        {6, elastic, [](const auto& r) { return r.wn; }, s.params.Ired},
        {7, elastic, [](const auto& r) { return r.phin; }, s.params.Ired},
    };
    Deviation d;
    for (const Column& c : columns) {
        if (!c.used) continue;
        double magnitude = 0;
        for (const auto& r : ref) magnitude = std::max(magnitude, std::fabs(c.value(r)));
        for (int row = 0; row < kResultRows; ++row) {
            const double dev = std::fabs(table[row].column(c.index) - c.value(ref[row]) / c.scale) /
                               (magnitude / c.scale);
            if (dev > d.worst) d = {dev, row, c.index};
        }
    }
    return d;
}

// A wrong sign or coefficient in the model shows as a deviation of order one; these bounds are
// the schemes' own error at 3 steps per governing time constant, with a margin.
constexpr double kTrapezoidTolerance = 2e-2;
constexpr double kRungeKuttaTolerance = 1e-4;
// Doubling the steps per time constant must shrink the error about 2^order times: 4 for the
// trapezoid, 16 for Runge-Kutta (less where float rounding starts to count).
constexpr double kTrapezoidGain = 3.0;
constexpr double kRungeKuttaGain = 8.0;

class AgainstReference : public ::testing::TestWithParam<DriveCase> {
  protected:
    DriveState drive(float stepsPerTimeConstant = 1.0f) const {
        DriveState s = testing::rules::TunedStartupStudy();
        GetParam().configure(s);
        s.integration.IntParam *= stepsPerTimeConstant;
        return s;
    }
};

TEST_P(AgainstReference, TablesAgreeWithinTheSchemesError) {
    const DriveState s = drive();
    const Deviation trapezoid = Compare(s, IntegrationMethod::Trapezoid);
    EXPECT_LT(trapezoid.worst, kTrapezoidTolerance)
        << "row " << trapezoid.row << " column " << trapezoid.column;
    const Deviation rungeKutta = Compare(s, IntegrationMethod::RungeKutta4);
    EXPECT_LT(rungeKutta.worst, kRungeKuttaTolerance)
        << "row " << rungeKutta.row << " column " << rungeKutta.column;
}

TEST_P(AgainstReference, ErrorShrinksWithTheSchemesOrder) {
    const DriveState coarse = drive(), fine = drive(2.0f);
    EXPECT_GT(Compare(coarse, IntegrationMethod::Trapezoid).worst /
                  Compare(fine, IntegrationMethod::Trapezoid).worst,
              kTrapezoidGain);
    if (!GetParam().aboveFloatNoise) return;
    EXPECT_GT(Compare(coarse, IntegrationMethod::RungeKutta4).worst /
                  Compare(fine, IntegrationMethod::RungeKutta4).worst,
              kRungeKuttaGain);
}

INSTANTIATE_TEST_SUITE_P(Drives, AgainstReference, ::testing::ValuesIn(kDrives),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Order of the schemes --------------------------------------------------------------------

// x' = t^p with the time carried as state 0 (t' = 1): a scheme of order q integrates it exactly
// up to p = q - 1 and not at p = q, which catches a wrong coefficient that a smoke test misses.
double PowerIntegralError(IntegrationMethod method, int p) {
    constexpr int kSteps = 4;
    const float h = 1.0f / kSteps;
    StateVector X{}, R{};
    auto evaluate = [&] {
        R[0] = 1.0f;
        R[1] = static_cast<float>(std::pow(double(X[0]), p));
    };
    SchemeStorage storage;
    float t = 0;
    for (int k = 0; k < kSteps; ++k) {
        if (method == IntegrationMethod::RungeKutta4)
            RungeKutta4Step<2>(evaluate, X, R, h, h / 2, t, storage);
        else
            TrapezoidStep<2>(evaluate, X, R, h, t, storage);
    }
    EXPECT_FLOAT_EQ(t, 1.0f);
    const double exact = 1.0 / (p + 1);
    return std::fabs(X[1] - exact) / exact;
}

// Exact means within float rounding and the Runge-Kutta weight's excess over 1/6 (2e-7 per
// unit of increment); a truncation error at h = 1/4 is a hundred times larger.
constexpr double kExactInFloat = 3e-6;
constexpr double kTruncated = 1e-4;

TEST(SchemeOrder, TrapezoidIsSecondOrder) {
    for (int p = 0; p < 2; ++p)
        EXPECT_LT(PowerIntegralError(IntegrationMethod::Trapezoid, p), kExactInFloat) << p;
    EXPECT_GT(PowerIntegralError(IntegrationMethod::Trapezoid, 2), kTruncated);
}

TEST(SchemeOrder, RungeKuttaIsFourthOrder) {
    for (int p = 0; p < 4; ++p)
        EXPECT_LT(PowerIntegralError(IntegrationMethod::RungeKutta4, p), kExactInFloat) << p;
    EXPECT_GT(PowerIntegralError(IntegrationMethod::RungeKutta4, 4), kTruncated);
}

TEST(SchemeOrder, RungeKuttaWeightIsTheDrivesConstantNotOneSixth) {
    // x' = 1 over one step of 1: six increments of 1 weighted by 0.1666667 overshoot 1 by 2e-7,
    // which float keeps as 1 + 2^-22; an exact 1/6 would give 1.
    StateVector X{}, R{};
    auto evaluate = [&] { R[0] = 1.0f; };
    SchemeStorage storage;
    float t = 0;
    RungeKutta4Step<1>(evaluate, X, R, 1.0f, 0.5f, t, storage);
    EXPECT_EQ(X[0], 1.0f + 0x1p-22f);
}

// An evaluation that pins component 0 at 1, as a saturated limiter pins Urt, while component
// 1 integrates a rate of 1.
struct PinnedAtOne {
    StateVector& X;
    StateVector& R;
    void operator()() {
        if (X[0] > 1.0f) X[0] = 1.0f;
        R[0] = 0.0f;
        R[1] = 1.0f;
    }
};

TEST(Schemes, BaseStateIsCopiedAfterTheFirstEvaluation) {
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        StateVector X{1.5f, 0.0f}, R{};
        PinnedAtOne evaluate{X, R};
        SchemeStorage storage;
        float t = 0;
        if (method == IntegrationMethod::RungeKutta4)
            RungeKutta4Step<2>(evaluate, X, R, 0.5f, 0.25f, t, storage);
        else
            TrapezoidStep<2>(evaluate, X, R, 0.5f, t, storage);
        EXPECT_EQ(storage.Y[0], 1.0f);  // the stored row shows the limit, not 1.5
        EXPECT_EQ(X[0], 1.0f);
        EXPECT_EQ(t, 0.5f);
    }
}

}  // namespace
}  // namespace keldan
