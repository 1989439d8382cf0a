#pragma once

#include "commands/Form.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// The six dialogs of the position-regulator design, all captioned "Контур положения". Each is
// built from the drive when it opens and applied back only when it is accepted; the read-only
// fields are shown for reference and never read back. The two choices open on, and store, the
// shell's shared two-way answer (Choice).

// 1105, design mode. Radio 1001 (Choice 0): P regulator from a quality factor the person gives;
// radio 1002 (Choice 1): P regulator from the maximum dynamic error. Opens on Choice as it is.
inline constexpr DialogId kPositionModeDialog{1105};
// 1106, quality factor: 101 Wcs and 102 Wn (read-only, Wn empty for a rigid load), 103 Dobr.
inline constexpr DialogId kQualityFactorDialog{1106};
// 1103, dynamic error: 1001 Epos, 1002 Vmax, 1003 Amax.
inline constexpr DialogId kDynamicErrorDialog{1103};
// 1112, additional data for a PI regulator. Radio 1001 (Choice 0): by the crossover frequency;
// radio 1002 (Choice 1): by the oscillation index. The design resets Choice to 0 before it.
inline constexpr DialogId kAdditionalDataDialog{1112};
// 1109, crossover frequency: 101 Wcs and 102 Wn (read-only, as in 1106), 103 Wcp.
inline constexpr DialogId kCrossoverDialog{1109};
// 1111, oscillation index: 101 Mp.
inline constexpr DialogId kOscillationIndexDialog{1111};

inline constexpr ControlId kFirstRadio{1001};
inline constexpr ControlId kSecondRadio{1002};

inline constexpr ControlId kSpeedCrossoverField{101};    // 1106, 1109: Wcs, read-only
inline constexpr ControlId kLoadFrequencyField{102};     // 1106, 1109: Wn, read-only
inline constexpr ControlId kQualityFactorField{103};     // 1106: Dobr
inline constexpr ControlId kCrossoverField{103};         // 1109: Wcp
inline constexpr ControlId kErrorField{1001};            // 1103: Epos
inline constexpr ControlId kMaxSpeedField{1002};         // 1103: Vmax
inline constexpr ControlId kMaxAccelerationField{1003};  // 1103: Amax
inline constexpr ControlId kOscillationIndexField{101};  // 1111: Mp

Form MakePositionModeForm(std::int16_t choice);
void ApplyPositionModeForm(const Form& form, std::int16_t& choice);

Form MakeQualityFactorForm(const DriveState& state);
void ApplyQualityFactorForm(const Form& form, DriveTuning& state);

Form MakeDynamicErrorForm(const DriveState& state);
void ApplyDynamicErrorForm(const Form& form, DriveTuning& state);

Form MakeAdditionalDataForm(std::int16_t choice);
void ApplyAdditionalDataForm(const Form& form, std::int16_t& choice);

Form MakeCrossoverForm(const DriveState& state);
void ApplyCrossoverForm(const Form& form, DriveTuning& state);

Form MakeOscillationIndexForm(const DriveState& state);
void ApplyOscillationIndexForm(const Form& form, DriveTuning& state);

}  // namespace keldan
