#pragma once

#include <array>
#include <type_traits>
#include <utility>

#include "core/DriveModel.h"
#include "core/IntegrationRun.h"
#include "core/ModelShape.h"
#include "core/RunPair.h"
#include "core/TransientFigures.h"

#if KELDAN_RUN_PAIRS

KELDAN_SCALAR_CODE_BEGIN

namespace keldan {

namespace rates {
// Two runs' arithmetic side by side: each half is RunArithmetic's.
struct PairArithmetic {
    using Value = Pair;
    static constexpr bool kRun = true;
    KELDAN_INLINE_STEP static Pair store(Pair value) { return Stored(value); }
};
}  // namespace rates

namespace detail {

using PairState = std::array<Pair, kStateSize>;

// One run's half of a pair of states, as an observer reads a state.
struct HalfOf {
    const PairState& X;
    int k;
    KELDAN_INLINE_STEP float operator[](int i) const { return float(X[i].lane(k)); }
};

// Coefficients that both runs have, each run's in its own half.
inline BasicModelCoefficients<Pair> Paired(const ModelCoefficients& a, const ModelCoefficients& b) {
    constexpr std::size_t kCount = sizeof(ModelCoefficients) / sizeof(float);
    static_assert(sizeof(BasicModelCoefficients<Pair>) == kCount * sizeof(Pair));
    const auto first = std::bit_cast<std::array<float, kCount>>(a);
    const auto second = std::bit_cast<std::array<float, kCount>>(b);
    std::array<Pair, kCount> both;
    for (std::size_t i = 0; i < kCount; ++i) both[i] = Pair(first[i], second[i]);
    return std::bit_cast<BasicModelCoefficients<Pair>>(both);
}

inline PairState Paired(const StateVector& a, const StateVector& b) {
    PairState both;
    for (int i = 0; i < kStateSize; ++i) both[i] = Pair(a[i], b[i]);
    return both;
}

inline StateVector Half(const PairState& X, int k) {
    StateVector x;
    for (int i = 0; i < kStateSize; ++i) x[i] = float(X[i].lane(k));
    return x;
}

// Two continuous runs of one shape and scheme, stepped as one run of pairs until both have
// stopped: a run that stops first goes on being stepped, unread. Observed by nobody, or each by
// a TransientRecorder without a trace.
template <class Shape, class Scheme, class Observer>
std::pair<RunOutcome, RunOutcome> IntegratePair(const DriveState& stateA, const DriveModel& modelA,
                                                const StepPlan& planA, ResultTable& outA,
                                                RunProgress* progressA, Observer& observerA,
                                                const DriveState& stateB, const DriveModel& modelB,
                                                const StepPlan& planB, ResultTable& outB,
                                                RunProgress* progressB, Observer& observerB) {
    constexpr int N = Shape::N;
    constexpr bool kObserved = !std::is_same_v<Observer, NoStepObserver>;
    std::array<RunRows<Scheme, N>, 2> rows{
        RunRows<Scheme, N>(stateA, modelA, planA, outA, progressA),
        RunRows<Scheme, N>(stateB, modelB, planB, outB, progressB)};
    std::array<Observer*, 2> observers{&observerA, &observerB};
    const BasicModelCoefficients<Pair> k = Paired(modelA.coeffs, modelB.coeffs);
    PairState X = Paired(modelA.ModelState, modelB.ModelState);
    PairState R{};
    BasicSchemeStorage<PairState> storage;
    rates::RunSignalsOf<rates::PairArithmetic> feed(k);
    feed.Mapp = Pair(rows[0].torque(), rows[1].torque());
    auto evaluate = [&]() KELDAN_INLINE_STEP {
        rates::EvaluateRates<Shape, rates::PairArithmetic>(k, feed, X, R);
    };
    const SchemeLane<PairState> lane{X, R, Pair(planA.h, planB.h), storage};
    do {
        Scheme::template step<N>(evaluate, lane);
        ForEachComponent<2>([&](int r) KELDAN_INLINE_STEP {
            RunRows<Scheme, N>& run = rows[r];
            if (!run.running()) return;
            run.advance();
            if constexpr (kObserved)
                observers[r]->template sample<Shape>(run.t(), HalfOf{storage.Y, r}, HalfOf{X, r},
                                                     run.row());
            if (!run.counted() || !run.rowDue()) return;
            run.endRow(Half(storage.Y, r));
            feed.Mapp = feed.Mapp.withLane(r, run.torque());
        });
    } while (rows[0].running() || rows[1].running());
    return {rows[0].outcome(), rows[1].outcome()};
}

}  // namespace detail
}  // namespace keldan

KELDAN_SCALAR_CODE_END

#endif
