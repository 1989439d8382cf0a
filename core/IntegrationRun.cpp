#include "core/IntegrationRun.h"

#include <cmath>
#include <string>

namespace keldan {
namespace {

inline float f(double v) {
    return static_cast<float>(v);
}

constexpr int kRowsPerRun = kResultRows;
// The external torque is switched on for every step after this row, about half-way through.
constexpr int kLastUnloadedRow = 50;
// Rows are due every IntTime/100.
constexpr double kRowsPerIntTime = 100.0;
// A float sum of steps grows at most twice as fast as the nominal time (each addition rounds
// up by at most half a unit of the last place), so a nominal count above this bound can never
// come in under kMaxRunSteps and needs no replay.
constexpr double kNominalStepBound = 4.0 * kMaxRunSteps;

float StepLength(const DriveState& s) {
    if (UsesRelayCurrentModel(s.config))
        return f(1.0 / (double(s.design.Wcs) * s.integration.IntParam));
    return f(double(s.params.Ty) / s.integration.IntParam);
}

// One scheme's step, as the run loop calls it.
struct TrapezoidScheme {
    template <class Evaluate>
    static void step(Evaluate& evaluate, DriveModel& m, const StepPlan& plan, float& t,
                     SchemeStorage& s) {
        TrapezoidStep(evaluate, m.ModelState, m.ModelRates, m.StateCount, plan.h, t, s);
    }
    static float advance(float t, const StepPlan& plan) { return t + plan.h; }
    static constexpr long kEvaluations = 2;
};

struct RungeKutta4Scheme {
    template <class Evaluate>
    static void step(Evaluate& evaluate, DriveModel& m, const StepPlan& plan, float& t,
                     SchemeStorage& s) {
        RungeKutta4Step(evaluate, m.ModelState, m.ModelRates, m.StateCount, plan.h, plan.halfStep,
                        t, s);
    }
    static float advance(float t, const StepPlan& plan) {
        t = t + plan.halfStep;
        return t + plan.halfStep;
    }
    static constexpr long kEvaluations = 4;
};

// Replays the run's time alone: the same float additions, the same row loop.
template <class Scheme>
PlanRefusal CountSteps(StepPlan& plan) {
    float t = -plan.h;
    float NextRowTime = 0;
    long steps = 0;
    for (int row = 0; row < kRowsPerRun; ++row) {
        do {
            const float next = Scheme::advance(t, plan);
            if (next == t) return PlanRefusal::TimeStalls;
            t = next;
            if (++steps > kMaxRunSteps) return PlanRefusal::TooManySteps;
        } while (t < NextRowTime);
        NextRowTime = NextRowTime + plan.RowStep;
    }
    plan.steps = steps;
    return PlanRefusal::None;
}

void StoreRow(const DriveState& s, const StateVector& Y, float t, ResultRow& row) {
    const LoopConfig& c = s.config;
    const float Ired = s.params.Ired;
    row.w = Y[sv::w];
    row.Ia = Y[sv::Ia];
    row.Ua = Y[sv::Ua];
    row.Urt = Y[sv::Urt];
    if (c.PosLoopOn != 0) {
        row.Urs = Y[sv::Urs];
        // With a rigid load the shaft angle is shown at the load, through the gear.
        row.phi = c.ElasticLoadOn != 0 ? Y[sv::phi] : f(double(Y[sv::phi]) / Ired);
    }
    if (c.ElasticLoadOn != 0) {
        row.wLoad = f(double(Y[sv::wn]) / Ired);
        row.phiLoad = f(double(Y[sv::phin]) / Ired);
    }
    row.t = t;
}

template <class Scheme>
RunOutcome Integrate(const DriveState& state, const StepPlan& plan, ResultTable& out,
                     RunProgress* progress) {
    RunOutcome outcome;
    DriveModel model;
    InitModel(state, model);
    SchemeStorage storage;
    float Mapp = 0;
    auto evaluate = [&] { ModelDerivatives(state, model, Mapp); };
    const bool reports = progress != nullptr && plan.steps >= kLongRunSteps;

    float t = -plan.h;  // the first step makes it 0 and stores the initial state as row 0
    float NextRowTime = 0;
    for (int RowIndex = 0; RowIndex < kRowsPerRun; ++RowIndex) {
        Mapp = RowIndex <= kLastUnloadedRow ? 0.0f : state.params.Mv;
        do {
            Scheme::step(evaluate, model, plan, t, storage);
            ++outcome.steps;
            if (reports && outcome.steps % kProgressInterval == 0 &&
                !progress->progress(double(outcome.steps) / double(plan.steps))) {
                outcome.evaluations = outcome.steps * Scheme::kEvaluations;
                return outcome;
            }
        } while (t < NextRowTime);
        StoreRow(state, storage.Y, t, out[RowIndex]);
        NextRowTime = NextRowTime + plan.RowStep;
    }
    outcome.evaluations = outcome.steps * Scheme::kEvaluations;
    outcome.completed = true;
    return outcome;
}

}  // namespace

IntegrationMethod MethodOfChoice(std::int16_t choice) {
    return choice == 1 ? IntegrationMethod::RungeKutta4 : IntegrationMethod::Trapezoid;
}

PlanRefusal PlanSteps(const DriveState& state, IntegrationMethod method, StepPlan& plan) {
    plan.h = StepLength(state);
    if (!(std::isfinite(plan.h) && plan.h > 0)) return PlanRefusal::StepNotPositive;
    plan.halfStep = f(double(plan.h) / 2);
    const float IntTime = state.integration.IntTime;
    if (!std::isfinite(IntTime)) return PlanRefusal::TimeNotFinite;
    plan.RowStep = f(double(IntTime) / kRowsPerIntTime);
    if (double(IntTime) / plan.h > kNominalStepBound) return PlanRefusal::TooManySteps;
    return method == IntegrationMethod::RungeKutta4 ? CountSteps<RungeKutta4Scheme>(plan)
                                                    : CountSteps<TrapezoidScheme>(plan);
}

RunOutcome IntegrateRows(const DriveState& state, IntegrationMethod method, const StepPlan& plan,
                         ResultTable& out, RunProgress* progress) {
    return method == IntegrationMethod::RungeKutta4
               ? Integrate<RungeKutta4Scheme>(state, plan, out, progress)
               : Integrate<TrapezoidScheme>(state, plan, out, progress);
}

}  // namespace keldan
