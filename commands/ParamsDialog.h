#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "commands/Form.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// Dialog 1101: the eighteen drive parameters. Field ids are the controls' ids (ParamLabels.h).
inline constexpr DialogId kParamsDialog{1101};

// The dialog as it opens on `state`: every parameter, editable where the configuration uses it.
Form MakeParamsForm(const DriveDescription& state);
// Reads every field in tab order, disabled ones too, then recomputes the derived quantities;
// with the external torque off, Mv becomes 0.
void ApplyParamsForm(const Form& form, DriveDescription& state);

// The parameters command: the dialog, and what OK stores. 1 after OK, 0 after Cancel. Without
// a current loop there is no current feedback, so opening the dialog sets Kt to 0 in the state
// itself, whether the dialog is then confirmed or not.
std::int16_t RunParamsCommand(DriveDescription& state, Conversation& talk);

}  // namespace keldan
