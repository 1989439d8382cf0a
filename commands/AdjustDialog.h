#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "commands/Form.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// Dialog 10006: the regulator settings adjusted by hand after a tuning.
inline constexpr DialogId kAdjustDialog{10006};
// Edits 101-106 hold the settings of kAdjustedSettings in its order.
namespace adjust {
inline constexpr ControlId Kpt{101}, Tt{102}, Kpc{103}, Tc{104}, Kpp{105}, Tp{106};
}

// Fields that do not exist in the configuration are shown disabled; Kpc is always editable.
Form MakeAdjustForm(const DriveDescription& drive, const DriveTuning& tuning);
// Reads all six fields, disabled ones too, and keeps each integral coefficient with its time
// constant (0 for a time constant of 0, so the regulator loses its integral part).
void ApplyAdjustForm(const Form& form, DriveTuning& state);

// The adjustment command: the dialog, and what OK stores. 1 after OK, 0 after Cancel.
std::int16_t RunAdjustCommand(const DriveDescription& drive, DriveTuning& tuning,
                              Conversation& talk);

}  // namespace keldan
