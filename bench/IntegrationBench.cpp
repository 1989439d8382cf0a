// Cost of integration runs: the start-up study with each scheme, the same right-hand side
// stepped by Boost.Odeint's runge_kutta4 as the baseline, and the cost per step as the
// integration time grows.
#include <benchmark/benchmark.h>

#include <array>
#include <boost/numeric/odeint/stepper/runge_kutta4.hpp>
#include <cstdlib>

#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "core/DriveModel.h"
#include "core/IntegrationRun.h"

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

// The start-up study: start-up data and configuration, tuned; rigid load, no position loop.
DriveState StartupStudy(float intTimeFactor = 1.0f) {
    DriveState s = MakeStartupState();
    ApplySetupDefaultsIfPending(s);
    Agreeing talk;
    if (TuneRegulators(s, talk) != 1) std::abort();
    s.integration.IntTime *= intTimeFactor;
    return s;
}

StepPlan Plan(const DriveState& s, IntegrationMethod method) {
    StepPlan plan;
    if (PlanSteps(s, method, plan) != PlanRefusal::None) std::abort();
    return plan;
}

// Seconds per `count` things done in one iteration.
benchmark::Counter Per(double count) {
    return benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Run(benchmark::State& state, IntegrationMethod method, float intTimeFactor) {
    const DriveState s = StartupStudy(intTimeFactor);
    const StepPlan plan = Plan(s, method);
    ResultTable table{};
    RunOutcome out;
    for (auto _ : state) {
        out = IntegrateRows(s, method, plan, table, nullptr);
        benchmark::DoNotOptimize(table);
    }
    state.counters["steps"] = double(out.steps);
    state.counters["per_step"] = Per(double(out.steps));
    state.counters["per_evaluation"] = Per(double(out.evaluations));
}

void BM_StartupStudy_Trapezoid(benchmark::State& state) {
    Run(state, IntegrationMethod::Trapezoid, 1.0f);
}
void BM_StartupStudy_RungeKutta4(benchmark::State& state) {
    Run(state, IntegrationMethod::RungeKutta4, 1.0f);
}

// The baseline: the same model evaluation behind Odeint's classical RK4 over the same steps.
// Its state holds only the components the configuration integrates, as ours does.
void BM_StartupStudy_OdeintRungeKutta4(benchmark::State& state) {
    constexpr int kCount = kRigidSpeedLoopCount;
    using Vector = std::array<float, kCount>;
    const DriveState s = StartupStudy();
    const StepPlan plan = Plan(s, IntegrationMethod::RungeKutta4);
    DriveModel model;
    InitModel(s, model);
    if (model.StateCount != kCount) std::abort();
    const DriveModel start = model;
    float Mapp = 0;
    auto rhs = [&](const Vector& x, Vector& dxdt, float) {
        for (int i = 0; i < kCount; ++i) model.ModelState[i] = x[i];
        ModelDerivatives(s, model, Mapp);
        for (int i = 0; i < kCount; ++i) dxdt[i] = model.ModelRates[i];
    };
    boost::numeric::odeint::runge_kutta4<Vector, float, Vector, float> stepper;
    const long torqueStep = plan.steps / 2;  // the load torque half-way, as in the run
    for (auto _ : state) {
        model = start;
        Vector x;
        for (int i = 0; i < kCount; ++i) x[i] = start.ModelState[i];
        float t = 0;
        for (long k = 0; k < plan.steps; ++k) {
            Mapp = k > torqueStep ? s.params.Mv : 0.0f;
            stepper.do_step(rhs, x, t, plan.h);
            t += plan.h;
        }
        benchmark::DoNotOptimize(x);
    }
    state.counters["steps"] = double(plan.steps);
    state.counters["per_step"] = Per(double(plan.steps));
    state.counters["per_evaluation"] = Per(4.0 * plan.steps);
}

BENCHMARK(BM_StartupStudy_Trapezoid);
BENCHMARK(BM_StartupStudy_RungeKutta4);
BENCHMARK(BM_StartupStudy_OdeintRungeKutta4);

// IntTime x1, x10, x100, x1000: the cost per step should not change.
void BM_Scaling_Trapezoid(benchmark::State& state) {
    Run(state, IntegrationMethod::Trapezoid, float(state.range(0)));
}
void BM_Scaling_RungeKutta4(benchmark::State& state) {
    Run(state, IntegrationMethod::RungeKutta4, float(state.range(0)));
}
BENCHMARK(BM_Scaling_Trapezoid)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scaling_RungeKutta4)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keldan

BENCHMARK_MAIN();
