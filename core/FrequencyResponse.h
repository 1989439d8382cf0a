#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "core/DriveState.h"
#include "core/LinearLoops.h"
#include "core/LoopTransfer.h"
#include "core/SampledLoop.h"
#include "core/TuningCriterion.h"

namespace keldan {

struct FrequencyPoint {
    double w = 0;         // rad/s
    double magDb = 0;     // 20 lg |G(jw)|
    double phaseDeg = 0;  // unwrapped along the grid from the lowest frequency
};

// The figures control tools read off a loop, NaN where one does not exist (a gain margin of
// +inf when the phase never reaches -180 degrees).
//   crossover: |L(jw)| = 1 (0 dB), the one with the smallest phase margin when there are several;
//   phase margin: 180 + arg L at the crossover;
//   gain margin: -20 lg |L| where the phase crosses -180 (mod 360), the smallest of them;
//   static gain: T(0) of the closed loop, from its model (D - c H^-1 b on the states that take
//                part), none when T has a pole at s = 0 or a zero there;
//   bandwidth: the lowest frequency where the closed loop falls 3 dB below its static gain;
//   resonance peak Mr: max |T(jw)| over that static gain (1 when T never rises above it);
//   neither exists for a closed loop without a static gain, nor any margin, bandwidth or peak
//   for a closed loop with a pole in the right half-plane (unstable; the crossover stays).
struct LoopMargins {
    double crossover = 0, phaseMarginDeg = 0;
    double phaseCrossover = 0, gainMarginDb = 0;
    double bandwidth = 0;
    double Mr = 0, MrFrequency = 0;
    double staticGain = 0;
    bool unstable = false;
    double rightmostPole = 0;  // the largest real part of the closed loop's poles, 1/s
};

// What the tuning's criterion set out for a loop, NaN where it set out nothing.
struct LoopDesign {
    TuningCriterion criterion = TuningCriterion::None;
    double crossover = 0;  // Wcs, Wcp, or the current loop's 1/(2 Ty)
    double M = 0;          // Msk, Mp
    double Dobr = 0;       // the position loop's quality factor
};

struct LoopResponse {
    Loop loop = Loop::Speed;
    bool linear = true;  // false: a relay regulator, no linear model, nothing below
    std::vector<FrequencyPoint> open, closed;
    LoopMargins margins;
    LoopDesign design;
    // The same loop under the digital controller, when the drive has one (Ts > 0).
    std::optional<SampledMargins> sampled;
};

// A logarithmic grid of `count` frequencies from two decades below the slowest to two decades
// above the fastest corner of the configuration: every lag (1/Ty, 1/Te, Xn/Jn), the
// electromechanical 1/Tm, the regulators' 1/T, the load's Wn and its resonance with the motor,
// and the designed crossovers.
std::vector<double> FrequencyGrid(const DriveState& state, int count);

// A system's response on the grid, the phase unwrapped from the low end, where it starts in
// (-270, 90] degrees.
std::vector<FrequencyPoint> OnGrid(const LoopEvaluator& g, const std::vector<double>& grid);

// The margins of an open loop and its closed loop from their responses on one grid, refined
// between the grid's points by a bracketing root finder; `staticGain` is the closed loop's
// (NaN: none, and then no bandwidth and no peak).
LoopMargins MarginsOf(const LoopEvaluator& open, const std::vector<FrequencyPoint>& L,
                      const LoopEvaluator& closed, const std::vector<FrequencyPoint>& T,
                      double staticGain);

// Where f, continuous in log w, changes sign between w0 and w1: the bracketing root finder the
// margins are refined by.
double SignChangeBetween(const std::function<double(double)>& f, double w0, double w1);

LoopDesign DesignOf(const DriveState& state, Loop loop);

// Each loop the configuration has, inside out, on the same grid.
std::vector<LoopResponse> AnalyseLoops(const DriveState& state, const std::vector<double>& grid);

// The same loops' design and margins (the same figures, to the bit) without their responses on
// the grid (`open` and `closed` empty): what a sweep's row holds. What no figure reads is not
// computed: the closed loops' phases, the open loops' gains in dB beyond their sign, and the
// open loops' responses on the grid beyond the digits that decide each point's side of 0 dB
// and its phase's branch and levels.
std::vector<LoopResponse> AnalyseLoopFigures(const DriveState& state,
                                             const std::vector<double>& grid);

// std::round's value (half away from 0, the sign of 0 kept), without its call: the phase's
// unwrapping rounds at every point of a grid.
inline double RoundHalfAway(double x) {
    if (!(std::fabs(x) < 0x1p52)) return std::round(x);  // an integer already, or not finite
    const double whole = std::copysign(double(static_cast<long long>(x)), x);
    return std::fabs(x - whole) >= 0.5 ? whole + std::copysign(1.0, x) : whole;
}

// The name of a loop in the program's words ("контур тока" ...).
const char* LoopName(Loop loop);

}  // namespace keldan
