#pragma once

#include <variant>

#include "core/DivisorCheck.h"

namespace keldan {

// What a tuning rule gives: the settings it computed, or the value it refused to divide by.
template <typename Settings>
using RuleResult = std::variant<Settings, Refusal>;

}  // namespace keldan
