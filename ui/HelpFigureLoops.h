#pragma once

#include <complex>
#include <vector>

#include "core/LinearLoops.h"

namespace keldan::ui {

// The textbook loops the help's figures draw, as rational functions of p with the small time
// constant T = 1 (times in units of T, frequencies in units of 1/T), built as state-space
// systems so that the core's own response and step computations evaluate them.
struct Rational {
    std::vector<double> num;  // coefficients from p^0 up; fewer than den's
    std::vector<double> den;  // coefficients from p^0 up; the highest one not 0
};

// The controllable canonical form of num/den.
LinearSystem SystemOf(const Rational& r);

// The modular optimum's open loop 1/(2p(p + 1)) and closed loop 1/(2p^2 + 2p + 1).
Rational ModularOpen();
Rational ModularClosed();
// The symmetric optimum with a = 2: open loop (4p + 1)/(8p^2 (p + 1)); closed loop with and
// without the reference filter 1/(4p + 1).
Rational SymmetricOpen();
Rational SymmetricClosed(bool filtered);
// The oscillation-index design of the speed loop: crossover 1/(2T), K Tc^2 = M/(M - 1),
// Tc = 2 M T/(M - 1), open loop K (Tc p + 1)/(p^2 (p + 1)).
Rational IndexOpen(double M);
Rational IndexClosed(double M);

// The response at frequency w (the core's Response) and the step response at the given times.
std::complex<double> FrequencyValue(const Rational& r, double w);
std::vector<double> StepValues(const Rational& r, const std::vector<double>& times);

// The closed loop's resonance peak over its static gain (1 when it never rises above it), on a
// fine logarithmic grid from 1e-3 to 1e2.
double ResonancePeak(const Rational& closed);
// Where |open| falls through 1 and the phase margin there, in degrees.
double CrossoverOf(const Rational& open);
double PhaseMarginDegOf(const Rational& open);

}  // namespace keldan::ui
