/*
 * Runs one start-up study twice under the same step plan, once with an observer and once without,
 * and checks the observer's record against both result tables. The recorder copies what it is
 * shown at each step; the test then walks that record in order, matching steps to stored rows by
 * the exact bits of their time. Both integration schemes go through the same checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/IntegrationRun.h"
#include "support/Bits.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

using testing::BitsOf;

// What an observer was shown at one step.
struct SeenStep {
    float t;
    StateVector base, state;
    float Mapp;
    int StateCount;
    int row;
};

struct Recorder {
    std::vector<SeenStep> steps;
    void operator()(const StepView& v) {
        steps.push_back({v.t, v.base, v.state, v.Mapp, v.model.StateCount, v.row});
    }
};

class ObservedRun : public ::testing::TestWithParam<IntegrationMethod> {};

// The start-up study has no limiter, so nothing changes a state between the end of one step
// and the copy that starts the next.
TEST_P(ObservedRun, SeesEveryStepOfTheRowsItProduces) {
    const IntegrationMethod method = GetParam();
    const DriveState s = testing::rules::TunedStartupStudy();
    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
    ResultTable watched{}, plain{};
    Recorder recorder;
    const RunOutcome out = IntegrateRowsObserved(s, method, plan, watched, nullptr, recorder);
    IntegrateRows(s, method, plan, plain, nullptr);

    ASSERT_TRUE(out.completed);
    ASSERT_EQ(long(recorder.steps.size()), out.steps);
    // Bits are compared because a tolerance would hide a small change caused by watching, and ==
    // would take 0 and -0 as equal.
    for (int r = 0; r < kResultRows; ++r)
        for (int c = 0; c < kResultColumns; ++c)
            ASSERT_EQ(BitsOf(watched[r].column(c)), BitsOf(plain[r].column(c)))
                << "row " << r << " column " << c;

    EXPECT_EQ(recorder.steps.front().t, 0.0f);
    EXPECT_EQ(BitsOf(recorder.steps.back().t), BitsOf(watched[kResultRows - 1].t));
    // The row still to be matched. It moves on only after the step carrying its time is checked,
    // so the step at row 50's time still expects row 50 and no torque, and the next expects row 51
    // and Mv.
    int row = 0;
    long unloaded = 0;
    for (std::size_t i = 0; i < recorder.steps.size(); ++i) {
        const SeenStep& step = recorder.steps[i];
        EXPECT_EQ(step.StateCount, kRigidSpeedLoopCount);
        ASSERT_EQ(step.row, row) << "step " << i;
        // Steps shown with rows 0 to 50 come before the torque; their count must equal the plan's
        // referenceSteps.
        if (step.row <= 50) ++unloaded;
        if (i > 0) {
            // Strictly rising times let a row match one step at most.
            EXPECT_LT(recorder.steps[i - 1].t, step.t);
            for (int k = 0; k < kRigidSpeedLoopCount; ++k)
                ASSERT_EQ(BitsOf(step.base[k]), BitsOf(recorder.steps[i - 1].state[k]))
                    << "step " << i << " component " << k;
        }
        // The torque steps on after row 50 is stored.
        EXPECT_EQ(step.Mapp, row <= 50 ? 0.0f : s.params.Mv) << "step " << i;
        if (row < kResultRows && BitsOf(step.t) == BitsOf(watched[row].t)) {
            EXPECT_EQ(BitsOf(step.base[sv::w]), BitsOf(watched[row].w)) << "row " << row;
            EXPECT_EQ(BitsOf(step.base[sv::Urt]), BitsOf(watched[row].Urt)) << "row " << row;
            ++row;
        }
    }
    EXPECT_EQ(row, kResultRows);
    EXPECT_EQ(unloaded, plan.referenceSteps);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, ObservedRun,
                         ::testing::Values(IntegrationMethod::Trapezoid,
                                           IntegrationMethod::RungeKutta4),
                         [](const auto& info) {
                             return info.param == IntegrationMethod::Trapezoid ? "Trapezoid"
                                                                               : "RungeKutta4";
                         });

}  // namespace
}  // namespace keldan
