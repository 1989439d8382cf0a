#pragma once

#include "commands/Form.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// Dialog 1108: the pass band of a relay current regulator, entered into Wcs.
inline constexpr DialogId kRelayDialog{1108};
inline constexpr ControlId kRelayBandField{101};

Form MakeRelayForm(const DriveState& state);
void ApplyRelayForm(const Form& form, DriveTuning& state);

}  // namespace keldan
