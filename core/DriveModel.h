#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/DriveState.h"
#include "core/TuningRule.h"

namespace keldan {

// The drive as the integration run sees it: a DC motor behind a first-order converter, up to
// three cascaded loops (current, speed, position), the current limited on the speed regulator's
// output and the speed on the position regulator's output, and an optional elastic load. In
// physical terms
//   J*dw/dt   = Km*Ia - Mload
//   Te*dIa/dt = (Ua - Kw*w)/Ra - Ia
//   Ty*dUa/dt = Ky*Uy - Ua
// and each PI regulator u = K*e + (K/T)*Int(e) is carried in rate form du/dt = (K/T)*e + K*de/dt.
// The equations themselves are written once, in core/ModelShape.h.

inline constexpr int kStateSize = 11;
using StateVector = std::array<float, kStateSize>;

// Components of the model's state and of its rates.
namespace sv {
inline constexpr int w = 0;         // motor speed, rad/s
inline constexpr int Ia = 1;        // armature current, A
inline constexpr int Ua = 2;        // armature voltage, V
inline constexpr int UrtUnlim = 3;  // speed-regulator output before current limiting, V
inline constexpr int Urt = 4;       // current reference (limited), V
inline constexpr int Uy = 5;        // current-regulator output, converter input, V
inline constexpr int UrsUnlim = 6;  // position-regulator output before speed limiting, V
inline constexpr int Urs = 7;       // speed reference (limited), V
inline constexpr int phi = 8;       // motor shaft angle, rad
inline constexpr int wn = 9;        // load speed referred to the motor shaft, rad/s
inline constexpr int phin = 10;     // load angle referred to the motor shaft, rad
}  // namespace sv

// How many leading components are integrated in each configuration.
inline constexpr std::int16_t kRigidSpeedLoopCount = 6;
inline constexpr std::int16_t kRigidPositionLoopCount = 9;
inline constexpr std::int16_t kElasticLoadCount = 11;

// The weights a PI or P regulator gives its four signals: the rate of its output is their
// weighted sum.
template <class T>
struct BasicRegulatorWeights {
    T reference = 0, referenceRate = 0, feedback = 0, feedbackRate = 0;
};
using RegulatorWeights = BasicRegulatorWeights<float>;

// Everything one evaluation of the equations reads besides the state and the applied torque.
// Coefficients a configuration does not set stay 0 and are never read in that configuration.
// Every member is a T: Widened() counts on it.
template <class T>
struct BasicModelCoefficients {
    T kwI = 0, kwM = 0;           // motor: Km/J, -1/J
    T kIw = 0, kII = 0, kIU = 0;  // armature: -Kw/(Ra*Te), -1/Te, 1/(Ra*Te)
    T kUU = 0, kUy = 0;           // converter: -1/Ty, Ky/Ty
    BasicRegulatorWeights<T> CurReg, SpeedReg, PosReg;
    // Load: Cn/Jn, -Cn/Jn, Xn/Jn, -Xn/Jn on phi, phin, w, wn, and -1/Jn on the applied torque.
    T knphi = 0, knphin = 0, knw = 0, knwn = 0, knM = 0;
    // Read as typed: the coupling's torque Cn*(phi - phin) + Xn*(w - wn), the relay's current
    // Urt/Kt.
    T Kt = 0, Cn = 0, Xn = 0;
    T currentLimit = 0;    // Upt*Kt, on Urt
    T speedLimit = 0;      // Upc*Kc, on Urs
    T converterLimit = 0;  // Ud, on Ua; 0: the converter is unlimited
    // Friction, on the torque against the motor: Bd*w + Mc*tanh(w/kCoulombVelocityScale); and
    // -Bn/Jn on the load's speed. All 0 without friction.
    T Bd = 0, Mc = 0, knB = 0;
    // The outermost loop's constant reference: Upc*Kc without a position loop, Upp with one.
    T speedReference = 0, positionReference = 0;
};
// The coefficients are floats, as the drive's tables were computed with.
using ModelCoefficients = BasicModelCoefficients<float>;

// The same coefficients in double, each exactly: the run reads every coefficient in double, and
// a double in memory is one operand of a multiplication, where a float needs a load and a
// conversion first.
inline BasicModelCoefficients<double> Widened(const ModelCoefficients& k) {
    constexpr std::size_t kCount = sizeof(ModelCoefficients) / sizeof(float);
    static_assert(sizeof(BasicModelCoefficients<double>) == kCount * sizeof(double));
    const auto narrow = std::bit_cast<std::array<float, kCount>>(k);
    std::array<double, kCount> wide;
    for (std::size_t i = 0; i < kCount; ++i) wide[i] = narrow[i];
    return std::bit_cast<BasicModelCoefficients<double>>(wide);
}

// The model a run starts from.
struct DriveModel {
    ModelCoefficients coeffs;
    StateVector ModelState{};  // the initial state
    std::int16_t StateCount = 0;
};

// With a relay current regulator the current loop is taken as ideal: the current follows its
// reference at once and the converter and armature lags play no part.
bool UsesRelayCurrentModel(const LoopConfig& config);

// Coefficients, the constant references, the initial state (the regulators' proportional
// response to references switched on with the drive at rest) and StateCount; or the first
// divisor of the configuration that is zero or not finite, or the first coefficient, reference
// or limit the configuration reads that is not finite, named by its formula ("1 / (Jд + Jн)").
// The divisors of the rows' scaling (Iред) are the run's too and checked with them.
RuleResult<DriveModel> InitModel(const DriveState& state);

// The same model for data that need not pass those checks (the linear view of a drive the
// analysis has checked, the benchmarks): a zero divisor leaves its coefficients infinite.
DriveModel UncheckedModel(const DriveState& state);

}  // namespace keldan
