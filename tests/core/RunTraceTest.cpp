#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/IntegrationRun.h"
#include "core/RunTrace.h"
#include "core/TransientFigures.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

// Every step of a run as the trace sees it: the base state at the step's end time.
struct EveryStep {
    std::vector<float> t;
    std::vector<StateVector> base;
    void operator()(const StepView& v) {
        t.push_back(v.t);
        base.push_back(v.base);
    }
};

struct TracedRun {
    DenseTrace trace;
    EveryStep steps;
    ResultTable table{};
    DriveState state;
};

TracedRun TraceRun(DriveState s, IntegrationMethod method) {
    TracedRun r;
    r.state = s;
    StepPlan plan;
    EXPECT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
    // The trace rides on the transient figures' observer, as in the window.
    RunTrace trace;
    TransientRecorder recorder;
    recorder.attachTrace(&trace);
    recorder.prepare(s, plan);
    EXPECT_TRUE(IntegrateRowsObserved(s, method, plan, r.table, nullptr, recorder).completed);
    r.trace = trace.trace();
    ResultTable again{};
    EXPECT_TRUE(IntegrateRowsObserved(s, method, plan, again, nullptr, r.steps).completed);
    return r;
}

struct TraceCase {
    const char* name;
    bool position, elastic;
    float IntParam;  // 3: fewer steps than columns; 300: many steps per column
    IntegrationMethod method;
};

class TraceOfRun : public ::testing::TestWithParam<TraceCase> {};

// Each column holds the first step it starts with and the extremes of exactly the steps up to
// the next column's, in the rows' scaling; the rows are among the columns when each step has
// one.
TEST_P(TraceOfRun, ColumnsHoldEveryStepsExtremesInTheRowsScaling) {
    const TraceCase& c = GetParam();
    DriveState s = testing::rules::TunedStartupStudy();
    s.config.PosLoopOn = c.position;
    s.config.ElasticLoadOn = c.elastic;
    if (c.position) {
        s.regs.Kpp = 5.0f;
        s.regs.InvTp = 4.0f;
    }
    s.integration.IntParam = c.IntParam;
    const TracedRun r = TraceRun(s, c.method);
    const DenseTrace& tr = r.trace;
    const std::size_t steps = r.steps.t.size();
    ASSERT_GT(tr.size(), 0u);
    ASSERT_LE(tr.size(), std::size_t(kTraceColumns));
    EXPECT_EQ(tr.steps, long(steps));
    EXPECT_EQ(tr.produced[5], c.position);
    EXPECT_EQ(tr.produced[6], c.elastic);
    EXPECT_TRUE(tr.produced[1]);

    std::size_t k = 0;  // the step
    for (std::size_t col = 0; col < tr.size(); ++col) {
        ASSERT_EQ(tr.t[col], r.steps.t[k]) << col;
        const std::size_t end =
            col + 1 < tr.size()
                ? std::size_t(std::find(r.steps.t.begin(), r.steps.t.end(), tr.t[col + 1]) -
                              r.steps.t.begin())
                : steps;
        ASSERT_GT(end, k);
        std::vector<ResultRow> rows(end - k);
        for (std::size_t j = k; j < end; ++j)
            detail::StoreRow(r.state, r.steps.base[j], 0, rows[j - k]);
        for (int v = 0; v < kTracedValues; ++v) {
            if (!tr.produced[v]) continue;
            float lo = rows[0].column(v), hi = lo;
            for (const ResultRow& row : rows) {
                lo = std::min(lo, row.column(v));
                hi = std::max(hi, row.column(v));
            }
            EXPECT_EQ(tr.first[v][col], rows[0].column(v)) << col << " " << v;
            EXPECT_EQ(tr.low[v][col], lo) << col << " " << v;
            EXPECT_EQ(tr.high[v][col], hi) << col << " " << v;
        }
        k = end;
    }
    EXPECT_EQ(k, steps);
    if (steps <= std::size_t(kTraceColumns)) {
        for (const ResultRow& row : r.table) {
            const auto at = std::find(tr.t.begin(), tr.t.end(), row.t);
            ASSERT_NE(at, tr.t.end()) << row.t;
            const std::size_t col = std::size_t(at - tr.t.begin());
            for (int v = 0; v < kTracedValues; ++v) {
                if (tr.produced[v]) {
                    EXPECT_EQ(tr.first[v][col], row.column(v)) << row.t;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, TraceOfRun,
    ::testing::Values(
        TraceCase{"SpeedLoopStepPerColumn", false, false, 3, IntegrationMethod::Trapezoid},
        TraceCase{"SpeedLoopManyStepsPerColumn", false, false, 300, IntegrationMethod::RungeKutta4},
        TraceCase{"RigidPositionThroughTheGear", true, false, 30, IntegrationMethod::Trapezoid},
        TraceCase{"ElasticLoad", true, true, 300, IntegrationMethod::RungeKutta4}),
    [](const auto& info) { return std::string(info.param.name); });

// The window keeps one trace for all its runs: a run after one of another configuration (more
// or fewer shown components, another gear) is traced as by a trace of its own.
TEST(RunTrace, AReusedTraceHoldsOnlyItsLastRun) {
    const auto configured = [](bool position, bool elastic, float Ired) {
        DriveState s = testing::rules::TunedStartupStudy();
        s.config.PosLoopOn = position;
        s.config.ElasticLoadOn = elastic;
        s.params.Ired = Ired;
        s.integration.IntParam = 30;
        return s;
    };
    const auto run = [](RunTrace& trace, const DriveState& s) {
        StepPlan plan;
        EXPECT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, plan), PlanRefusal::None);
        TransientRecorder recorder;
        recorder.attachTrace(&trace);
        recorder.prepare(s, plan);
        ResultTable table{};
        EXPECT_TRUE(
            IntegrateRowsObserved(s, IntegrationMethod::Trapezoid, plan, table, nullptr, recorder)
                .completed);
        return trace.trace();
    };
    const DriveState runs[] = {configured(true, true, 2.0f), configured(false, false, 1.0f),
                               configured(true, false, -3.0f), configured(true, true, 1.0f)};
    RunTrace kept;
    for (const DriveState& s : runs) {
        SCOPED_TRACE(std::to_string(s.config.PosLoopOn) + std::to_string(s.config.ElasticLoadOn));
        const DenseTrace again = run(kept, s);
        RunTrace fresh;
        const DenseTrace alone = run(fresh, s);
        EXPECT_EQ(again.t, alone.t);
        EXPECT_EQ(again.produced, alone.produced);
        EXPECT_EQ(again.steps, alone.steps);
        for (int c = 0; c < kTracedValues; ++c) {
            EXPECT_EQ(again.first[c], alone.first[c]) << c;
            EXPECT_EQ(again.low[c], alone.low[c]) << c;
            EXPECT_EQ(again.high[c], alone.high[c]) << c;
        }
    }
}

// A gear ratio below zero turns the state's smallest value into the load's largest one.
TEST(RunTrace, NegativeGearKeepsLowBelowHigh) {
    DriveState s = testing::rules::TunedStartupStudy();
    s.config.PosLoopOn = true;
    s.config.ElasticLoadOn = true;
    s.params.Ired = -2.0f;
    StepPlan plan;
    plan.steps = 3L * kTraceColumns;  // three steps a column
    RunTrace trace;
    trace.prepare(s, plan);
    using Shape = ModelShape<CurrentLoop::Regulated, true, true, false, false>;
    StateVector x{};
    for (const float wn : {1.0f, 5.0f, -3.0f}) {
        x[sv::wn] = wn;
        trace.sample<Shape>(0, x);
    }
    const DenseTrace tr = trace.trace();
    ASSERT_EQ(tr.size(), 1u);
    EXPECT_EQ(tr.first[6][0], -0.5f);
    EXPECT_EQ(tr.low[6][0], -2.5f);
    EXPECT_EQ(tr.high[6][0], 1.5f);
}

}  // namespace
}  // namespace keldan
