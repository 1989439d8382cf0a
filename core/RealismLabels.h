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
}  // namespace realism

inline constexpr int kRealismParamCount = 4;

// In the dialog's order, which is also the study file's.
inline constexpr std::array<const RealismLabel*, kRealismParamCount> kRealismParams = {
    &realism::Ud,
    &realism::Bd,
    &realism::Bn,
    &realism::Mc,
};

}  // namespace keldan
