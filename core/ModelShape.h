#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/DriveModel.h"
#include "core/Rounding.h"

// The integration's inner loops are compiled without the vectoriser, whatever the file that
// instantiates them asks for: GCC 12's straight-line (SLP) vectoriser changes the last bit of
// some rows once the state is kept in registers, and packing rates that are written one at a
// time into wide operations is slower besides. Every function defined between the two marks
// carries this (here, and around the schemes and the run loop in core/IntegrationRun.h).
#if defined(__GNUC__) && !defined(__clang__)
#define KELDAN_SCALAR_CODE_BEGIN \
    _Pragma("GCC push_options") _Pragma("GCC optimize(\"no-tree-vectorize\")")
#define KELDAN_SCALAR_CODE_END _Pragma("GCC pop_options")
#else
#define KELDAN_SCALAR_CODE_BEGIN
#define KELDAN_SCALAR_CODE_END
#endif

// The evaluation and the steps are inlined into the run's loop whatever their size, so the
// state stays in the loop's registers instead of going through memory at every call.
#if defined(__GNUC__)
#define KELDAN_INLINE_STEP __attribute__((always_inline))
#else
#define KELDAN_INLINE_STEP
#endif

KELDAN_SCALAR_CODE_BEGIN

namespace keldan {

// The drive's equations, written once, with the configuration fixed at compile time: which
// current loop, which loops and limiters exist, and so how many components are integrated. The
// run picks its shape once and the compiler then sees straight-line code over a state of 6, 9
// or 11 floats. The same equations, in double and with no limiter, are the linear view's
// (core/LinearLoops.cpp): what it breaks a loop at, it says through the signals it feeds in.

enum class CurrentLoop : std::int8_t { None, Regulated, Relay };

template <CurrentLoop Cur, bool Position, bool ElasticLoad, bool CurLimit, bool SpeedLimit>
struct ModelShape {
    static constexpr CurrentLoop kCurrent = Cur;
    static constexpr bool kRelay = Cur == CurrentLoop::Relay;
    static constexpr bool kPosition = Position;
    static constexpr bool kElastic = ElasticLoad;
    // Current limiting acts only with a current loop, speed limiting only with a position loop.
    static constexpr bool kCurLimit = CurLimit && Cur != CurrentLoop::None;
    static constexpr bool kSpeedLimit = SpeedLimit && Position;
    static constexpr int N = ElasticLoad ? kElasticLoadCount
                             : Position  ? kRigidPositionLoopCount
                                         : kRigidSpeedLoopCount;
};

namespace rates {

// The arithmetic the equations are evaluated in. Each formula is evaluated in double from the
// values it reads, and `store` is what becomes of the result.
// The run's: every stored value is a float, rounded once when stored.
struct RunArithmetic {
    using Value = float;
    static constexpr bool kRun = true;
    KELDAN_INLINE_STEP static float store(double value) { return StoreFloat(value); }
};
// Whether the arithmetic is a run's (RunArithmetic, or two runs' side by side).
template <class A>
inline constexpr bool kRunArithmetic = A::kRun;
// The linear view's: double throughout, nothing rounded.
struct LinearArithmetic {
    using Value = double;
    static constexpr bool kRun = false;
    KELDAN_INLINE_STEP static double store(double value) { return value; }
};

template <class A>
using State = std::array<typename A::Value, kStateSize>;

// A signal and its rate: what a regulator reads of its reference and of its feedback.
template <class V>
struct Signal {
    V value, rate;
};

// A regulator's reference as its sum takes it: the signal, and its two weighted terms added in
// the stored precision. A constant reference's terms are worked out once a run.
template <class V>
struct Reference {
    Signal<V> signal;
    V terms;
};

template <class A, class V, class W>
KELDAN_INLINE_STEP inline Reference<V> Weighed(const W& a, Signal<V> reference) {
    // 0 + keeps the sign of a -0 product +, as a sum that starts at 0 does.
    const V first = A::store(0.0 + Wide(a.reference) * reference.value);
    return {reference, A::store(Wide(first) + Wide(a.referenceRate) * reference.rate)};
}

// The weighted sum of a regulator's reference and feedback, accumulated term by term in the
// stored precision: rounding after each term is what the drive's tables were computed with.
template <class A, class V, class W>
KELDAN_INLINE_STEP inline V TermByTerm(const W& a, const Reference<V>& reference,
                                       Signal<V> feedback) {
    const V sum = A::store(Wide(reference.terms) + Wide(a.feedback) * feedback.value);
    return A::store(Wide(sum) + Wide(a.feedbackRate) * feedback.rate);
}

// The same sum as one expression, left to right, rounded once: the current regulator's.
template <class A, class V, class W>
KELDAN_INLINE_STEP inline V OneExpression(const W& a, Signal<V> reference, Signal<V> feedback) {
    return A::store(Wide(a.reference) * reference.value + Wide(a.referenceRate) * reference.rate +
                    Wide(a.feedback) * feedback.value + Wide(a.feedbackRate) * feedback.rate);
}

// The limiter's new output when saturated: +-limit with the sign of the unlimited output. A
// zero output (saturated only by a limit of 0 or less) gives +0 rather than 0/0.
template <class A, class V, class L>
KELDAN_INLINE_STEP inline V PinnedOutput(L limit, V unlimited, V magnitude) {
    return Choose(
        magnitude > 0,
        [&]() KELDAN_INLINE_STEP { return V(A::store(Wide(limit) * unlimited / magnitude)); },
        []() KELDAN_INLINE_STEP { return V(0); });
}

// A regulator's rate with its integral terms dropped: what drives a saturated converter while
// it waits, as a saturated limiter's unlimited output does.
template <class A, class V, class W>
KELDAN_INLINE_STEP inline V IntegralFrozenRate(const W& a, Signal<V> reference,
                                               Signal<V> feedback) {
    return A::store(Wide(a.referenceRate) * reference.rate + Wide(a.feedbackRate) * feedback.rate);
}

// The converter's output limit +-Ud acts only in the run's arithmetic (the linear view has no
// limit), only where a converter is modelled, and only when set.
template <class S, class A>
inline constexpr bool kConverterLimitable = !S::kRelay && kRunArithmetic<A>;

// A condition on values V: a bool, or one for each of two runs side by side.
template <class V>
using Condition = decltype(V() > V());

template <class V>
struct RegulatorResult {
    V unlimitedRate;
    V limitedRate;
    Condition<V> saturated;
    V limitedValue;  // the new limited output, when saturated
};

// One PI or P regulator, its output limited to +-limit when LimitOn. Saturated means
// |unlimited| >= limit; a NaN output never saturates. While saturated the integral terms drop
// out, so the integral action stops, and the limited output is pinned.
template <class A, bool LimitOn, class V, class W, class L>
KELDAN_INLINE_STEP inline RegulatorResult<V> Regulate(const W& a, const Reference<V>& reference,
                                                      Signal<V> feedback, V unlimited, L limit) {
    if constexpr (LimitOn) {
        const V m = Abs(unlimited);
        const Condition<V> saturated = m >= limit;  // a NaN output compares false: not saturated
        if constexpr (std::is_same_v<Condition<V>, bool>) {
            if (saturated)
                return {IntegralFrozenRate<A>(a, reference.signal, feedback), V(0), true,
                        PinnedOutput<A>(limit, unlimited, m)};
        } else {  // two runs: each half takes its own branch
            const V s = TermByTerm<A>(a, reference, feedback);
            return {Select(saturated, IntegralFrozenRate<A>(a, reference.signal, feedback), s),
                    Select(saturated, V(0), s), saturated, PinnedOutput<A>(limit, unlimited, m)};
        }
    }
    const V s = TermByTerm<A>(a, reference, feedback);
    return {s, s, Condition<V>{}, V(0)};
}

// The signals a run feeds the equations: the outermost loop's constant reference, weighed once
// a run, the applied torque, and every loop closed; in the values of the arithmetic A.
template <class A>
class RunSignalsOf {
  public:
    using V = typename A::Value;
    template <class K>
    explicit RunSignalsOf(const K& k)
        : speed_(Weighed<A>(k.SpeedReg, Signal<V>{k.speedReference, 0})),
          position_(Weighed<A>(k.PosReg, Signal<V>{k.positionReference, 0})) {}

    V Mapp = 0;

    KELDAN_INLINE_STEP V torque() const { return Mapp; }
    template <class W>
    KELDAN_INLINE_STEP Reference<V> positionReference(const W&) const {
        return position_;
    }
    // The speed regulator's reference without a position loop, and with one (its output).
    template <class W>
    KELDAN_INLINE_STEP Reference<V> speedReference(const W&) const {
        return speed_;
    }
    KELDAN_INLINE_STEP Signal<V> speedReference(Signal<V> Urs) const { return Urs; }
    KELDAN_INLINE_STEP Signal<V> currentReference(Signal<V> Urt) const { return Urt; }
    KELDAN_INLINE_STEP V converterInput(V Uy) const { return Uy; }

  private:
    Reference<V> speed_, position_;
};
using RunSignals = RunSignalsOf<RunArithmetic>;

// Signals whose regulators a digital controller evaluates at its samples: between them every
// regulator's output is held, so only the plant moves.
template <class Signals>
concept HeldRegulators = requires {
    requires Signals::kHeldRegulators;
};

// The rates of the integrated components at X with the applied torque from `in`, and the
// limiters' writes to X: a saturated limiter sets Urt or Urs to its limit, and without a
// position loop UrsUnlim and Urs are held at 0. The schemes count on these writes. With held
// regulators the regulators' outputs have no rate and nothing is written to X, and the shaft
// angle is integrated in every shape (an encoder reads it).
template <class S, class A, class Signals, class K>
KELDAN_INLINE_STEP inline void EvaluateRates(const K& k, const Signals& in, State<A>& X,
                                             State<A>& R) {
    using V = typename A::Value;
    constexpr bool kHeld = HeldRegulators<Signals>;
    const V Mapp = in.torque();

    // A converter at its limit holds Ua at +-Ud, pinned as a limiter pins its output (a scheme's
    // combination may have stepped past it). While its input drives it further out, Ua stands
    // still and the regulator that drives the converter stops integrating.
    [[maybe_unused]] Condition<V> converterSaturated{};
    if constexpr (kConverterLimitable<S, A>) {
        const V Ua = X[sv::Ua];
        X[sv::Ua] = Choose(
            All(k.converterLimit > 0, Abs(Ua) >= k.converterLimit),
            [&]() KELDAN_INLINE_STEP {
                return Select(Ua > 0, V(k.converterLimit), V(-k.converterLimit));
            },
            [&]() KELDAN_INLINE_STEP { return Ua; });
    }

    // Shaft torque: through the coupling with an elastic load, else the applied torque itself.
    V Mload = Mapp;
    if constexpr (S::kElastic)
        Mload = A::store(Wide(k.Cn) * (Wide(X[sv::phi]) - X[sv::phin]) +
                         Wide(k.Xn) * (Wide(X[sv::w]) - X[sv::wn]));

    // Friction brakes the motor: viscous in every arithmetic (it is linear), Coulomb only in the
    // run's (the linear view has no sign function).
    Mload = Choose(
        k.Bd != 0,
        [&]() KELDAN_INLINE_STEP { return V(A::store(Wide(Mload) + Wide(k.Bd) * X[sv::w])); },
        [&]() KELDAN_INLINE_STEP { return Mload; });
    if constexpr (kRunArithmetic<A>) {
        Mload = Choose(
            k.Mc != 0,
            [&]() KELDAN_INLINE_STEP {
                return V(A::store(Wide(Mload) +
                                  Wide(k.Mc) * Tanh(Wide(X[sv::w]) / kCoulombVelocityScale)));
            },
            [&]() KELDAN_INLINE_STEP { return Mload; });
    }

    if constexpr (S::kRelay) {
        // The current is its reference Urt/Kt, read before the speed limiter below can pin Urt
        // (the rate of the reference is not read here).
        const V Urt = in.currentReference({X[sv::Urt], V(0)}).value;
        R[sv::w] = A::store(Wide(k.kwI) * Urt / k.Kt + Wide(k.kwM) * Mload);
    } else {
        R[sv::w] = A::store(Wide(k.kwI) * X[sv::Ia] + Wide(k.kwM) * Mload);
        R[sv::Ia] =
            A::store(Wide(k.kIw) * X[sv::w] + Wide(k.kII) * X[sv::Ia] + Wide(k.kIU) * X[sv::Ua]);
        R[sv::Ua] = A::store(Wide(k.kUU) * X[sv::Ua] + Wide(k.kUy) * in.converterInput(X[sv::Uy]));
        if constexpr (kConverterLimitable<S, A>) {
            const V Ua = X[sv::Ua], rate = R[sv::Ua];
            // Driven further out: rising at +Ud, falling at -Ud.
            const Condition<V> outward = Either(All(Ua > 0, rate > 0), All(!(Ua > 0), rate < 0));
            converterSaturated =
                All(All(k.converterLimit > 0, Abs(Ua) >= k.converterLimit), outward);
            R[sv::Ua] = Select(converterSaturated, V(0), rate);
        }
    }

    [[maybe_unused]] Reference<V> speedReference;
    if constexpr (kHeld) {
        R[sv::UrsUnlim] = 0;
        R[sv::Urs] = 0;
        R[sv::phi] = X[sv::w];
    } else if constexpr (S::kPosition) {
        // Unity feedback of the shaft angle, whose rate is the speed.
        const RegulatorResult<V> pos = Regulate<A, S::kSpeedLimit>(
            k.PosReg, in.positionReference(k.PosReg), Signal<V>{X[sv::phi], X[sv::w]},
            X[sv::UrsUnlim], k.speedLimit);
        R[sv::UrsUnlim] = pos.unlimitedRate;
        R[sv::Urs] = pos.limitedRate;
        X[sv::Urs] = Select(pos.saturated, pos.limitedValue, X[sv::Urs]);
        speedReference =
            Weighed<A>(k.SpeedReg, in.speedReference(Signal<V>{X[sv::Urs], R[sv::Urs]}));
        R[sv::phi] = X[sv::w];
    } else {
        speedReference = in.speedReference(k.SpeedReg);
        R[sv::UrsUnlim] = 0;
        R[sv::Urs] = 0;
        X[sv::UrsUnlim] = 0;
        X[sv::Urs] = 0;
    }

    if constexpr (S::kElastic) {
        R[sv::phi] = X[sv::w];
        // (Mload - Mapp)/Jn: the external torque acts on the load only.
        R[sv::wn] =
            A::store(Wide(k.knphi) * X[sv::phi] + Wide(k.knphin) * X[sv::phin] +
                     Wide(k.knw) * X[sv::w] + Wide(k.knwn) * X[sv::wn] + Wide(k.knM) * Mapp);
        R[sv::phin] = X[sv::wn];
        R[sv::wn] = Choose(
            k.knB != 0,
            [&]() KELDAN_INLINE_STEP {
                return V(A::store(Wide(R[sv::wn]) + Wide(k.knB) * X[sv::wn]));
            },
            [&]() KELDAN_INLINE_STEP { return R[sv::wn]; });
    }

    if constexpr (kHeld) {
        R[sv::UrtUnlim] = 0;
        R[sv::Urt] = 0;
        R[sv::Uy] = 0;
        if constexpr (S::kRelay) {  // the ideal current loop follows the held Urt at once
            R[sv::Ua] = 0;
            R[sv::Ia] = 0;
        }
        return;
    }
    const Signal<V> speed{X[sv::w], R[sv::w]};
    if constexpr (S::kCurrent == CurrentLoop::None) {
        // The speed regulator drives the converter directly; nothing limits it.
        const V rate = Choose(
            converterSaturated,
            [&]() KELDAN_INLINE_STEP {
                return IntegralFrozenRate<A>(k.SpeedReg, speedReference.signal, speed);
            },
            [&]() KELDAN_INLINE_STEP { return TermByTerm<A>(k.SpeedReg, speedReference, speed); });
        R[sv::UrtUnlim] = rate;
        R[sv::Urt] = rate;
        R[sv::Uy] = rate;
    } else {
        const RegulatorResult<V> out = Regulate<A, S::kCurLimit>(k.SpeedReg, speedReference, speed,
                                                                 X[sv::UrtUnlim], k.currentLimit);
        R[sv::UrtUnlim] = out.unlimitedRate;
        R[sv::Urt] = out.limitedRate;
        X[sv::Urt] = Select(out.saturated, out.limitedValue, X[sv::Urt]);

        if constexpr (S::kRelay) {  // the ideal current loop carries Uy, Ua and Ia along with Urt
            R[sv::Uy] = R[sv::Urt];
            R[sv::Ua] = R[sv::Uy];
            R[sv::Ia] = A::store(Wide(R[sv::Ua]) / k.Kt);
        } else {  // the current regulator has no limiter
            const Signal<V> Urt = in.currentReference({X[sv::Urt], R[sv::Urt]});
            const Signal<V> Ia{X[sv::Ia], R[sv::Ia]};
            R[sv::Uy] = Choose(
                converterSaturated,
                [&]() KELDAN_INLINE_STEP { return IntegralFrozenRate<A>(k.CurReg, Urt, Ia); },
                [&]() KELDAN_INLINE_STEP { return OneExpression<A>(k.CurReg, Urt, Ia); });
        }
    }
}

}  // namespace rates

// Calls f(S{}) with the shape of the configuration: the one runtime choice of a run.
template <class F>
decltype(auto) WithModelShape(const LoopConfig& c, F&& f) {
    auto byLimits = [&](auto cur, auto pos, auto elastic) -> decltype(auto) {
        constexpr CurrentLoop C = decltype(cur)::value;
        constexpr bool P = decltype(pos)::value, E = decltype(elastic)::value;
        const bool curLimit = c.CurLimitOn;
        const bool speedLimit = c.SpeedLimitOn;
        if constexpr (C != CurrentLoop::None && P) {
            if (curLimit && speedLimit) return f(ModelShape<C, P, E, true, true>{});
            if (curLimit) return f(ModelShape<C, P, E, true, false>{});
            if (speedLimit) return f(ModelShape<C, P, E, false, true>{});
        } else if constexpr (C != CurrentLoop::None) {
            if (curLimit) return f(ModelShape<C, P, E, true, false>{});
        } else if constexpr (P) {
            if (speedLimit) return f(ModelShape<C, P, E, false, true>{});
        }
        return f(ModelShape<C, P, E, false, false>{});
    };
    auto byLoops = [&](auto cur) -> decltype(auto) {
        using T = std::true_type;
        using F0 = std::false_type;
        if (c.PosLoopOn) {
            if (c.ElasticLoadOn) return byLimits(cur, T{}, T{});
            return byLimits(cur, T{}, F0{});
        }
        if (c.ElasticLoadOn) return byLimits(cur, F0{}, T{});
        return byLimits(cur, F0{}, F0{});
    };
    using Cur = CurrentLoop;
    if (!c.CurLoopOn) return byLoops(std::integral_constant<Cur, Cur::None>{});
    if (c.CurRegKind == kRelay) return byLoops(std::integral_constant<Cur, Cur::Relay>{});
    return byLoops(std::integral_constant<Cur, Cur::Regulated>{});
}

}  // namespace keldan

KELDAN_SCALAR_CODE_END
