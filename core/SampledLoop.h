#pragma once

#include <complex>
#include <optional>
#include <vector>

#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/LinearLoops.h"

namespace keldan {

// The loops as a digital controller runs them: every Ts the regulators read the sampled
// measurements, outermost first, each taking as its reference the output the loop outside it
// has just computed; the innermost output is held on the plant's input until the next sample
// (zero-order hold), and with the computation delay it is applied one period after its sample.
// Between the held input and the sampled measurements the plant is continuous, so over one period
// it is exactly x[k+1] = e^{A Ts} x[k] + (integral of e^{A t} over [0, Ts]) B u[k]. A PI or P
// regulator in rate form (RegulatorWeights) is u = P + I, with P = referenceRate*r +
// feedbackRate*y and I the integral of e = reference*r + feedback*y, sampled as
//   forward rule  I[k] = I[k-1] + Ts e[k-1],
//   Tustin        I[k] = I[k-1] + Ts/2 (e[k-1] + e[k]).

// One regulator of a sampled chain: what it reads of the plant's states (an index into the
// plant's states), either the state itself or, for the encoder's speed, the state's difference
// over one period (x[k] - x[k-1])/Ts.
struct SampledStage {
    RegulatorWeights weights;
    int measured = 0;
    bool differenced = false;
};

// A chain of sampled regulators broken at the output of its first (outermost) one, as the
// continuous analysis breaks a loop: the first regulator reads a reference of 0, the signal v
// injected at the break is the second's reference (or, for a chain of one, the plant's input),
// and the loop gain is -u/v with u the first regulator's output.
struct SampledChain {
    double Ts = 0;
    DiscretisationRule rule = DiscretisationRule::Tustin;
    bool computationDelay = false;
    std::vector<SampledStage> stages;
};

// A discrete state-space system X[k+1] = A X[k] + B v[k], y[k] = C X[k] + D v[k], the matrices
// row-major; y is the loop gain's output -u. Not readable when the period is so far from the
// plant's time constants that the system cannot be read in double precision: so short that
// e^{A Ts} differs from I by less than the digits its response is read to, or so long that its
// entries leave the range of doubles.
struct SampledSystem {
    int n = 0;
    double Ts = 0;
    std::vector<double> A, B, C;
    double D = 0;
    bool readable = true;
};

// The plant's held input discretised exactly, by the exponential of the augmented matrix
// [[A B0], [0 0]] Ts, whose upper blocks are e^{A Ts} and the hold's input matrix.
struct DiscretePlant {
    int n = 0;
    std::vector<double> Ad, Bd;  // row-major n x n, and n
};
DiscretePlant ZeroOrderHold(const LinearSystem& plant, double Ts);

// The chain around `plant` (whose B0 is the held input's column) as one discrete system.
SampledSystem SampledOpenLoop(const LinearSystem& plant, const SampledChain& chain);

// C (zI - A)^-1 B + D at z = e^{j w Ts}; at the Nyquist frequency pi/Ts exactly z = -1, so that
// the response there is real, as it is.
std::complex<double> SampledResponse(const SampledSystem& sys, double w);

// The sampled loop's figures, read as the continuous analysis reads its loops, over frequencies
// up to the Nyquist frequency: crossover (the smallest phase margin where |L| falls through 1),
// phase margin, gain margin (the smallest, where the phase reaches -180 degrees mod 360; +inf
// when it never does), NaN where one does not exist. A closed loop with a pole outside the
// unit circle is unstable, and then only its crossover stands.
struct SampledMargins {
    double Ts = 0, nyquist = 0;  // s, and pi/Ts in rad/s
    DiscretisationRule rule = DiscretisationRule::Tustin;
    bool computationDelay = false;
    double crossover = 0, phaseMarginDeg = 0;
    double phaseCrossover = 0, gainMarginDb = 0;
    bool unstable = false;
    double largestPoleModulus = 0;  // of the closed loop's poles in z
    bool readable = true;           // false: no figure at all (NaN), see SampledSystem
};

// The frequencies a loop's sampled margins are read on before they are refined.
inline constexpr int kSampledGridPoints = 400;

// Read on `points` frequencies spaced logarithmically from `lowest` to the Nyquist frequency.
SampledMargins SampledMarginsOf(const SampledSystem& sys, double lowest, int points);

// The drive's chain for a loop the configuration has, with a linear model: the loop's own
// regulator and the sampled regulators inside it (a relay current loop stays the ideal,
// continuous one), on the plant LinearPlant gives; the speed regulator reads the encoder's
// difference speed when the encoder has lines.
SampledChain DriveChain(const DriveState& state, const LinearSystem& plant, Loop loop);

// The sampled loop of the drive's digital controller, when it has one (Ts > 0) and the loop is
// present and linear; read from `lowest` up as SampledMarginsOf reads.
std::optional<SampledMargins> SampledLoopMargins(const DriveState& state, Loop loop, double lowest);

}  // namespace keldan
