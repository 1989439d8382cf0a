// Cost of the analysis: a run watched by the transient figures against the same run unwatched
// (same binary, same schemes), one loop's frequency response on 1000 frequencies, the margins of
// every loop, a sweep point's frequency analysis by the straightforward path (a dense
// elimination per frequency, 50 bisections per figure) against the reduced loops (Hessenberg
// form, Brent's method) on the same studies, and a sweep of 10 000 points on one thread and on
// all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "Agreeing.h"
#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/Sweep.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/FrequencyResponse.h"
#include "core/IntegrationRun.h"
#include "core/LinearLoops.h"
#include "core/LoopTransfer.h"
#include "core/TransientFigures.h"
#include "tests/support/EliminationMargins.h"

namespace keldan {
namespace {

using bench::Agreeing;

DriveState TunedStartup(float IntParam) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    Agreeing talk;
    if (TuneRegulators(s, s, working.Choice, talk) != 1) std::abort();
    s.integration.IntParam = IntParam;
    return s;
}

// The start-up study with a position loop, an elastic load and both limiters, which start
// pinned: every figure the recorder keeps, the limiters' time included, moves in this run.
DriveState LimitedElastic(float IntParam) {
    DriveState s = TunedStartup(IntParam);
    s.config.PosLoopOn = 1;
    s.config.ElasticLoadOn = 1;
    s.config.SpeedLimitOn = 1;
    s.config.CurLimitOn = 1;
    s.regs.Kpp = 5.0f;
    s.regs.InvTp = 4.0f;
    s.integration.IntTime = 0.2f;
    return s;
}

// The run of a study at 30 steps per Ty (the start-up study's has 3714 steps), watched by
// `Observer`.
template <class Observer>
void ObservedRun(benchmark::State& state, IntegrationMethod method, bool limitedElastic = false) {
    const DriveState s = limitedElastic ? LimitedElastic(30) : TunedStartup(30);
    StepPlan plan;
    if (PlanSteps(s, method, plan) != PlanRefusal::None) std::abort();
    ResultTable table{};
    for (auto _ : state) {
        Observer observer;
        if constexpr (std::is_same_v<Observer, TransientRecorder>) observer.prepare(s, plan);
        if (!IntegrateRowsObserved(s, method, plan, table, nullptr, observer).completed)
            std::abort();
        if constexpr (std::is_same_v<Observer, TransientRecorder>) {
            const TransientFigures f = observer.figures();
            benchmark::DoNotOptimize(f);
        }
        benchmark::DoNotOptimize(table);
    }
    state.counters["steps"] = double(plan.steps);
}

// On a shared machine the fastest repetition is the one least disturbed by others: the
// observer's cost is read from the ratio of the fastest ones, beside the medians.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void BM_Run_Trapezoid_Unobserved(benchmark::State& s) {
    ObservedRun<NoStepObserver>(s, IntegrationMethod::Trapezoid);
}
void BM_Run_Trapezoid_Figures(benchmark::State& s) {
    ObservedRun<TransientRecorder>(s, IntegrationMethod::Trapezoid);
}
void BM_Run_RungeKutta4_Unobserved(benchmark::State& s) {
    ObservedRun<NoStepObserver>(s, IntegrationMethod::RungeKutta4);
}
void BM_Run_RungeKutta4_Figures(benchmark::State& s) {
    ObservedRun<TransientRecorder>(s, IntegrationMethod::RungeKutta4);
}
void BM_Run_LimitedElastic_Trapezoid_Unobserved(benchmark::State& s) {
    ObservedRun<NoStepObserver>(s, IntegrationMethod::Trapezoid, true);
}
void BM_Run_LimitedElastic_Trapezoid_Figures(benchmark::State& s) {
    ObservedRun<TransientRecorder>(s, IntegrationMethod::Trapezoid, true);
}
void BM_Run_LimitedElastic_RungeKutta4_Unobserved(benchmark::State& s) {
    ObservedRun<NoStepObserver>(s, IntegrationMethod::RungeKutta4, true);
}
void BM_Run_LimitedElastic_RungeKutta4_Figures(benchmark::State& s) {
    ObservedRun<TransientRecorder>(s, IntegrationMethod::RungeKutta4, true);
}
BENCHMARK(BM_Run_Trapezoid_Unobserved)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Run_Trapezoid_Figures)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Run_RungeKutta4_Unobserved)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Run_RungeKutta4_Figures)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Run_LimitedElastic_Trapezoid_Unobserved)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Run_LimitedElastic_Trapezoid_Figures)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Run_LimitedElastic_RungeKutta4_Unobserved)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Run_LimitedElastic_RungeKutta4_Figures)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

// The speed loop's open-loop gain of the start-up drive at 1000 frequencies.
void BM_LoopResponse_1000Frequencies(benchmark::State& state) {
    const DriveState s = TunedStartup(3);
    const std::vector<double> grid = FrequencyGrid(s, 1000);
    const LinearSystem open = LinearLoop(s, Loop::Speed, LoopView::Open);
    for (auto _ : state) {
        for (double w : grid) {
            std::complex<double> g = Response(open, w);
            benchmark::DoNotOptimize(g);
        }
    }
    state.counters["states"] = open.n;
}
BENCHMARK(BM_LoopResponse_1000Frequencies)->Unit(benchmark::kMicrosecond);

// Every loop of the start-up drive with a position loop and an elastic load: responses on the
// batch's 400 frequencies and all the margins.
void BM_AnalyseLoops_PositionElastic(benchmark::State& state) {
    DriveState s = TunedStartup(3);
    s.config.PosLoopOn = true;
    s.config.ElasticLoadOn = true;
    s.regs.Kpp = 1.0f;
    const std::vector<double> grid = FrequencyGrid(s, 400);
    for (auto _ : state) {
        std::vector<LoopResponse> loops = AnalyseLoops(s, grid);
        benchmark::DoNotOptimize(loops);
    }
}
BENCHMARK(BM_AnalyseLoops_PositionElastic)->Unit(benchmark::kMicrosecond);

// ---- A sweep point's frequency analysis: the straightforward path against the reduced one ----

// The studies of a sweep point: the start-up drive, and it with a position loop around an
// elastic load (9 states in the speed loop's closed view).
DriveState SweepPointStudy(bool positionElastic) {
    DriveState s = TunedStartup(3);
    if (positionElastic) {
        s.config.PosLoopOn = true;
        s.config.ElasticLoadOn = true;
        s.regs.Kpp = 1.0f;
    }
    return s;
}

// Every loop as the analysis stood before: each frequency of the grid by a fresh dense complex
// elimination on the model, the margins by 50 bisections between grid points and a 50-step
// golden section for the peak; the closed loops' static gains, constants of the study, are
// given.
std::vector<LoopResponse> AnalyseByElimination(const DriveState& s, const std::vector<double>& grid,
                                               const std::vector<double>& staticGains) {
    std::vector<LoopResponse> out;
    std::size_t k = 0;
    for (Loop loop : {Loop::Current, Loop::Speed, Loop::Position}) {
        if (!LoopPresent(s.config, loop)) continue;
        LoopResponse r;
        r.loop = loop;
        r.linear = LoopIsLinear(s.config, loop);
        if (r.linear) {
            const LinearSystem open = LinearLoop(s, loop, LoopView::Open);
            const LinearSystem closed = LinearLoop(s, loop, LoopView::Closed);
            r.margins = testing::MarginsByElimination(open, closed, grid, staticGains[k], &r);
        }
        ++k;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<double> StaticGains(const std::vector<LoopResponse>& loops) {
    std::vector<double> gains;
    for (const LoopResponse& r : loops) gains.push_back(r.margins.staticGain);
    return gains;
}

// The two paths' figures agree, or the benchmark has nothing to compare.
void CheckAgreement(const std::vector<LoopResponse>& reduced,
                    const std::vector<LoopResponse>& direct) {
    auto agree = [](double a, double b, double relative) {
        return (std::isnan(a) && std::isnan(b)) || a == b ||
               std::fabs(a - b) <= relative * std::fabs(b);
    };
    for (std::size_t i = 0; i < reduced.size(); ++i) {
        const LoopMargins &m = reduced[i].margins, &e = direct[i].margins;
        // The golden section finds a flat peak's frequency only to about 1e-4 (see the tests).
        const bool same = agree(m.crossover, e.crossover, 1e-9) &&
                          agree(m.phaseMarginDeg, e.phaseMarginDeg, 1e-9) &&
                          agree(m.phaseCrossover, e.phaseCrossover, 1e-9) &&
                          agree(m.gainMarginDb, e.gainMarginDb, 1e-9) &&
                          agree(m.bandwidth, e.bandwidth, 1e-9) && agree(m.Mr, e.Mr, 1e-9) &&
                          agree(m.MrFrequency, e.MrFrequency, 1e-4);
        if (!same) {
            std::fprintf(stderr, "%s: the two paths' figures differ\n", LoopName(reduced[i].loop));
            std::abort();
        }
    }
}

void SweepPointAnalysis(benchmark::State& state, bool reduced, bool positionElastic) {
    const DriveState s = SweepPointStudy(positionElastic);
    const std::vector<double> grid = FrequencyGrid(s, batch::kBatchGridPoints);
    const std::vector<LoopResponse> now = AnalyseLoops(s, grid);
    const std::vector<double> gains = StaticGains(now);
    CheckAgreement(now, AnalyseByElimination(s, grid, gains));
    for (auto _ : state) {
        std::vector<LoopResponse> loops =
            reduced ? AnalyseLoops(s, grid) : AnalyseByElimination(s, grid, gains);
        benchmark::DoNotOptimize(loops);
    }
}
void BM_SweepPointAnalysis_Startup_Elimination(benchmark::State& s) {
    SweepPointAnalysis(s, false, false);
}
void BM_SweepPointAnalysis_Startup_Reduced(benchmark::State& s) {
    SweepPointAnalysis(s, true, false);
}
void BM_SweepPointAnalysis_PositionElastic_Elimination(benchmark::State& s) {
    SweepPointAnalysis(s, false, true);
}
void BM_SweepPointAnalysis_PositionElastic_Reduced(benchmark::State& s) {
    SweepPointAnalysis(s, true, true);
}
BENCHMARK(BM_SweepPointAnalysis_Startup_Elimination)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SweepPointAnalysis_Startup_Reduced)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SweepPointAnalysis_PositionElastic_Elimination)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SweepPointAnalysis_PositionElastic_Reduced)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

// One frequency of the speed loop's open view: the dense elimination against the reduced form.
void BM_OneFrequency(benchmark::State& state, bool reduced) {
    const DriveState s = SweepPointStudy(true);
    const LinearSystem open = LinearLoop(s, Loop::Speed, LoopView::Open);
    const LoopTransfer g = TransferOf(open);
    double w = 700;
    for (auto _ : state) {
        std::complex<double> r = reduced ? Response(g, w) : Response(open, w);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(w);
    }
    state.counters["states"] = open.n;
}
void BM_OneFrequency_Elimination(benchmark::State& s) {
    BM_OneFrequency(s, false);
}
void BM_OneFrequency_Reduced(benchmark::State& s) {
    BM_OneFrequency(s, true);
}
BENCHMARK(BM_OneFrequency_Elimination)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_OneFrequency_Reduced)->Unit(benchmark::kNanosecond);

// 10 000 points of Jn through the whole start-up study, tuning and analysis included, on the
// given number of threads (0: one per core).
void BM_Sweep_10000Points(benchmark::State& state) {
    const std::string text = R"({"setup": {"CurLoopOn": 1, "ExtTorqueOn": 1,
        "CurRegKind": "PI", "SpeedRegKind": "PI", "SpeedTuneKind": 1}})";
    std::string error;
    const batch::Study study = batch::ParseStudy(text, error).value();
    const auto axis = batch::ParseSweepAxis("Jn=0.01:0.2:10000", error).value();
    const int threads =
        state.range(0) == 0 ? batch::DefaultSweepThreads() : static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::string csv = batch::SweepCsv(study, {axis}, threads);
        benchmark::DoNotOptimize(csv);
    }
    state.counters["threads"] = threads;
    state.counters["studies_per_s"] = benchmark::Counter(
        double(axis.values.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Sweep_10000Points)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace keldan
