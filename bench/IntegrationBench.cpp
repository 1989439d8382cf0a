// Cost of integration runs, for two studies: the start-up study (6 states, no limiting) and a
// position loop with an elastic load and both limiters (11 states). Beside each run of ours:
//   - Boost.Odeint's runge_kutta4 over the same steps on the same right-hand side, limiter
//     writes included, its rows compared with ours in the set-up;
//   - a hand-fused loop of the same equations (FusedFloor.h), the floor of what the rows cost,
//     checked in the set-up to give our rows bit for bit;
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
#include <functional>
#include <string>

#include "FusedFloor.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "core/DriveModel.h"
#include "core/IntegrationRun.h"
#include "core/ModelShape.h"

#ifndef KELDAN_BUILD_TYPE
#define KELDAN_BUILD_TYPE "unknown"
#endif

namespace keldan {
namespace {

// Answers the tuning's question with Yes and its messages with OK.
class Agreeing : public Conversation {
  public:
    bool ask(std::string_view, std::string_view) override { return true; }
    void tell(std::string_view, std::string_view) override {}
    void warn(std::string_view, std::string_view) override { std::abort(); }
    bool fill(Form&) override { return true; }
    bool setup(SetupDialog&) override { return true; }
};

DriveState TunedStartup() {
    DriveState s = MakeStartupState();
    ApplySetupDefaultsIfPending(s);
    Agreeing talk;
    if (TuneRegulators(s, talk) != 1) std::abort();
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
}

// ---- The hand-fused floor --------------------------------------------------------------------

template <class Drive>
void RunFused(const DriveState& s, IntegrationMethod method, const StepPlan& plan,
              ResultTable& table) {
    DriveModel model;
    InitModel(s, model);
    const fused::Constants c = fused::MakeConstants(s, model);
    const fused::State x = fused::FromVector(model.ModelState);
    if (method == IntegrationMethod::RungeKutta4)
        Drive::rungeKutta4(c, x, plan, table);
    else
        Drive::trapezoid(c, x, plan, table);
}

void Fused(const DriveState& s, IntegrationMethod method, const StepPlan& plan,
           ResultTable& table) {
    if (s.config.PosLoopOn)
        RunFused<fused::Drive<true, true, true, true>>(s, method, plan, table);
    else
        RunFused<fused::Drive<false, false, false, false>>(s, method, plan, table);
}

bool SameBits(const ResultTable& a, const ResultTable& b) {
    for (int r = 0; r < kResultRows; ++r)
        for (int c = 0; c < kResultColumns; ++c)
            if (std::bit_cast<std::uint32_t>(a[r].column(c)) !=
                std::bit_cast<std::uint32_t>(b[r].column(c)))
                return false;
    return true;
}

void Floor(benchmark::State& state, Study study, IntegrationMethod method) {
    const DriveState s = MakeStudy(study);
    const StepPlan plan = Plan(s, method);
    ResultTable table{};
    Fused(s, method, plan, table);
    if (!SameBits(table, OurRows(s, method))) {
        state.SkipWithError("the fused loop's rows differ from the run's");
        return;
    }
    for (auto _ : state) {
        Fused(s, method, plan, table);
        benchmark::DoNotOptimize(table);
        benchmark::ClobberMemory();
    }
    Count(state, plan.steps, EvaluationsPerStep(method));
}

// ---- Boost.Odeint's runge_kutta4 -------------------------------------------------------------

// Odeint's state holds only the components the configuration integrates, as ours does. The
// right-hand side is the run's own evaluation; its limiter writes go back into the state it is
// given, so the first evaluation of a step pins the step's base state as in our schemes.
template <class Shape>
struct OdeintDrive {
    static constexpr int N = Shape::N;
    using Vector = std::array<float, N>;

    rates::RateConstants constants;
    float Mapp = 0;

    void operator()(const Vector& x, Vector& dxdt, float) {
        StateVector X{}, R{};
        for (int i = 0; i < N; ++i) X[i] = x[i];
        rates::EvaluateRates<Shape>(constants, Mapp, X, R);
        Vector& written = const_cast<Vector&>(x);  // always one of the stepper's own states
        for (int i = 0; i < N; ++i) written[i] = X[i];
        for (int i = 0; i < N; ++i) dxdt[i] = R[i];
    }
};

// The run's row loop around Odeint's step: the same float time, rows and torque step.
template <class Shape>
void RunOdeint(const DriveState& s, const StepPlan& plan, ResultTable& table) {
    using Drive = OdeintDrive<Shape>;
    DriveModel model;
    InitModel(s, model);
    Drive drive{rates::MakeRateConstants(s.params, model)};
    typename Drive::Vector x;
    for (int i = 0; i < Drive::N; ++i) x[i] = model.ModelState[i];
    boost::numeric::odeint::runge_kutta4<typename Drive::Vector, float, typename Drive::Vector,
                                         float>
        stepper;
    float t = -plan.h, NextRowTime = 0;
    for (int row = 0; row < kResultRows; ++row) {
        drive.Mapp = row <= 50 ? 0.0f : s.params.Mv;
        StateVector base{};
        do {
            for (int i = 0; i < Drive::N; ++i) base[i] = x[i];
            stepper.do_step(std::ref(drive), x, t, plan.h);
            t = t + plan.halfStep;
            t = t + plan.halfStep;
        } while (t < NextRowTime);
        detail::StoreRow(s, base, t, table[row]);
        NextRowTime = NextRowTime + plan.RowStep;
    }
}

void Odeint(const DriveState& s, const StepPlan& plan, ResultTable& table) {
    WithModelShape(s.config, [&](auto shape) { RunOdeint<decltype(shape)>(s, plan, table); });
}

// Odeint's own float arithmetic rounds differently from ours (and its rows show a limited
// output before the step pins it), so its rows agree with ours to this share of each column's
// largest magnitude.
constexpr double kOdeintAgreement = 1e-3;

bool Agree(const ResultTable& a, const ResultTable& b, std::string& why) {
    for (int c = 0; c < kResultColumns; ++c) {
        double scale = 0;
        for (const ResultRow& row : b) scale = std::max(scale, std::fabs(double(row.column(c))));
        for (int r = 0; r < kResultRows; ++r) {
            const double d = std::fabs(double(a[r].column(c)) - b[r].column(c));
            if (!(d <= kOdeintAgreement * scale)) {
                why = "Odeint's rows differ from the run's: row " + std::to_string(r) +
                      ", column " + std::to_string(c);
                return false;
            }
        }
    }
    return true;
}

void OdeintRungeKutta4(benchmark::State& state, Study study) {
    const DriveState s = MakeStudy(study);
    const StepPlan plan = Plan(s, IntegrationMethod::RungeKutta4);
    ResultTable table{};
    Odeint(s, plan, table);
    std::string why;
    if (!Agree(table, OurRows(s, IntegrationMethod::RungeKutta4), why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        Odeint(s, plan, table);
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
void BM_Startup_OdeintRungeKutta4(benchmark::State& s) {
    OdeintRungeKutta4(s, Study::Startup);
}
void BM_Startup_FusedTrapezoid(benchmark::State& s) {
    Floor(s, Study::Startup, kTrapezoid);
}
void BM_Startup_FusedRungeKutta4(benchmark::State& s) {
    Floor(s, Study::Startup, kRungeKutta4);
}
void BM_LimitedElastic_Trapezoid(benchmark::State& s) {
    Ours(s, Study::LimitedElastic, kTrapezoid, 1);
}
void BM_LimitedElastic_RungeKutta4(benchmark::State& s) {
    Ours(s, Study::LimitedElastic, kRungeKutta4, 1);
}
void BM_LimitedElastic_OdeintRungeKutta4(benchmark::State& s) {
    OdeintRungeKutta4(s, Study::LimitedElastic);
}
void BM_LimitedElastic_FusedTrapezoid(benchmark::State& s) {
    Floor(s, Study::LimitedElastic, kTrapezoid);
}
void BM_LimitedElastic_FusedRungeKutta4(benchmark::State& s) {
    Floor(s, Study::LimitedElastic, kRungeKutta4);
}
BENCHMARK(BM_Startup_Trapezoid);
BENCHMARK(BM_Startup_RungeKutta4);
BENCHMARK(BM_Startup_OdeintRungeKutta4);
BENCHMARK(BM_Startup_FusedTrapezoid);
BENCHMARK(BM_Startup_FusedRungeKutta4);
BENCHMARK(BM_LimitedElastic_Trapezoid);
BENCHMARK(BM_LimitedElastic_RungeKutta4);
BENCHMARK(BM_LimitedElastic_OdeintRungeKutta4);
BENCHMARK(BM_LimitedElastic_FusedTrapezoid);
BENCHMARK(BM_LimitedElastic_FusedRungeKutta4);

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
