/*
 * Holds the coefficients of the textbook loops and evaluates them. Frequency and step requests
 * pass through SystemOf, which turns a coefficient pair into a LinearSystem for Response and
 * StepStates; resonance peak, crossover and phase margin are then found from FrequencyValue alone.
 * Nothing is kept between calls, so each frequency point builds its system again.
 */
#include "ui/HelpFigureLoops.h"

#include <cmath>
#include <numbers>

namespace keldan::ui {

LinearSystem SystemOf(const Rational& r) {
    // x1' = x2, ..., xn' = (u - a0 x1 - ... - a(n-1) xn)/an, y = b0 x1 + ... + b(n-1) xn.
    LinearSystem s;
    const int n = int(r.den.size()) - 1;
    s.n = n;
    const double lead = r.den.back();
    for (int i = 0; i < n; ++i) {
        s.component[i] = i;
        if (i + 1 < n) s.A[i * kStateSize + i + 1] = 1;
        // Dividing by the leading coefficient makes the last equation monic: den {1, 2, 2} gives
        // the row -0.5, -1 and B0[1] = 0.5.
        s.A[(n - 1) * kStateSize + i] = -r.den[i] / lead;
        if (i < int(r.num.size())) s.C[i] = r.num[i];
    }
    s.B0[n - 1] = 1 / lead;
    return s;
}

Rational ModularOpen() {
    return {{1}, {0, 2, 2}};
}
Rational ModularClosed() {
    return {{1}, {1, 2, 2}};
}

Rational SymmetricOpen() {
    return {{1, 4}, {0, 0, 8, 8}};
}
Rational SymmetricClosed(bool filtered) {
    if (filtered) return {{1}, {1, 4, 8, 8}};
    return {{1, 4}, {1, 4, 8, 8}};
}

namespace {
double IndexTc(double M) {
    // M must exceed 1. M = 1.5 gives Tc = 3/0.5 = 6 and the gain 1.5/(0.5 * 36) = 0.083.
    return 2 * M / (M - 1);
}
double IndexGain(double M) {
    const double Tc = IndexTc(M);
    return M / ((M - 1) * Tc * Tc);
}
}  // namespace

Rational IndexOpen(double M) {
    const double K = IndexGain(M), Tc = IndexTc(M);
    return {{K, K * Tc}, {0, 0, 1, 1}};
}
Rational IndexClosed(double M) {
    const double K = IndexGain(M), Tc = IndexTc(M);
    return {{K, K * Tc}, {K, K * Tc, 1, 1}};
}

std::complex<double> FrequencyValue(const Rational& r, double w) {
    return Response(SystemOf(r), w);
}

std::vector<double> StepValues(const Rational& r, const std::vector<double>& times) {
    const LinearSystem s = SystemOf(r);
    const std::vector<StateVector> states = StepStates(s, 1.0, times, 0.01, 0, 1e300);
    std::vector<double> y;
    y.reserve(states.size());
    for (const StateVector& x : states) {
        double v = 0;
        // SystemOf numbers its states 0 to n - 1, so x[i] needs no lookup through component.
        for (int i = 0; i < s.n; ++i) v += s.C[i] * x[i];
        y.push_back(v);
    }
    return y;
}

double ResonancePeak(const Rational& closed) {
    // Needs den[0] other than 0, which an open loop with an integrator does not have.
    const double statik = std::abs(closed.num[0] / closed.den[0]);
    double peak = 0;
    for (int k = 0; k <= 5000; ++k) {
        const double w = std::pow(10.0, -3 + 5.0 * k / 5000);
        peak = std::fmax(peak, std::abs(FrequencyValue(closed, w)));
    }
    return std::fmax(1.0, peak / statik);
}

double CrossoverOf(const Rational& open) {
    // |open| falls with w on these loops; bisection on a log scale.
    double lo = 1e-3, hi = 1e2;
    // lo stays where the magnitude is above 1. A crossover outside 1e-3 to 1e2 would make the
    // search settle on the nearer end.
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        (std::abs(FrequencyValue(open, mid)) > 1 ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

double PhaseMarginDegOf(const Rational& open) {
    const double phase = std::arg(FrequencyValue(open, CrossoverOf(open)));
    // The loops here have two integrators at most: the phase lies in (-270, -90] degrees, and
    // arg gives it modulo 360.
    double deg = phase * 180 / std::numbers::pi;
    // An arg of 170 degrees stands for -190, a margin of -10.
    if (deg > 0) deg -= 360;
    return 180 + deg;
}

}  // namespace keldan::ui
