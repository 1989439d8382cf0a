#pragma once

#include <array>
#include <string_view>

#include "core/DriveState.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

namespace keldan {

// One parameter of the drive as it is built: its control id in the realism dialog, its label and
// unit (string-table ids), the key a study file and a sweep name it by, and its field in the
// drive record. Each is written here once; the dialog, the study reader and writer and the sweep
// read it from here.
struct RealismLabel {
    ControlId id;
    TextId labelText;
    TextId unitText;
    std::string_view key;
    float RealismOptions::*field;

    std::string_view label() const { return LoadString(labelText); }
    std::string_view unit() const { return LoadString(unitText); }
    // The symbol alone, as a warning names the parameter.
    std::string_view name() const {
        std::string_view n = label();
        while (!n.empty() && (n.back() == '=' || n.back() == ' ')) n.remove_suffix(1);
        return n;
    }
};

namespace realism {
inline constexpr RealismLabel Ud{ControlId{1950}, str::RealismUdLabel, str::RealismUdUnit, "Ud",
                                 &RealismOptions::Ud};
inline constexpr RealismLabel Bd{ControlId{1953}, str::RealismBdLabel, str::RealismViscousUnit,
                                 "Bd", &RealismOptions::Bd};
inline constexpr RealismLabel Bn{ControlId{1954}, str::RealismBnLabel, str::RealismViscousUnit,
                                 "Bn", &RealismOptions::Bn};
inline constexpr RealismLabel Mc{ControlId{1955}, str::RealismMcLabel, str::RealismTorqueUnit, "Mc",
                                 &RealismOptions::Mc};
inline constexpr RealismLabel Ts{ControlId{2000}, str::RealismTsLabel, str::RealismSecondUnit, "Ts",
                                 &RealismOptions::Ts};
inline constexpr RealismLabel N{ControlId{2001}, str::RealismLinesLabel, str::RealismLinesUnit, "N",
                                &RealismOptions::N};
inline constexpr RealismLabel noise{ControlId{2002}, str::RealismNoiseLabel, str::RealismRadianUnit,
                                    "noise", &RealismOptions::noise};

// The noise's seed, a whole number typed into a field of its own (no unit).
inline constexpr ControlId kSeedField{2003};
inline constexpr std::string_view kSeedKey = "seed";
// The largest seed a field holds exactly: every whole number up to 2^24 is a float.
inline constexpr float kLargestSeed = 16777216.0f;
// The two choices of the digital controller, and the keys a study file names them by.
inline constexpr ControlId kRuleTustinButton{2004};
inline constexpr ControlId kRuleForwardButton{2005};
inline constexpr std::string_view kRuleKey = "rule";  // "tustin" or "forward"
inline constexpr ControlId kDelayOffButton{2006};
inline constexpr ControlId kDelayOnButton{2007};
inline constexpr std::string_view kDelayKey = "computationDelay";  // 0, 1
}  // namespace realism

inline constexpr int kRealismParamCount = 7;

// In the dialog's order, which is also the study file's.
inline constexpr std::array<const RealismLabel*, kRealismParamCount> kRealismParams = {
    &realism::Ud, &realism::Bd, &realism::Bn,    &realism::Mc,
    &realism::Ts, &realism::N,  &realism::noise,
};

}  // namespace keldan
