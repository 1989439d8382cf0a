#pragma once

#include <cmath>

#include "core/Rounding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KELDAN_RUN_PAIRS 1
#else
#define KELDAN_RUN_PAIRS 0
#endif

namespace keldan {

#if KELDAN_RUN_PAIRS

// Two runs' values side by side, each in one half of a pair of doubles: the equations and the
// schemes written for one run's floats, evaluated on pairs, step two runs with one instruction
// where one run took one. Every operation is IEEE's in each half as it is on one double, a
// stored value is rounded to float in each half, and so each run's values are bit for bit
// those it has alone.
class PairMask {
  public:
    explicit PairMask(__m128d m) : m_(m) {}
    PairMask() : m_(_mm_setzero_pd()) {}
    __m128d bits() const { return m_; }
    bool lane(int k) const { return (_mm_movemask_pd(m_) >> k) & 1; }
    friend PairMask operator&(PairMask a, PairMask b) { return PairMask(_mm_and_pd(a.m_, b.m_)); }
    friend PairMask operator|(PairMask a, PairMask b) { return PairMask(_mm_or_pd(a.m_, b.m_)); }
    friend PairMask operator!(PairMask a) {
        return PairMask(_mm_xor_pd(a.m_, _mm_castsi128_pd(_mm_set1_epi32(-1))));
    }

  private:
    __m128d m_;
};

class Pair {
  public:
    Pair() : v_(_mm_setzero_pd()) {}
    // A constant or a coefficient that both runs share.
    Pair(double both) : v_(_mm_set1_pd(both)) {}  // NOLINT: implicit, as a double's promotion
    Pair(double first, double second) : v_(_mm_set_pd(second, first)) {}
    explicit Pair(__m128d v) : v_(v) {}

    __m128d bits() const { return v_; }
    double lane(int k) const {
        return k == 0 ? _mm_cvtsd_f64(v_) : _mm_cvtsd_f64(_mm_unpackhi_pd(v_, v_));
    }
    // The pair with run k's value replaced.
    Pair withLane(int k, double value) const {
        return k == 0 ? Pair(_mm_move_sd(v_, _mm_set_sd(value)))
                      : Pair(_mm_unpacklo_pd(v_, _mm_set_sd(value)));
    }

    friend Pair operator+(Pair a, Pair b) { return Pair(_mm_add_pd(a.v_, b.v_)); }
    friend Pair operator-(Pair a, Pair b) { return Pair(_mm_sub_pd(a.v_, b.v_)); }
    friend Pair operator*(Pair a, Pair b) { return Pair(_mm_mul_pd(a.v_, b.v_)); }
    friend Pair operator/(Pair a, Pair b) { return Pair(_mm_div_pd(a.v_, b.v_)); }
    friend Pair operator-(Pair a) { return Pair(_mm_xor_pd(a.v_, _mm_set1_pd(-0.0))); }
    friend PairMask operator>(Pair a, Pair b) { return PairMask(_mm_cmpgt_pd(a.v_, b.v_)); }
    friend PairMask operator>=(Pair a, Pair b) { return PairMask(_mm_cmpge_pd(a.v_, b.v_)); }
    friend PairMask operator<(Pair a, Pair b) { return PairMask(_mm_cmplt_pd(a.v_, b.v_)); }
    // Unordered (a NaN) counts as not equal, as for one double.
    friend PairMask operator!=(Pair a, Pair b) { return PairMask(_mm_cmpneq_pd(a.v_, b.v_)); }

  private:
    __m128d v_;
};

inline PairMask All(PairMask a, PairMask b) {
    return a & b;
}
inline PairMask Either(PairMask a, PairMask b) {
    return a | b;
}
inline Pair Wide(Pair value) {
    return value;
}
inline Pair Stored(Pair value) {
    return Pair(_mm_cvtps_pd(_mm_cvtpd_ps(value.bits())));
}
inline Pair Abs(Pair value) {
    return Pair(_mm_andnot_pd(_mm_set1_pd(-0.0), value.bits()));
}
inline Pair Tanh(Pair value) {
    return Pair(std::tanh(value.lane(0)), std::tanh(value.lane(1)));
}
inline Pair Select(PairMask condition, Pair a, Pair b) {
    const __m128d m = condition.bits();
    return Pair(_mm_or_pd(_mm_and_pd(m, a.bits()), _mm_andnot_pd(m, b.bits())));
}
// Where the halves agree, only the value they need is computed: a limiter that neither run's
// output reaches, or a friction that neither run has, costs nothing.
template <class F, class G>
__attribute__((always_inline)) inline Pair Choose(PairMask condition, F&& ifTrue, G&& ifFalse) {
    switch (_mm_movemask_pd(condition.bits())) {
        case 0:
            return Pair(ifFalse());
        case 3:
            return Pair(ifTrue());
        default:
            return Select(condition, Pair(ifTrue()), Pair(ifFalse()));
    }
}

#endif

}  // namespace keldan
