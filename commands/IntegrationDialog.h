#pragma once

#include "commands/Form.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// Dialog 1116: integration time, integration parameter and method.
inline constexpr DialogId kIntegrationDialog{1116};
inline constexpr ControlId kIntTimeField{101};
inline constexpr ControlId kIntParamField{102};
inline constexpr ControlId kTrapezoidButton{103};
inline constexpr ControlId kRungeKuttaButton{104};

// The stored IntTime and IntParam, and `method`, the shared Choice (the integration command
// resets it first, so the dialog always opens on the trapezoid method).
Form MakeIntegrationForm(const IntegrationSettings& settings, std::int16_t method);

// OK: IntTime and IntParam from their fields (a text without a number keeps the value), the
// method into `method` (the shared Choice).
void ApplyIntegrationForm(const Form& form, IntegrationSettings& settings, std::int16_t& method);

}  // namespace keldan
