#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "commands/Form.h"
#include "core/DriveState.h"

namespace keldan {

// The dialog of the drive as it is built: the options beyond the ideal model, each off at 0.
// Field ids are the controls' ids (core/RealismLabels.h); its help topic is its id.
inline constexpr DialogId kRealismDialog{1940};
// The elastic load's model: the motor carrying J = Jd + Jn, or the two-mass system.
inline constexpr ControlId kLoadModelButton{1951};
inline constexpr ControlId kTwoMassButton{1952};

// The dialog as it opens on `state`: every option's value.
Form MakeRealismForm(const DriveDescription& state);

// What OK gives: the options read from the fields (a field not holding one number keeps its
// value, as every dialog's OK does).
RealismOptions RealismOfForm(const Form& form, const RealismOptions& opened);

// The realism command: the dialog, and what OK stores. 1 after OK, 0 after Cancel or when a
// value cannot be an option's (a negative limit): then a warning names it and nothing changes.
std::int16_t RunRealismCommand(DriveDescription& state, Conversation& talk);

}  // namespace keldan
