// Cost of integration runs, for two studies: the start-up study (6 states, no limiting) and a
// position loop with an elastic load and both limiters (11 states). Beside each run of ours:
//   - Boost.Odeint's runge_kutta4 over the same steps on the same right-hand side, limiter
//     writes included, its rows compared with ours in the set-up. It is called directly on its
//     own state arrays (the run's 11-float state; OdeintDirect), and, for comparison, through
//     an adapter that copies the integrated components in and out of a zero-filled state at
//     every evaluation (OdeintAdapter): the adapter's copies cost Odeint about as much again;
//   - for the start-up study, the latency floor of a step (LatencyFloor.h): the chain of
//     dependent additions, multiplications and float roundings one step cannot do without,
//     priced by the latencies of addsd, mulsd and a cvtsd2ss+cvtss2sd pair measured on this
//     machine in the same run; "vs_floor" is the run's time per step over that floor;
//   - the cost per step as the integration time grows x10, x100, x1000.
// A benchmark whose referee disagrees with our run is reported as an error, not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <boost/numeric/odeint/stepper/runge_kutta4.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "Agreeing.h"
#include "LatencyFloor.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/DriveModel.h"
#include "core/IntegrationRun.h"
#include "core/ModelShape.h"
#include "core/PreparedRun.h"

#ifndef KELDAN_BUILD_TYPE
#define KELDAN_BUILD_TYPE "unknown"
#endif

namespace keldan {
namespace {

using bench::Agreeing;

DriveState TunedStartup() {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    Agreeing talk;
    if (TuneRegulators(s, s, working.Choice, talk) != 1) std::abort();
    return s;
}

enum class Study { Startup, LimitedElastic };

// The start-up study: start-up data and configuration, tuned; rigid load, no position loop.
// The limited elastic study adds a position loop (its speed reference pinned at the speed limit
// at first), an elastic load and current limiting (pinned at the start too).
DriveState MakeStudy(Study study, float intTimeFactor = 1.0f) {
    DriveState s = TunedStartup();
    if (study == Study::LimitedElastic) {
        s.config.PosLoopOn = 1;
        s.config.ElasticLoadOn = 1;
        s.config.SpeedLimitOn = 1;
        s.config.CurLimitOn = 1;
        s.regs.Kpp = 5.0f;
        s.regs.InvTp = 4.0f;
        s.integration.IntTime = 0.2f;
    }
    s.integration.IntTime *= intTimeFactor;
    return s;
}

StepPlan Plan(const DriveState& s, IntegrationMethod method) {
    StepPlan plan;
    if (PlanSteps(s, method, plan) != PlanRefusal::None) std::abort();
    return plan;
}

ResultTable OurRows(const DriveState& s, IntegrationMethod method) {
    ResultTable table{};
    if (!IntegrateRows(s, method, Plan(s, method), table, nullptr).completed) std::abort();
    return table;
}

// Seconds per `count` things done in one iteration.
benchmark::Counter Per(double count) {
    return benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Count(benchmark::State& state, long steps, long evaluationsPerStep) {
    state.counters["steps"] = double(steps);
    state.counters["per_step"] = Per(double(steps));
    state.counters["per_evaluation"] = Per(double(steps * evaluationsPerStep));
}

long EvaluationsPerStep(IntegrationMethod method) {
    return method == IntegrationMethod::RungeKutta4 ? 4 : 2;
}

// ---- Our run ---------------------------------------------------------------------------------

void Ours(benchmark::State& state, Study study, IntegrationMethod method, float factor) {
    const DriveState s = MakeStudy(study, factor);
    const StepPlan plan = Plan(s, method);
    ResultTable table{};
    for (auto _ : state) {
        IntegrateRows(s, method, plan, table, nullptr);
        benchmark::DoNotOptimize(table);
        benchmark::ClobberMemory();
    }
    Count(state, plan.steps, EvaluationsPerStep(method));
    if (study == Study::Startup && factor == 1) {
        const floor::StepChain chain = method == IntegrationMethod::RungeKutta4
                                           ? floor::StartupRungeKutta4Chain()
                                           : floor::StartupTrapezoidChain();
        const floor::Latencies& l = floor::MeasuredLatencies();
        const double floorNs = chain.nanoseconds(l);
        state.counters["chain_add"] = chain.add;
        state.counters["chain_mul"] = chain.mul;
        state.counters["chain_round"] = chain.round;
        state.counters["floor_per_step_ns"] = floorNs;
        // Time per step over the floor: the counter's value over the run's time, inverted.
        state.counters["vs_floor"] = benchmark::Counter(
            double(plan.steps) * floorNs * 1e-9,
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.SetLabel("addsd " + std::to_string(l.add) + " ns, mulsd " + std::to_string(l.mul) +
                       " ns, cvt pair " + std::to_string(l.round) + " ns");
    }
}

// ---- Boost.Odeint's runge_kutta4 -------------------------------------------------------------

// Called directly: Odeint's state is the run's own 11-float state, and the right-hand side is the
// run's evaluation on the arrays Odeint gives it. Its limiter writes go into the state it is
// given (always one of the stepper's own states), so the first evaluation of a step pins the
// step's base state as in our schemes. Odeint's arithmetic covers all 11 components, those the
// configuration leaves out included (they stay 0).
template <class Shape>
struct OdeintDirectDrive {
    using Configuration = Shape;
    static constexpr int N = kStateSize;
    using Vector = StateVector;

    ModelCoefficients constants;
    rates::RunSignals feed;

    void operator()(const Vector& x, Vector& dxdt, float) {
        rates::EvaluateRates<Shape, rates::RunArithmetic>(constants, feed, const_cast<Vector&>(x),
                                                          dxdt);
        // The components past the configuration's have no rate of their own.
        for (int i = Shape::N; i < kStateSize; ++i) dxdt[i] = 0;
    }
};

// Through an adapter: Odeint's state holds only the components the configuration integrates,
// copied into a zero-filled state of 11 for each evaluation and back.
template <class Shape>
struct OdeintDrive {
    using Configuration = Shape;
    static constexpr int N = Shape::N;
    using Vector = std::array<float, N>;

    ModelCoefficients constants;
    rates::RunSignals feed;

    void operator()(const Vector& x, Vector& dxdt, float) {
        StateVector X{}, R{};
        for (int i = 0; i < N; ++i) X[i] = x[i];
        rates::EvaluateRates<Shape, rates::RunArithmetic>(constants, feed, X, R);
        Vector& written = const_cast<Vector&>(x);  // always one of the stepper's own states
        for (int i = 0; i < N; ++i) written[i] = X[i];
        for (int i = 0; i < N; ++i) dxdt[i] = R[i];
    }
};

// The run's row loop around Odeint's step: the same float time, rows and torque step.
template <class Drive>
void RunOdeint(const DriveState& s, const StepPlan& plan, ResultTable& table) {
    const DriveModel model = UncheckedModel(s);
    Drive drive{model.coeffs, rates::RunSignals(model.coeffs)};
    typename Drive::Vector x;
    for (int i = 0; i < Drive::N; ++i) x[i] = model.ModelState[i];
    boost::numeric::odeint::runge_kutta4<typename Drive::Vector, float, typename Drive::Vector,
                                         float>
        stepper;
    float t = -plan.h, NextRowTime = 0;
    for (int row = 0; row < kResultRows; ++row) {
        drive.feed.Mapp = row <= 50 ? 0.0f : s.params.Mv;
        StateVector base{};
        do {
            for (int i = 0; i < Drive::N; ++i) base[i] = x[i];
            stepper.do_step(std::ref(drive), x, t, plan.h);
            t = t + plan.halfStep;
            t = t + plan.halfStep;
        } while (t < NextRowTime);
        // The row holds the step's base state as its first evaluation pinned it (our schemes
        // store it so): the same evaluation once more, only for the row.
        StateVector rates{};
        rates::EvaluateRates<typename Drive::Configuration, rates::RunArithmetic>(
            drive.constants, drive.feed, base, rates);
        detail::StoreRow(s, base, t, table[row]);
        NextRowTime = NextRowTime + plan.RowStep;
    }
}

enum class OdeintCall { Direct, Adapter };

void Odeint(const DriveState& s, OdeintCall call, const StepPlan& plan, ResultTable& table) {
    WithModelShape(s.config, [&](auto shape) {
        using Shape = decltype(shape);
        if (call == OdeintCall::Direct)
            RunOdeint<OdeintDirectDrive<Shape>>(s, plan, table);
        else
            RunOdeint<OdeintDrive<Shape>>(s, plan, table);
    });
}

// Odeint's own arithmetic rounds differently from ours, so its rows agree with ours to a share
// of each column's largest magnitude: what they really agree to, with a margin of 2 %. The
// start-up study agrees to 6.19e-7; the limited elastic one to 2.048e-5, the difference
// largest in the current reference Urt, the output the current limiter pins (the same figures
// in both builds: neither contracts to FMA). Two causes, told apart by running Odeint with
// double coefficients and time (runge_kutta4<..., double, ..., double>), whose stage sums are
// then widened and rounded once as ours are: the difference falls to 4.39e-7 and 1.48e-5. The
// rest is the scheme's own form: Odeint adds h/6 k1 + h/3 k2 + h/3 k3 + h/6 k4, we weigh
// k1 + 2 k2 + 2 k3 + k4 by the program's constant 0.1666667 (not 1/6), which no arithmetic
// of Odeint's reproduces. The 2e-5 a float Odeint was expected to meet is not its level.
double OdeintAgreement(Study study) {
    return study == Study::Startup ? 6.3e-7 : 2.09e-5;
}

// The largest difference of the rows, as a share of its column's largest magnitude.
double WorstDifference(const ResultTable& a, const ResultTable& b, int& row, int& column) {
    double worst = 0;
    for (int c = 0; c < kResultColumns; ++c) {
        double scale = 0;
        for (const ResultRow& r : b) scale = std::max(scale, std::fabs(double(r.column(c))));
        for (int r = 0; r < kResultRows; ++r) {
            const double d = std::fabs(double(a[r].column(c)) - b[r].column(c));
            const double share = scale > 0 ? d / scale : d;
            if (!(share <= worst)) {
                worst = share;
                row = r;
                column = c;
            }
        }
    }
    return worst;
}

bool Agree(const ResultTable& a, const ResultTable& b, double agreement, std::string& why) {
    int row = 0, column = 0;
    const double worst = WorstDifference(a, b, row, column);
    if (worst <= agreement) return true;
    why = "Odeint's rows differ from the run's: row " + std::to_string(row) + ", column " +
          std::to_string(column) + ", by " + std::to_string(worst) +
          " of the column's largest value";
    return false;
}

void OdeintRungeKutta4(benchmark::State& state, Study study, OdeintCall call) {
    const DriveState s = MakeStudy(study);
    const StepPlan plan = Plan(s, IntegrationMethod::RungeKutta4);
    ResultTable table{};
    Odeint(s, call, plan, table);
    std::string why;
    const ResultTable ours = OurRows(s, IntegrationMethod::RungeKutta4);
    if (!Agree(table, ours, OdeintAgreement(study), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    int row = 0, column = 0;
    state.counters["worst_difference"] = WorstDifference(table, ours, row, column);
    for (auto _ : state) {
        Odeint(s, call, plan, table);
        benchmark::DoNotOptimize(table);
        benchmark::ClobberMemory();
    }
    Count(state, plan.steps, 4);
}

// ---- The benchmarks --------------------------------------------------------------------------

constexpr auto kTrapezoid = IntegrationMethod::Trapezoid;
constexpr auto kRungeKutta4 = IntegrationMethod::RungeKutta4;

void BM_Startup_Trapezoid(benchmark::State& s) {
    Ours(s, Study::Startup, kTrapezoid, 1);
}
void BM_Startup_RungeKutta4(benchmark::State& s) {
    Ours(s, Study::Startup, kRungeKutta4, 1);
}
void BM_Startup_OdeintDirectRungeKutta4(benchmark::State& s) {
    OdeintRungeKutta4(s, Study::Startup, OdeintCall::Direct);
}
void BM_Startup_OdeintAdapterRungeKutta4(benchmark::State& s) {
    OdeintRungeKutta4(s, Study::Startup, OdeintCall::Adapter);
}
void BM_LimitedElastic_Trapezoid(benchmark::State& s) {
    Ours(s, Study::LimitedElastic, kTrapezoid, 1);
}
void BM_LimitedElastic_RungeKutta4(benchmark::State& s) {
    Ours(s, Study::LimitedElastic, kRungeKutta4, 1);
}
void BM_LimitedElastic_OdeintDirectRungeKutta4(benchmark::State& s) {
    OdeintRungeKutta4(s, Study::LimitedElastic, OdeintCall::Direct);
}
void BM_LimitedElastic_OdeintAdapterRungeKutta4(benchmark::State& s) {
    OdeintRungeKutta4(s, Study::LimitedElastic, OdeintCall::Adapter);
}
BENCHMARK(BM_Startup_Trapezoid);
BENCHMARK(BM_Startup_RungeKutta4);
BENCHMARK(BM_Startup_OdeintDirectRungeKutta4);
BENCHMARK(BM_Startup_OdeintAdapterRungeKutta4);
BENCHMARK(BM_LimitedElastic_Trapezoid);
BENCHMARK(BM_LimitedElastic_RungeKutta4);
BENCHMARK(BM_LimitedElastic_OdeintDirectRungeKutta4);
BENCHMARK(BM_LimitedElastic_OdeintAdapterRungeKutta4);

// IntTime x1, x10, x100, x1000: the cost per step should not change.
void BM_Scaling_Startup_Trapezoid(benchmark::State& s) {
    Ours(s, Study::Startup, kTrapezoid, float(s.range(0)));
}
void BM_Scaling_Startup_RungeKutta4(benchmark::State& s) {
    Ours(s, Study::Startup, kRungeKutta4, float(s.range(0)));
}
void BM_Scaling_LimitedElastic_RungeKutta4(benchmark::State& s) {
    Ours(s, Study::LimitedElastic, kRungeKutta4, float(s.range(0)));
}
BENCHMARK(BM_Scaling_Startup_Trapezoid)->RangeMultiplier(10)->Range(1, 1000);
BENCHMARK(BM_Scaling_Startup_RungeKutta4)->RangeMultiplier(10)->Range(1, 1000);
BENCHMARK(BM_Scaling_LimitedElastic_RungeKutta4)->RangeMultiplier(10)->Range(1, 1000);

// Two runs of one study that differ in the load's inertia, as two neighbouring points of a sweep
// do: one after the other (Alone), or stepped together (Together). The set-up checks that the
// runs together give each run's rows bit for bit.
PreparedRun Prepared(Study study, IntegrationMethod method, float Jn) {
    PreparedRun run{.state = MakeStudy(study)};
    run.state.params.Jn = Jn;
    run.method = method;
    run.model = UncheckedModel(run.state);
    run.plan = Plan(run.state, method);
    return run;
}

void TwoRuns(benchmark::State& state, Study study, IntegrationMethod method, bool together) {
    const float Jn = MakeStudy(study).params.Jn;
    PreparedRun a = Prepared(study, method, Jn), b = Prepared(study, method, Jn * 1.5f);
    const ResultTable aloneA = OurRows(a.state, method), aloneB = OurRows(b.state, method);
    IntegratePreparedPair(a, b);
    if (!a.outcome.completed || !b.outcome.completed ||
        std::memcmp(&a.table, &aloneA, sizeof a.table) != 0 ||
        std::memcmp(&b.table, &aloneB, sizeof b.table) != 0) {
        state.SkipWithError("the runs together differ from the runs alone");
        return;
    }
    for (auto _ : state) {
        if (together) {
            IntegratePreparedPair(a, b);
        } else {
            IntegratePrepared(a);
            IntegratePrepared(b);
        }
        benchmark::DoNotOptimize(a.table);
        benchmark::DoNotOptimize(b.table);
        benchmark::ClobberMemory();
    }
    Count(state, a.plan.steps + b.plan.steps, EvaluationsPerStep(method));
}

void BM_TwoRuns_Startup_RungeKutta4_Alone(benchmark::State& s) {
    TwoRuns(s, Study::Startup, kRungeKutta4, false);
}
void BM_TwoRuns_Startup_RungeKutta4_Together(benchmark::State& s) {
    TwoRuns(s, Study::Startup, kRungeKutta4, true);
}
void BM_TwoRuns_LimitedElastic_RungeKutta4_Alone(benchmark::State& s) {
    TwoRuns(s, Study::LimitedElastic, kRungeKutta4, false);
}
void BM_TwoRuns_LimitedElastic_RungeKutta4_Together(benchmark::State& s) {
    TwoRuns(s, Study::LimitedElastic, kRungeKutta4, true);
}
void BM_TwoRuns_LimitedElastic_Trapezoid_Alone(benchmark::State& s) {
    TwoRuns(s, Study::LimitedElastic, kTrapezoid, false);
}
void BM_TwoRuns_LimitedElastic_Trapezoid_Together(benchmark::State& s) {
    TwoRuns(s, Study::LimitedElastic, kTrapezoid, true);
}
BENCHMARK(BM_TwoRuns_Startup_RungeKutta4_Alone);
BENCHMARK(BM_TwoRuns_Startup_RungeKutta4_Together);
BENCHMARK(BM_TwoRuns_LimitedElastic_RungeKutta4_Alone);
BENCHMARK(BM_TwoRuns_LimitedElastic_RungeKutta4_Together);
BENCHMARK(BM_TwoRuns_LimitedElastic_Trapezoid_Alone);
BENCHMARK(BM_TwoRuns_LimitedElastic_Trapezoid_Together);

}  // namespace
}  // namespace keldan

int main(int argc, char** argv) {
    benchmark::AddCustomContext("build_type", KELDAN_BUILD_TYPE);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
