#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/DigitalController.h"
#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/ModelShape.h"
#include "core/Rounding.h"
#include "core/RunProgress.h"

namespace keldan {

// The integration method as the integration dialog's radio pair stores it in Choice.
enum class IntegrationMethod : std::int16_t { Trapezoid = 0, RungeKutta4 = 1 };
IntegrationMethod MethodOfChoice(std::int16_t choice);

// The RK4 weight the drive's tables were computed with: a double a little above 1/6.
inline constexpr double kRungeKuttaWeight = 0.1666667;

// What a step leaves besides the new state: Y, the step's base state, copied after the first
// evaluation so that it carries the limits that evaluation pinned. The rows are stored from it.
struct SchemeStorage {
    StateVector Y{};
};

KELDAN_SCALAR_CODE_BEGIN

// Calls body(i) for i = 0 .. N-1 as straight-line code: the schemes' component loops, with
// the state size a constant, leave nothing for the vectoriser to pack into wide loads of rates
// that the right-hand side has just written one at a time.
template <int N, class Body>
KELDAN_INLINE_STEP inline void ForEachComponent(Body&& body) {
    [&]<int... I>(std::integer_sequence<int, I...>) KELDAN_INLINE_STEP {
        (body(I), ...);
    }
    (std::make_integer_sequence<int, N>{});
}

// The two fixed-step schemes over the first N components. They know only a state X, the rates
// R that `evaluate()` writes for the state X holds (evaluate may also write X, as the drive's
// limiters do). Every stored value is rounded to float once; t accumulates in float.
//
// Explicit trapezoidal rule (Heun's predictor-corrector), Butcher tableau
//   0 |
//   1 | 1
//   --+---------
//     | 1/2  1/2
template <int N, class Evaluate>
KELDAN_INLINE_STEP inline void TrapezoidStep(Evaluate& evaluate, StateVector& X,
                                             const StateVector& R, float h, float& t,
                                             SchemeStorage& s) {
    std::array<float, N> F;
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        s.Y[i] = X[i];
        F[i] = R[i];
        X[i] = StoreFloat(double(X[i]) + double(h) * R[i]);  // predictor
    });
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {  // Y + (F + R)/2 * h
        X[i] = StoreFloat(double(s.Y[i]) + (double(F[i]) + R[i]) * 0.5 * h);
    });
    t = t + h;
}

// Classical fourth-order Runge-Kutta, Butcher tableau
//   0   |
//   1/2 | 1/2
//   1/2 | 0    1/2
//   1   | 0    0    1
//   ----+-------------------
//       | 1/6  1/3  1/3  1/6    (1/6 taken as kRungeKuttaWeight)
// with the increments K = h*rate stored in float.
template <int N, class Evaluate>
KELDAN_INLINE_STEP inline void RungeKutta4Step(Evaluate& evaluate, StateVector& X,
                                               const StateVector& R, float h, float halfStep,
                                               float& t, SchemeStorage& s) {
    std::array<float, N> K1, K2, K3;
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        s.Y[i] = X[i];
        K1[i] = StoreFloat(double(R[i]) * h);
        X[i] = StoreFloat(double(s.Y[i]) + double(K1[i]) / 2);
    });
    t = t + halfStep;
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        K2[i] = StoreFloat(double(R[i]) * h);
        X[i] = StoreFloat(double(s.Y[i]) + double(K2[i]) / 2);
    });
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        K3[i] = StoreFloat(double(R[i]) * h);
        X[i] = StoreFloat(double(s.Y[i]) + double(K3[i]));
    });
    t = t + halfStep;
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        const float K4 = StoreFloat(double(R[i]) * h);
        // Y + ((K2 + K3)*2 + K1 + K4) * weight, left to right as one expression
        X[i] = StoreFloat(double(s.Y[i]) +
                          ((double(K2[i]) + K3[i]) * 2 + K1[i] + K4) * kRungeKuttaWeight);
    });
}

// The most steps a run may take: past 2^24 steps the float time t no longer resolves the step,
// and the rows' times stop following it.
inline constexpr long kMaxRunSteps = 1L << 24;

// The step, the row spacing and the exact number of steps a run will take.
struct StepPlan {
    float h = 0;              // integration step, s
    float halfStep = 0;       // h/2, for the Runge-Kutta scheme
    float RowStep = 0;        // nominal time between rows, s
    long steps = 0;           // steps until row 99 is stored
    long referenceSteps = 0;  // steps until row 50, the last without the torque, is stored
    // With a digital controller, the steps in a sampling period: the step is shortened to
    // Ts/ceil(Ts/h) so that every sample falls on a step. 0 without one.
    long samplingSteps = 0;
};

enum class PlanRefusal {
    None,
    StepNotPositive,     // Ty/IntParam (or 1/(Wcs*IntParam)) is not a positive finite number
    TimeNotFinite,       // IntTime is infinite or not a number
    TimeStalls,          // t stops growing in float before the last row is due
    TooManySteps,        // more than kMaxRunSteps
    SamplingTooShort,    // 0 < Ts < kSmallestSamplingPeriod, or Ts not finite
    SamplingBeyondSpan,  // Ts > IntTime: not one sample after the first
    EncoderNotSampled,   // an encoder (N > 0) without a sampling period
};

// Works out the step and replays the run's float time to count its steps exactly, so a run that
// could not end is refused before it starts.
PlanRefusal PlanSteps(const DriveState& state, IntegrationMethod method, StepPlan& plan);

struct RunOutcome {
    bool completed = false;  // false: stopped from the progress report, or diverged
    // A row's state was no longer finite, or a row went beyond the divergence bound: the step
    // is too long for the scheme, or the tuned loop is unstable.
    bool diverged = false;
    float divergedAt = 0;  // the time of that row, s
    // The column that went beyond the divergence bound, and the bound; -1 when the state was no
    // longer finite.
    int beyondBoundColumn = -1;
    double bound = 0;
    // A row whose state is finite but whose value seen through the gear (an angle or the load
    // speed divided by a small Ired) leaves the float range: that column, else -1.
    int overflowColumn = -1;
    long steps = 0;
    long evaluations = 0;  // of the rates
};

// Long runs say how far they have got every this many steps.
inline constexpr long kProgressInterval = 8192;
// Runs shorter than this take a moment and report no progress.
inline constexpr long kLongRunSteps = 200000;

// What an observer sees after every step of a run. The run keeps its state in locals and shows
// them as they are: copying them for every step would cost more than most observers do.
struct StepView {
    float t;                   // the run's time after the step
    const StateVector& base;   // the state the step started from (what the rows store)
    const StateVector& state;  // the state after the step
    // The run's model: coefficients, references, StateCount and the initial state.
    const DriveModel& model;
    float Mapp;  // the external torque applied in this step
    int row;     // the row the step heads for: its base is that row when it ends the row
};

// An observer that takes the configuration's shape as a second argument is called with it, so
// that what the shape decides costs its every step nothing.

// The observer of a run that nobody watches: it compiles to nothing.
struct NoStepObserver {
    void operator()(const StepView&) const {}
};

// A sound drive stays within a small multiple of its own scale; a run whose row goes a million
// times beyond it has diverged, long before it reaches infinity.
inline constexpr double kDivergenceFactor = 1e6;

// The drive's scale: the largest magnitude among its references and limits (Upс, Upп, Upт and
// their voltages Upс*Kс, Upт*Kт), the external torque M'в with the current M'в/Кm it demands and
// the armature voltage Rя*M'в/Кm + Kw*Upс that holds the speed under it, and the state the run
// starts from (the regulators' kick) with the current and speed that kick demands (Uрт/Kт with
// a current loop, Uрс/Kс with a position loop) and the converter's Ky*Uy. Terms that are not
// finite (a zero Kс) are left out.
double DivergenceScale(const DriveState& state, const DriveModel& initial);

// kDivergenceFactor times the scale of the drive as the run starts from `initial`.
double DivergenceBound(const DriveState& state, const DriveModel& initial);
// The same from the drive record alone.
double DivergenceBound(const DriveState& state);

// The first column the configuration writes in `row` whose value, taken on the motor shaft (an
// angle or the load speed multiplied back by Iред), exceeds `bound` in magnitude; -1 if none.
int ColumnBeyondBound(const DriveState& state, const ResultRow& row, double bound);

namespace detail {

// The rows' scaling and which columns the configuration writes.
void StoreRow(const DriveState& s, const StateVector& Y, float t, ResultRow& row);

// The external torque is switched on for every step after this row, about half-way through.
inline constexpr int kLastUnloadedRow = 50;

// One scheme's step, as the run loop calls it.
struct TrapezoidScheme {
    template <int N, class Evaluate>
    KELDAN_INLINE_STEP static void step(Evaluate& evaluate, StateVector& X, const StateVector& R,
                                        const StepPlan& plan, float& t, SchemeStorage& s) {
        TrapezoidStep<N>(evaluate, X, R, plan.h, t, s);
    }
    static float advance(float t, const StepPlan& plan) { return t + plan.h; }
    static constexpr long kEvaluations = 2;
};

struct RungeKutta4Scheme {
    template <int N, class Evaluate>
    KELDAN_INLINE_STEP static void step(Evaluate& evaluate, StateVector& X, const StateVector& R,
                                        const StepPlan& plan, float& t, SchemeStorage& s) {
        RungeKutta4Step<N>(evaluate, X, R, plan.h, plan.halfStep, t, s);
    }
    static float advance(float t, const StepPlan& plan) {
        t = t + plan.halfStep;
        return t + plan.halfStep;
    }
    static constexpr long kEvaluations = 4;
};

// The run of a continuous controller: nothing is sampled, and its loop compiles as if this did
// not exist.
template <class Shape>
struct ContinuousController {
    using Signals = rates::RunSignals;
    static constexpr int kComponents = Shape::N;
    ContinuousController(const DriveState&, const DriveModel&, long) {}
    KELDAN_INLINE_STEP void beforeStep(long, StateVector&) {}
};

// A state that overflowed stays infinite or NaN, so looking at each stored row is enough.
template <int N>
inline bool AllFinite(const StateVector& Y) {
    bool finite = true;
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP { finite = finite && std::isfinite(Y[i]); });
    return finite;
}

template <class Shape, class Scheme, class Observer, class Controller = ContinuousController<Shape>>
RunOutcome Integrate(const DriveState& state, const DriveModel& model, const StepPlan& plan,
                     ResultTable& out, RunProgress* progress, Observer& observer) {
    constexpr int N = Controller::kComponents;
    constexpr bool kSampled = !std::is_same_v<Controller, ContinuousController<Shape>>;
    constexpr bool kObserved = !std::is_same_v<Observer, NoStepObserver>;
    RunOutcome outcome;
    // The coefficients, the state, its rates and the step's storage are the run's own locals,
    // so the compiler can keep them in registers: nothing else can see them, and nothing in the
    // state can alias the coefficients.
    const ModelCoefficients k = model.coeffs;
    StateVector X = model.ModelState;
    StateVector R{};
    SchemeStorage storage;
    typename Controller::Signals feed(k);
    Controller controller(state, model, plan.samplingSteps);
    auto evaluate = [&]() KELDAN_INLINE_STEP {
        rates::EvaluateRates<Shape, rates::RunArithmetic>(k, feed, X, R);
    };
    const bool reports = progress != nullptr && plan.steps >= kLongRunSteps;
    const double bound = DivergenceBound(state, model);

    float t = -plan.h;  // the first step makes it 0 and stores the initial state as row 0
    float NextRowTime = 0;
    for (int RowIndex = 0; RowIndex < kResultRows; ++RowIndex) {
        feed.Mapp = RowIndex <= kLastUnloadedRow ? 0.0f : state.params.Mv;
        do {
            if constexpr (kSampled) controller.beforeStep(outcome.steps, X);
            Scheme::template step<N>(evaluate, X, R, plan, t, storage);
            if constexpr (kObserved) {
                const StepView view{t, storage.Y, X, model, feed.Mapp, RowIndex};
                if constexpr (std::is_invocable_v<Observer&, const StepView&, Shape>)
                    observer(view, Shape{});
                else
                    observer(view);
            }
            ++outcome.steps;
            if (reports && outcome.steps % kProgressInterval == 0 &&
                !progress->progress(double(outcome.steps) / double(plan.steps))) {
                outcome.evaluations = outcome.steps * Scheme::kEvaluations;
                return outcome;
            }
        } while (t < NextRowTime);
        if (!AllFinite<N>(storage.Y)) {
            outcome.evaluations = outcome.steps * Scheme::kEvaluations;
            outcome.diverged = true;
            outcome.divergedAt = t;
            return outcome;
        }
        ResultRow row = out[RowIndex];
        StoreRow(state, storage.Y, t, row);
        for (int c = 0; c < kResultColumns; ++c) {
            if (!std::isfinite(row.column(c))) {
                outcome.evaluations = outcome.steps * Scheme::kEvaluations;
                outcome.overflowColumn = c;
                outcome.divergedAt = t;
                return outcome;
            }
        }
        if (const int c = ColumnBeyondBound(state, row, bound); c >= 0) {
            outcome.evaluations = outcome.steps * Scheme::kEvaluations;
            outcome.diverged = true;
            outcome.divergedAt = t;
            outcome.beyondBoundColumn = c;
            outcome.bound = bound;
            return outcome;
        }
        out[RowIndex] = row;
        NextRowTime = NextRowTime + plan.RowStep;
    }
    outcome.evaluations = outcome.steps * Scheme::kEvaluations;
    outcome.completed = true;
    return outcome;
}

}  // namespace detail

KELDAN_SCALAR_CODE_END

// The integration proper, from the initial state to row 99, into `out` (columns the
// configuration does not produce are left as they are), with `observer` called after every
// step. Allocates nothing. `progress` may be null; a false answer to a progress report stops
// the run, and `out` is then half-written. A row whose state is no longer finite, or that goes
// beyond the divergence bound, stops the run as diverged, before that row is stored.
// `model` is InitModel's for `state`.
template <class Observer>
RunOutcome IntegrateRowsObserved(const DriveState& state, const DriveModel& model,
                                 IntegrationMethod method, const StepPlan& plan, ResultTable& out,
                                 RunProgress* progress, Observer& observer) {
    return WithModelShape(state.config, [&](auto shape) {
        using Shape = decltype(shape);
        if (plan.samplingSteps > 0) {
            using Sampled = SampledController<Shape>;
            return method == IntegrationMethod::RungeKutta4
                       ? detail::Integrate<Shape, detail::RungeKutta4Scheme, Observer, Sampled>(
                             state, model, plan, out, progress, observer)
                       : detail::Integrate<Shape, detail::TrapezoidScheme, Observer, Sampled>(
                             state, model, plan, out, progress, observer);
        }
        return method == IntegrationMethod::RungeKutta4
                   ? detail::Integrate<Shape, detail::RungeKutta4Scheme>(state, model, plan, out,
                                                                         progress, observer)
                   : detail::Integrate<Shape, detail::TrapezoidScheme>(state, model, plan, out,
                                                                       progress, observer);
    });
}

// The same for data whose model need not have passed InitModel's checks.
template <class Observer>
RunOutcome IntegrateRowsObserved(const DriveState& state, IntegrationMethod method,
                                 const StepPlan& plan, ResultTable& out, RunProgress* progress,
                                 Observer& observer) {
    return IntegrateRowsObserved(state, UncheckedModel(state), method, plan, out, progress,
                                 observer);
}

// The same runs unobserved.
RunOutcome IntegrateRows(const DriveState& state, const DriveModel& model, IntegrationMethod method,
                         const StepPlan& plan, ResultTable& out, RunProgress* progress);
RunOutcome IntegrateRows(const DriveState& state, IntegrationMethod method, const StepPlan& plan,
                         ResultTable& out, RunProgress* progress);

}  // namespace keldan
