#pragma once

#include <string>

#include "commands/Form.h"

namespace keldan {

// A number field showing `value` as "%7.7f".
FormField NumberField(ControlId id, std::string label, std::string unit, float value,
                      bool enabled = true);

// What OK stores from a number field: the number its text holds. A text that is not one number
// leaves `target` unchanged; the conversations never accept a form with one in an open field
// (FirstRefusedField).
void ReadNumber(const Form& form, ControlId id, float& target);

// A radio pair opened on `selected` (0 first, 1 second).
FormChoice TwoWayChoice(std::string heading, ControlId firstId, std::string first,
                        ControlId secondId, std::string second, int selected);

}  // namespace keldan
