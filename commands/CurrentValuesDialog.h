#pragma once

#include <cstdint>

#include "commands/Conversation.h"
#include "commands/Form.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// Dialog 1104: the drive description as it stands, to be read and not changed. Ten read-only
// fields 101-110 (motor, converter, feedback gains, inertias) and the configuration in
// sentences, in the order the report's paragraph tells it.
inline constexpr DialogId kCurrentValuesDialog{1104};

Form MakeCurrentValuesForm(const DriveState& state);

// The current values command (F5): shows the dialog; OK and Cancel alike change nothing.
// 1 after OK, 0 after Cancel.
std::int16_t RunCurrentValuesCommand(const DriveState& state, Conversation& talk);

}  // namespace keldan
