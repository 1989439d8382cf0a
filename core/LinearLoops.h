#pragma once

#include <array>
#include <complex>
#include <vector>

#include "core/DriveModel.h"
#include "core/DriveState.h"

namespace keldan {

// The drive's loops, inside out.
enum class Loop { Current, Speed, Position };
inline constexpr Loop kLoops[] = {Loop::Current, Loop::Speed, Loop::Position};

// The key a loop goes by in the exported files: "current", "speed", "position".
const char* LoopKey(Loop loop);

// How a loop is looked at. Open: broken at its regulator's output, an injected signal v feeding
// what the regulator fed, the regulator's own output measured (the loop gain is -output/v).
// Closed: from the loop's reference to its feedback signal (Kt*Ia, Kc*w, phi). In both the
// loops inside are closed and the loops outside are open (their regulator's output held), as
// each loop is designed in a cascade. Whole: every loop closed, from the outermost reference,
// with the external torque as a second input.
enum class LoopView { Open, Closed, Whole };

// A loop exists in the configuration, and it has a linear model: a relay current regulator
// switches, so the current loop then has none (the speed and position loops around it see an
// ideal current loop, as the integration does).
bool LoopPresent(const LoopConfig& config, Loop loop);
bool LoopIsLinear(const LoopConfig& config, Loop loop);

// The drive's equations with no limiter acting, as a state-space system
//   x' = A x + B0 u + B1 u' + BM Mapp,   y = C x,
// on the model's own state components (only those the view needs), with the model's float
// coefficients widened to double. u is the view's input: v when open, the reference otherwise.
// A reference's rate appears because each regulator is carried in rate form: a step of the
// reference makes x jump by B1 at once (the regulators' proportional part), which is what the
// initial state of a run is.
struct LinearSystem {
    int n = 0;
    std::array<int, kStateSize> component{};  // the model component of each state
    std::array<double, kStateSize * kStateSize> A{};
    std::array<double, kStateSize> B0{}, B1{}, BM{}, C{};
    double outputSign = 1;  // -1 for an open loop: the loop gain is -y/v

    double a(int i, int j) const { return A[i * kStateSize + j]; }
};

// Needs the configuration's loop to be present and linear. Reads the coefficients a run would
// (UncheckedModel) through the run's own equations, in double and with the limiters off.
LinearSystem LinearLoop(const DriveState& state, Loop loop, LoopView view);

// The plant a digital controller drives, without its regulators: from the held input (the
// converter's input, or the ideal current loop's reference Urt with a relay current regulator)
// to the motor's speed, the armature's current and voltage (no relay), the shaft's angle and,
// with an elastic load, the load's speed and angle, in that order: x' = A x + B0 u + BM Mapp.
// B1 and C are 0 (the plant passes no rate and has no output of its own).
LinearSystem LinearPlant(const DriveState& state);

// outputSign * C (jw I - A)^-1 (B0 + jw B1): the loop gain of an open loop, the closed loop's
// response otherwise. A small dense solve with partial pivoting.
std::complex<double> Response(const LinearSystem& sys, double w);

// The states after a step of the input to `input` at time 0 (the jump B1*input, then x' = A x +
// B0*input + BM*Mapp), with Mapp switched from 0 to `torque` at `torqueOn`; classical RK4 in
// double with steps of at most h, landing on each of the ascending `times`. Each entry is
// indexed like the model's state (components the system lacks are 0).
std::vector<StateVector> StepStates(const LinearSystem& sys, double input,
                                    const std::vector<double>& times, double h, double torque,
                                    double torqueOn);

}  // namespace keldan
