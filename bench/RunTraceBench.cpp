// Cost of keeping a run for comparison: the window's run (watched by the transient figures)
// against the same run with the dense trace gathered besides, and the folding of a kept trace
// for a plot 1920 pixels wide.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Agreeing.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "core/RunTrace.h"
#include "core/TransientFigures.h"
#include "view/TraceDecimation.h"

namespace keldan {
namespace {

using bench::Agreeing;

// The start-up study at `IntParam` steps per Ty, with a position loop and an elastic load when
// asked: the trace then folds all eleven state components.
DriveState Study(float IntParam, bool elastic) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    Agreeing talk;
    if (TuneRegulators(s, s, working.Choice, talk) != 1) std::abort();
    s.integration.IntParam = IntParam;
    if (elastic) {
        s.config.PosLoopOn = 1;
        s.config.ElasticLoadOn = 1;
        s.regs.Kpp = 5.0f;
        s.regs.InvTp = 4.0f;
        s.integration.IntTime = 0.2f;
    }
    return s;
}

double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// arg 0: 30 steps per Ty (3714 steps, four to a column), 1: 3000 (hundreds of steps a
// column); arg 1: the elastic position drive.
void WindowRun(benchmark::State& state, IntegrationMethod method, bool traced) {
    const DriveState s = Study(state.range(0) == 0 ? 30 : 3000, state.range(1) != 0);
    StepPlan plan;
    if (PlanSteps(s, method, plan) != PlanRefusal::None) std::abort();
    ResultTable table{};
    TransientRecorder recorder;
    RunTrace trace;
    if (traced) recorder.attachTrace(&trace);
    for (auto _ : state) {
        recorder.prepare(s, plan);
        if (!IntegrateRowsObserved(s, method, plan, table, nullptr, recorder).completed)
            std::abort();
        const TransientFigures f = recorder.figures();
        benchmark::DoNotOptimize(f);
        if (traced) {
            DenseTrace kept = trace.trace();
            benchmark::DoNotOptimize(kept);
        }
        benchmark::DoNotOptimize(table);
    }
    state.counters["steps"] = double(plan.steps);
}

void BM_Keep_Trapezoid_Figures(benchmark::State& s) {
    WindowRun(s, IntegrationMethod::Trapezoid, false);
}
void BM_Keep_Trapezoid_FiguresAndTrace(benchmark::State& s) {
    WindowRun(s, IntegrationMethod::Trapezoid, true);
}
void BM_Keep_RungeKutta4_Figures(benchmark::State& s) {
    WindowRun(s, IntegrationMethod::RungeKutta4, false);
}
void BM_Keep_RungeKutta4_FiguresAndTrace(benchmark::State& s) {
    WindowRun(s, IntegrationMethod::RungeKutta4, true);
}
#define KELDAN_KEEP_BENCH(name)         \
    BENCHMARK(name)                     \
        ->ArgsProduct({{0, 1}, {0, 1}}) \
        ->Unit(benchmark::kMicrosecond) \
        ->ComputeStatistics("min", Fastest)
KELDAN_KEEP_BENCH(BM_Keep_Trapezoid_Figures);
KELDAN_KEEP_BENCH(BM_Keep_Trapezoid_FiguresAndTrace);
KELDAN_KEEP_BENCH(BM_Keep_RungeKutta4_Figures);
KELDAN_KEEP_BENCH(BM_Keep_RungeKutta4_FiguresAndTrace);

// A full trace of the long run folded for a plot as wide as a 1920-pixel screen, every variable.
void BM_DecimateTrace_1920Pixels(benchmark::State& state) {
    const DriveState s = Study(3000, true);
    StepPlan plan;
    if (PlanSteps(s, IntegrationMethod::Trapezoid, plan) != PlanRefusal::None) std::abort();
    ResultTable table{};
    TransientRecorder recorder;
    RunTrace trace;
    recorder.attachTrace(&trace);
    recorder.prepare(s, plan);
    IntegrateRowsObserved(s, IntegrationMethod::Trapezoid, plan, table, nullptr, recorder);
    const DenseTrace kept = trace.trace();
    for (auto _ : state) {
        for (int c = 0; c < kTracedValues; ++c) {
            PlotCurve curve = DecimateTrace(kept, c, kept.t.front(), kept.t.back(), 1920);
            benchmark::DoNotOptimize(curve);
        }
    }
}
BENCHMARK(BM_DecimateTrace_1920Pixels)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keldan
