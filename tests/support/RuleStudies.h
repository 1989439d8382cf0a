#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "core/CurrentSpeedTuning.h"
#include "core/DriveState.h"
#include "core/PositionRules.h"

// The studies the core's tests analyse, built from the core's tuning rules alone: the records
// the tuning command leaves when the person agrees to every step, without the command, its
// dialogs or the person. The commands' tests build each of them both ways and compare the bits.
namespace keldan::testing {

// One of the ten current/speed configurations of the tuning.
struct CurrentSpeedCase {
    const char* name;
    std::int16_t CurLoopOn;
    std::int16_t CurRegKind;
    std::int16_t SpeedRegKind;
    std::int16_t SpeedTuneKind;
};

inline constexpr CurrentSpeedCase kA1{"A1", 0, kPI, kP, 0};
inline constexpr CurrentSpeedCase kA2{"A2", 0, kPI, kPI, 0};
inline constexpr CurrentSpeedCase kB1{"B1", 1, kP, kP, 0};
inline constexpr CurrentSpeedCase kB2{"B2", 1, kP, kPI, 0};  // oscillation index Msk
inline constexpr CurrentSpeedCase kB3{"B3", 1, kP, kPI, 1};  // modular optimum
inline constexpr CurrentSpeedCase kC1{"C1", 1, kPI, kP, 0};
inline constexpr CurrentSpeedCase kC2{"C2", 1, kPI, kPI, 1};  // symmetric optimum, start-up
inline constexpr CurrentSpeedCase kC3{"C3", 1, kPI, kPI, 0};  // oscillation index Msk
inline constexpr CurrentSpeedCase kD1{"D1", 1, kRelay, kP, 0};
inline constexpr CurrentSpeedCase kD2{"D2", 1, kRelay, kPI, 0};
inline constexpr std::array<CurrentSpeedCase, 10> kCurrentSpeedCases{kA1, kA2, kB1, kB2, kB3,
                                                                     kC1, kC2, kC3, kD1, kD2};

namespace rules {

// The pass band typed into the relay dialog for a relay current regulator.
inline constexpr float kRelayBand = 628.0f;

// The start-up data with the configuration the first setup offers: a current loop, PI current
// and PI speed regulators to the symmetric optimum, the external torque, a rigid load, no
// position loop, no limiting; and the offer taken.
inline DriveState StartupConfiguration() {
    DriveState s = MakeStartupState();
    LoopConfig& c = s.config;
    c.PosLoopOn = false;
    c.CurLoopOn = true;
    c.ExtTorqueOn = true;
    c.ElasticLoadOn = false;
    c.CurRegKind = kPI;
    c.SpeedRegKind = kPI;
    c.SpeedTuneKind = 1;
    c.CurLimitOn = false;
    c.SpeedLimitOn = false;
    return s;
}

// The start-up configuration with the case's regulators, a position loop and an elastic load.
inline DriveState Configured(const CurrentSpeedCase& c, bool positionLoop = false,
                             bool elasticLoad = false) {
    DriveState s = StartupConfiguration();
    s.config.CurLoopOn = c.CurLoopOn;
    s.config.CurRegKind = c.CurRegKind;
    s.config.SpeedRegKind = c.SpeedRegKind;
    s.config.SpeedTuneKind = c.SpeedTuneKind;
    s.config.PosLoopOn = positionLoop;
    s.config.ElasticLoadOn = elasticLoad;
    return s;
}

// The current and speed loops tuned as the tuning command tunes them: Wn of the load, the relay
// band for a relay current regulator, then the regulators, Wcs and the loop gains.
inline void TuneCurrentAndSpeed(DriveState& s) {
    if (const std::optional<Refusal> refused = CheckMechanicalTimeConstant(s.params)) {
        ADD_FAILURE() << "Tm refused: " << RefusalText(*refused);
        return;
    }
    const RuleResult<float> wn = LoadNaturalFrequency(s.params, s.config);
    if (const Refusal* refused = std::get_if<Refusal>(&wn)) {
        ADD_FAILURE() << "Wn refused: " << RefusalText(*refused);
        return;
    }
    s.design.Wn = std::get<float>(wn);
    if (s.config.CurLoopOn && s.config.CurRegKind == kRelay) s.design.Wcs = kRelayBand;
    const RuleResult<CurrentSpeedSettings> tuned = TuneCurrentAndSpeedLoops(s);
    if (const Refusal* refused = std::get_if<Refusal>(&tuned)) {
        ADD_FAILURE() << "tuning refused: " << RefusalText(*refused);
        return;
    }
    const CurrentSpeedSettings& settings = std::get<CurrentSpeedSettings>(tuned);
    s.regs = settings.regs;
    s.gains = settings.gains;
    s.design.Wcs = settings.Wcs;
}

// The P position regulator for the quality factor Dobr, chosen in the mode dialog's first
// button; the design must pass its separation test.
inline void DesignByQualityFactor(DriveState& s, float Dobr) {
    DriveState work = s;
    work.design.Dobr = Dobr;
    const PositionStep step = DesignForQualityFactor(work);
    if (step.verdict != PositionVerdict::Designed) {
        ADD_FAILURE() << "the quality factor " << Dobr << " gives no position regulator";
        return;
    }
    step.settings.StoreIn(s, s.config);
}

// The same with the quality factor the dialog opens with.
inline void DesignByQualityFactor(DriveState& s) {
    DesignByQualityFactor(s, s.design.Dobr);
}

// The start-up study tuned: the drive after F3, F4 and F6 with every dialog as it opens.
inline DriveState TunedStartupStudy() {
    DriveState s = StartupConfiguration();
    TuneCurrentAndSpeed(s);
    return s;
}

}  // namespace rules
}  // namespace keldan::testing
