#pragma once

#include <optional>

#include "core/DriveState.h"
#include "core/TuningRule.h"

namespace keldan {

// The float nearest to 1e38 (bits 7E967699): a rigid load's "natural frequency", so that the
// separation bound Wn/2 of the position design never binds.
inline constexpr float kRigidLoadWn = 1e38f;

// Wn of the load: sqrt(c'/J'н) for an elastic load, kRigidLoadWn for a rigid one; refused where
// c'/J'н has no finite real root.
RuleResult<float> LoadNaturalFrequency(const DriveParams& p, const LoopConfig& c);

// Tm = J*Ra/(Km*Kw), which every case of the tuning divides by, with the typed values it is made
// of named before it: refused when it is zero or not a finite number.
std::optional<Refusal> CheckMechanicalTimeConstant(const DriveParams& p);

// What the current- and speed-loop tuning stores.
struct CurrentSpeedSettings {
    RegulatorSettings regs;
    TuningGains gains;
    float Wcs = 0;  // the speed-loop crossover; with a relay current regulator the band itself
};

// The current and speed regulators of the configured case, from the drive parameters and, with
// a relay current regulator, the pass band in s.design.Wcs. The settings no case writes are
// those of `s`.
RuleResult<CurrentSpeedSettings> TuneCurrentAndSpeedLoops(const DriveState& s);

}  // namespace keldan
