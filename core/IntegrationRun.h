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
template <class State>
struct BasicSchemeStorage {
    State Y{};
};
using SchemeStorage = BasicSchemeStorage<StateVector>;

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

// One run's part in a scheme's step: its state X, the rates R that the evaluation writes for the
// state X holds (the evaluation may also write X, as the drive's limiters do), its step and its
// storage. The state is a StateVector, or two runs' side by side (core/RunPair.h), whose step
// is then the pair of their steps. The schemes leave the time to the run: it advances the same
// float additions (Scheme::advance).
template <class State>
struct SchemeLane {
    using Value = typename State::value_type;
    State& X;
    const State& R;
    Value h;
    BasicSchemeStorage<State>& s;
};

// The two fixed-step schemes over the first N components. Every stored value is rounded to
// float once.
//
// Explicit trapezoidal rule (Heun's predictor-corrector), Butcher tableau
//   0 |
//   1 | 1
//   --+---------
//     | 1/2  1/2
template <int N, class Evaluate, class Lane>
KELDAN_INLINE_STEP inline void TrapezoidSteps(Evaluate& evaluate, const Lane& a) {
    std::array<typename Lane::Value, N> F;
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        a.s.Y[i] = a.X[i];
        F[i] = a.R[i];
        a.X[i] = Stored(Wide(a.X[i]) + Wide(a.h) * a.R[i]);  // predictor
    });
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {  // Y + (F + R)/2 * h
        a.X[i] = Stored(Wide(a.s.Y[i]) + (Wide(F[i]) + a.R[i]) * 0.5 * a.h);
    });
}

// Classical fourth-order Runge-Kutta, Butcher tableau
//   0   |
//   1/2 | 1/2
//   1/2 | 0    1/2
//   1   | 0    0    1
//   ----+-------------------
//       | 1/6  1/3  1/3  1/6    (1/6 taken as kRungeKuttaWeight)
// with the increments K = h*rate stored in float.
template <int N, class Evaluate, class Lane>
KELDAN_INLINE_STEP inline void RungeKutta4Steps(Evaluate& evaluate, const Lane& a) {
    using V = typename Lane::Value;
    std::array<V, N> K1, K2, K3;
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        a.s.Y[i] = a.X[i];
        K1[i] = Stored(Wide(a.R[i]) * a.h);
        a.X[i] = Stored(Wide(a.s.Y[i]) + Wide(K1[i]) / 2);
    });
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        K2[i] = Stored(Wide(a.R[i]) * a.h);
        a.X[i] = Stored(Wide(a.s.Y[i]) + Wide(K2[i]) / 2);
    });
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        K3[i] = Stored(Wide(a.R[i]) * a.h);
        a.X[i] = Stored(Wide(a.s.Y[i]) + Wide(K3[i]));
    });
    evaluate();
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP {
        const V K4 = Stored(Wide(a.R[i]) * a.h);
        // Y + ((K2 + K3)*2 + K1 + K4) * weight, left to right as one expression
        a.X[i] =
            Stored(Wide(a.s.Y[i]) + ((Wide(K2[i]) + K3[i]) * 2 + K1[i] + K4) * kRungeKuttaWeight);
    });
}

// One step of one run, its time advanced.
template <int N, class Evaluate>
KELDAN_INLINE_STEP inline void TrapezoidStep(Evaluate& evaluate, StateVector& X,
                                             const StateVector& R, float h, float& t,
                                             SchemeStorage& s) {
    TrapezoidSteps<N>(evaluate, SchemeLane<StateVector>{X, R, h, s});
    t = t + h;
}

template <int N, class Evaluate>
KELDAN_INLINE_STEP inline void RungeKutta4Step(Evaluate& evaluate, StateVector& X,
                                               const StateVector& R, float h, float halfStep,
                                               float& t, SchemeStorage& s) {
    RungeKutta4Steps<N>(evaluate, SchemeLane<StateVector>{X, R, h, s});
    t = t + halfStep;
    t = t + halfStep;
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

// One scheme's step, as the run loop calls it, and its time.
struct TrapezoidScheme {
    template <int N, class Evaluate, class Lane>
    KELDAN_INLINE_STEP static void step(Evaluate& evaluate, const Lane& lane) {
        TrapezoidSteps<N>(evaluate, lane);
    }
    static float advance(float t, const StepPlan& plan) { return t + plan.h; }
    static constexpr long kEvaluations = 2;
};

struct RungeKutta4Scheme {
    template <int N, class Evaluate, class Lane>
    KELDAN_INLINE_STEP static void step(Evaluate& evaluate, const Lane& lane) {
        RungeKutta4Steps<N>(evaluate, lane);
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
template <int N, class State>
inline bool AllFinite(const State& Y) {
    bool finite = true;
    ForEachComponent<N>([&](int i) KELDAN_INLINE_STEP { finite = finite && std::isfinite(Y[i]); });
    return finite;
}

// What a run keeps besides its state: its time, its rows, its progress and its outcome. The run
// loop of one run and that of two side by side keep one each.
template <class Scheme, int N>
class RunRows {
  public:
    RunRows(const DriveState& state, const DriveModel& model, const StepPlan& plan,
            ResultTable& out, RunProgress* progress)
        : state_(state),
          plan_(plan),
          out_(out),
          progress_(progress),
          reports_(progress != nullptr && plan.steps >= kLongRunSteps),
          bound_(DivergenceBound(state, model)),
          t_(-plan.h) {}  // the first step makes t 0 and stores the initial state as row 0

    KELDAN_INLINE_STEP bool running() const { return running_; }
    KELDAN_INLINE_STEP float t() const { return t_; }
    KELDAN_INLINE_STEP int row() const { return RowIndex_; }
    KELDAN_INLINE_STEP long steps() const { return outcome_.steps; }
    const RunOutcome& outcome() const { return outcome_; }
    // The external torque of the row's steps: none up to row 50.
    KELDAN_INLINE_STEP float torque() const {
        return RowIndex_ <= kLastUnloadedRow ? 0.0f : state_.params.Mv;
    }

    // A step's time.
    KELDAN_INLINE_STEP void advance() { t_ = Scheme::advance(t_, plan_); }
    // The step counted and reported; false when the report stopped the run.
    KELDAN_INLINE_STEP bool counted() {
        ++outcome_.steps;
        if (reports_ && outcome_.steps % kProgressInterval == 0 &&
            !progress_->progress(double(outcome_.steps) / double(plan_.steps))) {
            stop();
            return false;
        }
        return true;
    }
    KELDAN_INLINE_STEP bool rowDue() const { return !(t_ < NextRowTime_); }

    // The row the step ends, stored from the step's base Y; or the run stopped as diverged,
    // before that row is stored. The run completes with row 99.
    void endRow(const StateVector& Y) {
        if (!AllFinite<N>(Y)) {
            outcome_.diverged = true;
            outcome_.divergedAt = t_;
            return stop();
        }
        ResultRow row = out_[RowIndex_];
        StoreRow(state_, Y, t_, row);
        for (int c = 0; c < kResultColumns; ++c) {
            if (!std::isfinite(row.column(c))) {
                outcome_.overflowColumn = c;
                outcome_.divergedAt = t_;
                return stop();
            }
        }
        if (const int c = ColumnBeyondBound(state_, row, bound_); c >= 0) {
            outcome_.diverged = true;
            outcome_.divergedAt = t_;
            outcome_.beyondBoundColumn = c;
            outcome_.bound = bound_;
            return stop();
        }
        out_[RowIndex_] = row;
        NextRowTime_ = NextRowTime_ + plan_.RowStep;
        if (++RowIndex_ == kResultRows) {
            outcome_.completed = true;
            stop();
        }
    }

  private:
    void stop() {
        outcome_.evaluations = outcome_.steps * Scheme::kEvaluations;
        running_ = false;
    }

    const DriveState& state_;
    const StepPlan& plan_;
    ResultTable& out_;
    RunProgress* progress_;
    const bool reports_;
    const double bound_;
    RunOutcome outcome_;
    float t_;
    float NextRowTime_ = 0;
    int RowIndex_ = 0;
    bool running_ = true;
};

// One run in the run loop: its coefficients, state, rates and rows.
//
// The coefficients, the state, its rates and the step's storage are the run's own, and nothing
// here lets their address out, so the compiler can keep them in registers: nothing else can see
// them, and nothing in the state can alias the coefficients.
template <class Shape, class Scheme, class Observer, class Controller>
class RunLane {
  public:
    static constexpr int N = Controller::kComponents;

    KELDAN_INLINE_STEP RunLane(const DriveState& state, const DriveModel& model,
                               const StepPlan& plan, ResultTable& out, RunProgress* progress,
                               Observer& observer)
        : rows_(state, model, plan, out, progress),
          model_(model),
          plan_(plan),
          observer_(observer),
          k_(Widened(model.coeffs)),
          X_(model.ModelState),
          feed_(model.coeffs),
          controller_(state, model, plan.samplingSteps) {
        feed_.Mapp = rows_.torque();
    }

    KELDAN_INLINE_STEP bool running() const { return rows_.running(); }
    const RunOutcome& outcome() const { return rows_.outcome(); }

    KELDAN_INLINE_STEP void evaluate() {
        rates::EvaluateRates<Shape, rates::RunArithmetic>(k_, feed_, X_, R_);
    }
    KELDAN_INLINE_STEP void beforeStep() {
        if constexpr (kSampled) controller_.beforeStep(rows_.steps(), X_);
    }
    KELDAN_INLINE_STEP SchemeLane<StateVector> scheme() { return {X_, R_, plan_.h, storage_}; }

    // What follows a step: its time, the observer, the progress report, and the row the step
    // ends, if it ends one.
    KELDAN_INLINE_STEP void afterStep() {
        rows_.advance();
        if constexpr (kObserved) {
            const StepView view{rows_.t(), storage_.Y, X_, model_, feed_.Mapp, rows_.row()};
            if constexpr (std::is_invocable_v<Observer&, const StepView&, Shape>)
                observer_(view, Shape{});
            else
                observer_(view);
        }
        if (!rows_.counted() || !rows_.rowDue()) return;
        rows_.endRow(storage_.Y);
        feed_.Mapp = rows_.torque();
    }

  private:
    static constexpr bool kSampled = !std::is_same_v<Controller, ContinuousController<Shape>>;
    static constexpr bool kObserved = !std::is_same_v<Observer, NoStepObserver>;

    RunRows<Scheme, N> rows_;
    const DriveModel& model_;
    const StepPlan& plan_;
    Observer& observer_;
    const BasicModelCoefficients<double> k_;
    StateVector X_;
    StateVector R_{};
    SchemeStorage storage_;
    typename Controller::Signals feed_;
    Controller controller_;
};

template <class Shape, class Scheme, class Observer, class Controller = ContinuousController<Shape>>
RunOutcome Integrate(const DriveState& state, const DriveModel& model, const StepPlan& plan,
                     ResultTable& out, RunProgress* progress, Observer& observer) {
    using Lane = RunLane<Shape, Scheme, Observer, Controller>;
    Lane run(state, model, plan, out, progress, observer);
    auto evaluate = [&]() KELDAN_INLINE_STEP { run.evaluate(); };
    do {
        run.beforeStep();
        Scheme::template step<Lane::N>(evaluate, run.scheme());
        run.afterStep();
    } while (run.running());
    return run.outcome();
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
