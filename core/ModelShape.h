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

// The drive's equations with the configuration fixed at compile time: which current loop,
// which loops and limiters exist, and so how many components are integrated. The run picks its
// shape once and the compiler then sees straight-line code over a state of 6, 9 or 11 floats.
// The arithmetic is ModelDerivatives' to the last bit: each formula in double from the stored
// floats, rounded once when stored, the regulator sums term by term in float.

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

// What one evaluation reads besides the state, copied once per run so that the compiler knows
// nothing in the state aliases it.
struct RateConstants {
    ModelCoefficients k;
    float Kt = 0, Cn = 0, Xn = 0;
    float UpcKc = 0, UptKt = 0;
    // The first two terms of a regulator sum whose reference and reference rate are constant:
    // the speed regulator without a position loop, and the position regulator.
    float speedReferenceSum = 0, speedReferenceRate = 0;
    float positionReferenceSum = 0, positionReferenceRate = 0;
};

// Terms i and i+1 of a regulator's sum added to `sum`, each rounded to float.
KELDAN_INLINE_STEP inline float AddTwoTerms(float sum, float a0, float b0, float a1, float b1) {
    sum = StoreFloat(double(sum) + double(a0) * b0);
    return StoreFloat(double(sum) + double(a1) * b1);
}

inline RateConstants MakeRateConstants(const DriveParams& p, const DriveModel& m) {
    RateConstants c;
    c.k = m.coeffs;
    c.Kt = p.Kt;
    c.Cn = p.Cn;
    c.Xn = p.Xn;
    c.UpcKc = p.UpcKc;
    c.UptKt = p.UptKt;
    const RegulatorCoeffs& a = m.coeffs.SpeedRegCoeffs;
    c.speedReferenceSum = AddTwoTerms(0.0f, a[0], m.SpeedRegInputs[0], a[1], m.SpeedRegInputs[1]);
    c.speedReferenceRate = m.SpeedRegInputs[1];
    const RegulatorCoeffs& q = m.coeffs.PosRegCoeffs;
    c.positionReferenceSum = AddTwoTerms(0.0f, q[0], m.PosRegInputs[0], q[1], m.PosRegInputs[1]);
    c.positionReferenceRate = m.PosRegInputs[1];
    return c;
}

// The limiter's new output when saturated: +-limit with the sign of the unlimited output. A
// zero output (saturated only by a limit of 0 or less) gives +0 rather than 0/0.
KELDAN_INLINE_STEP inline float PinnedOutput(float limit, float unlimited, float magnitude) {
    if (magnitude > 0) return StoreFloat(double(limit) * unlimited / magnitude);
    return 0.0f;
}

struct RegulatorResult {
    float unlimitedRate;
    float limitedRate;
    bool saturated;
    float limitedValue;
};

// One regulator given the sum of its first two terms: the rest of RegulatorBlock.
template <bool LimitOn>
KELDAN_INLINE_STEP inline RegulatorResult Regulate(const RegulatorCoeffs& a, float referenceSum,
                                                   float b1, float b2, float b3, float unlimited,
                                                   float limit) {
    if constexpr (LimitOn) {
        const float m = std::fabs(unlimited);
        if (m >= limit)  // a NaN output compares false: not saturated
            return {StoreFloat(double(a[1]) * b1 + double(a[3]) * b3), 0.0f, true,
                    PinnedOutput(limit, unlimited, m)};
    }
    const float s = AddTwoTerms(referenceSum, a[2], b2, a[3], b3);
    return {s, s, false, 0.0f};
}

// ModelDerivatives for one shape: the rates of the integrated components at X, with the
// limiters' writes to X. Returns Mload.
template <class S>
KELDAN_INLINE_STEP inline float EvaluateRates(const RateConstants& c, float Mapp, StateVector& X,
                                              StateVector& R) {
    const ModelCoefficients& k = c.k;

    // Shaft torque: through the coupling with an elastic load, else the applied torque itself.
    float Mload = Mapp;
    if constexpr (S::kElastic)
        Mload = StoreFloat(double(c.Cn) * (double(X[sv::phi]) - X[sv::phin]) +
                           double(c.Xn) * (double(X[sv::w]) - X[sv::wn]));

    if constexpr (S::kRelay) {
        // The current is its reference Urt/Kt, read before the speed limiter below can pin Urt.
        R[sv::w] = StoreFloat(double(k.kwI) * X[sv::Urt] / c.Kt + double(k.kwM) * Mload);
    } else {
        R[sv::w] = StoreFloat(double(k.kwI) * X[sv::Ia] + double(k.kwM) * Mload);
        R[sv::Ia] = StoreFloat(double(k.kIw) * X[sv::w] + double(k.kII) * X[sv::Ia] +
                               double(k.kIU) * X[sv::Ua]);
        R[sv::Ua] = StoreFloat(double(k.kUU) * X[sv::Ua] + double(k.kUy) * X[sv::Uy]);
    }

    float speedReferenceSum = c.speedReferenceSum;
    float speedReferenceRate = c.speedReferenceRate;
    if constexpr (S::kPosition) {
        const RegulatorResult pos = Regulate<S::kSpeedLimit>(k.PosRegCoeffs, c.positionReferenceSum,
                                                             c.positionReferenceRate, X[sv::phi],
                                                             X[sv::w], X[sv::UrsUnlim], c.UpcKc);
        R[sv::UrsUnlim] = pos.unlimitedRate;
        R[sv::Urs] = pos.limitedRate;
        if (pos.saturated) X[sv::Urs] = pos.limitedValue;
        const RegulatorCoeffs& a = k.SpeedRegCoeffs;
        speedReferenceRate = R[sv::Urs];
        speedReferenceSum = AddTwoTerms(0.0f, a[0], X[sv::Urs], a[1], speedReferenceRate);
        R[sv::phi] = X[sv::w];
    } else {
        R[sv::UrsUnlim] = 0;
        R[sv::Urs] = 0;
        X[sv::UrsUnlim] = 0;
        X[sv::Urs] = 0;
    }

    if constexpr (S::kElastic) {
        const RegulatorCoeffs& e = k.ElasticCoeffs;
        R[sv::phi] = X[sv::w];
        // (Mload - Mapp)/Jn: the external torque acts on the load only.
        R[sv::wn] =
            StoreFloat(double(e[0]) * X[sv::phi] + double(e[1]) * X[sv::phin] +
                       double(e[2]) * X[sv::w] + double(e[3]) * X[sv::wn] + double(k.knM) * Mapp);
        R[sv::phin] = X[sv::wn];
    }

    if constexpr (S::kCurrent == CurrentLoop::None) {
        // The speed regulator drives the converter directly; nothing limits it.
        const float rate = AddTwoTerms(speedReferenceSum, k.SpeedRegCoeffs[2], X[sv::w],
                                       k.SpeedRegCoeffs[3], R[sv::w]);
        R[sv::UrtUnlim] = rate;
        R[sv::Urt] = rate;
        R[sv::Uy] = rate;
        return Mload;
    } else {
        const RegulatorResult speed =
            Regulate<S::kCurLimit>(k.SpeedRegCoeffs, speedReferenceSum, speedReferenceRate,
                                   X[sv::w], R[sv::w], X[sv::UrtUnlim], c.UptKt);
        R[sv::UrtUnlim] = speed.unlimitedRate;
        R[sv::Urt] = speed.limitedRate;
        if (speed.saturated) X[sv::Urt] = speed.limitedValue;

        if constexpr (S::kRelay) {  // the ideal current loop carries Uy, Ua and Ia along with Urt
            R[sv::Uy] = R[sv::Urt];
            R[sv::Ua] = R[sv::Uy];
            R[sv::Ia] = StoreFloat(double(R[sv::Ua]) / c.Kt);
        } else {  // the current regulator has no limiter
            const RegulatorCoeffs& a = k.CurRegCoeffs;
            R[sv::Uy] = StoreFloat(double(a[0]) * X[sv::Urt] + double(a[1]) * R[sv::Urt] +
                                   double(a[2]) * X[sv::Ia] + double(a[3]) * R[sv::Ia]);
        }
        return Mload;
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
