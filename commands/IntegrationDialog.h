#pragma once

#include "commands/Form.h"
#include "core/DriveState.h"

namespace keldan {

// Dialog 1116: integration time, integration parameter and method.
inline constexpr int kIntegrationDialog = 1116;
inline constexpr int kIntTimeField = 101;
inline constexpr int kIntParamField = 102;
inline constexpr int kTrapezoidButton = 103;
inline constexpr int kRungeKuttaButton = 104;

// The stored IntTime and IntParam, and the method of Choice (the integration command resets it
// first, so the dialog always opens on the trapezoid method).
Form MakeIntegrationForm(const DriveState& state);

// OK: IntTime and IntParam from their fields (a text without a number keeps the value), the
// method into Choice.
void ApplyIntegrationForm(const Form& form, DriveState& state);

}  // namespace keldan
