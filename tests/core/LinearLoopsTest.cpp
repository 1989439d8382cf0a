#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "core/IntegrationRun.h"
#include "core/LinearLoops.h"
#include "resources/StringTable.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

using testing::kC2;

// ---- The linear model against the integration run ----

struct StepCase {
    const char* name;
    testing::CurrentSpeedCase regulators;
    bool position, elastic;
};

DriveState Tuned(const StepCase& c) {
    SCOPED_TRACE(c.name);
    DriveState s = testing::rules::Configured(c.regulators, c.position, c.elastic);
    testing::rules::TuneCurrentAndSpeed(s);
    if (c.position) testing::rules::DesignByQualityFactor(s, 20.0f);
    UpdateDerivedQuantities(s.params);
    return s;
}

class LinearAgainstRun : public ::testing::TestWithParam<StepCase> {};

// No limiter acts, so the model is linear: the rows of a fine Runge-Kutta run and the linear
// model's step response (in double, torque included) agree to the run's own accuracy. The
// tolerance is 1e-4 of each variable's largest value: the float rows round at 6e-8 relative, and
// with 30 steps per governing time constant the scheme's error stays below 1e-5.
TEST_P(LinearAgainstRun, RowsFollowTheLinearStepResponse) {
    DriveState s = Tuned(GetParam());
    s.integration.IntParam = 30;
    s.integration.IntTime = s.config.PosLoopOn ? 0.5f : 0.05f;
    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::RungeKutta4, plan), PlanRefusal::None);
    ResultTable rows{};
    // The run's clock t is a float sum of steps and drifts from the state's true time k*h on a
    // long run; the linear model is sampled at the true times of the rows' steps.
    struct StepTimes {
        std::vector<float> t;
        void operator()(const StepView& v) { t.push_back(v.t); }
    } clock;
    ASSERT_TRUE(IntegrateRowsObserved(s, IntegrationMethod::RungeKutta4, plan, rows, nullptr, clock)
                    .completed);
    std::vector<double> times;
    std::size_t k = 0;
    for (const ResultRow& r : rows) {
        while (clock.t[k] != r.t) ++k;
        times.push_back(double(k) * plan.h);
    }

    const LinearSystem sys = LinearLoop(s, Loop::Speed, LoopView::Whole);
    const double reference = s.config.PosLoopOn ? s.params.Upp : s.params.UpcKc;
    // The torque acts from the step after row 50.
    const double torqueOn = times[50] + plan.h;
    const std::vector<StateVector> linear =
        StepStates(sys, reference, times, plan.h / 4, s.params.Mv, torqueOn);

    struct Column {
        const char* name;
        int component;
        float ResultRow::*cell;
        double scale;  // the row's scaling of the component
    };
    std::vector<Column> columns{{"w", sv::w, &ResultRow::w, 1}};
    if (!UsesRelayCurrentModel(s.config)) {
        columns.push_back({"Ia", sv::Ia, &ResultRow::Ia, 1});
        columns.push_back({"Ua", sv::Ua, &ResultRow::Ua, 1});
    }
    if (s.config.PosLoopOn)
        columns.push_back(
            {"phi", sv::phi, &ResultRow::phi, s.config.ElasticLoadOn ? 1.0 : 1.0 / s.params.Ired});
    if (s.config.ElasticLoadOn)
        columns.push_back({"wLoad", sv::wn, &ResultRow::wLoad, 1.0 / s.params.Ired});
    for (const Column& c : columns) {
        double largest = 0;
        for (const ResultRow& r : rows) largest = std::fmax(largest, std::fabs(r.*c.cell));
        for (int i = 0; i < kResultRows; ++i)
            ASSERT_NEAR(rows[i].*c.cell, linear[i][c.component] * c.scale, 1e-4 * largest)
                << c.name << " row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, LinearAgainstRun,
                         ::testing::Values(StepCase{"StartupRigid", kC2, false, false},
                                           StepCase{"StartupElastic", kC2, false, true},
                                           StepCase{"PositionRigid", kC2, true, false},
                                           StepCase{"PositionElastic", kC2, true, true},
                                           StepCase{"NoCurrentLoop", testing::kA2, false, false},
                                           StepCase{"PCurrentPSpeed", testing::kB1, false, false},
                                           StepCase{"RelayPosition", testing::kD2, true, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace keldan
