#pragma once

#include <array>
#include <cstdint>

#include "core/DriveState.h"

namespace keldan {

// The drive as the integration run sees it: a DC motor behind a first-order converter, up to
// three cascaded loops (current, speed, position), the current limited on the speed regulator's
// output and the speed on the position regulator's output, and an optional elastic load. In
// physical terms
//   J*dw/dt   = Km*Ia - Mload
//   Te*dIa/dt = (Ua - Kw*w)/Ra - Ia
//   Ty*dUa/dt = Ky*Uy - Ua
// and each PI regulator u = K*e + (K/T)*Int(e) is carried in rate form du/dt = (K/T)*e + K*de/dt.

inline constexpr int kStateSize = 11;
using StateVector = std::array<float, kStateSize>;

// Components of ModelState and ModelRates.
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

using RegulatorCoeffs = std::array<float, 4>;  // weights of reference, its rate, feedback, its rate
using RegulatorInputs =
    std::array<float, 5>;  // the four weighted signals, then the unlimited output

struct ModelCoefficients {
    float kwI = 0, kwM = 0;           // motor: Km/J, -1/J
    float kIw = 0, kII = 0, kIU = 0;  // armature: -Kw/(Ra*Te), -1/Te, 1/(Ra*Te)
    float kUU = 0, kUy = 0;           // converter: -1/Ty, Ky/Ty
    RegulatorCoeffs CurRegCoeffs{}, SpeedRegCoeffs{}, PosRegCoeffs{};
    RegulatorCoeffs ElasticCoeffs{};  // Cn/Jn, -Cn/Jn, Xn/Jn, -Xn/Jn
    float knM = 0;                    // -1/Jn
};

// The working storage of one run. Coefficients a configuration does not set keep whatever they
// held and are never read in that configuration.
struct DriveModel {
    ModelCoefficients coeffs;
    RegulatorInputs SpeedRegInputs{};
    RegulatorInputs PosRegInputs{};
    StateVector ModelState{};
    StateVector ModelRates{};
    float Mload = 0;  // torque of the load on the motor shaft, N*m
    std::int16_t StateCount = 0;
};

// With a relay current regulator the current loop is taken as ideal: the current follows its
// reference at once and the converter and armature lags play no part.
bool UsesRelayCurrentModel(const LoopConfig& config);

// Coefficients, the constant regulator inputs, the initial state (the regulators' proportional
// response to references switched on with the drive at rest) and StateCount.
void InitModel(const DriveState& state, DriveModel& model);

// The rates of all integrated components at ModelState with the applied external torque Mapp.
// Also writes the state: a saturated limiter sets Urt or Urs to its limit, and without a position
// loop UrsUnlim and Urs are held at 0. The schemes count on these writes.
void ModelDerivatives(const DriveState& state, DriveModel& model, float Mapp);

struct RegulatorRates {
    float unlimitedRate = 0;
    float limitedRate = 0;
    bool saturated = false;
    float limitedValue = 0;  // the new limited output, when saturated
};

// One PI or P regulator with an optional limiter on its output (b[4] is the unlimited output).
// Saturated means |b[4]| >= limit; a NaN output never saturates. While saturated the integral
// terms are dropped and the limited output is pinned to +-limit.
RegulatorRates RegulatorBlock(const RegulatorCoeffs& a, const RegulatorInputs& b, float limit,
                              std::int16_t limitOn);

}  // namespace keldan
