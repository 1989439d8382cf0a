#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "resources/Ids.h"

namespace keldan {

// The value a calculation refuses, by the name the person knows it by.
struct Refusal {
    std::string value;
    bool infinite = false;  // infinite rather than zero or not a number
    // A finite value outside the range its formula holds for: the warning's whole first line,
    // which prints the value (a negative inertia, an oscillation index not above 1, a setting
    // whose rule does not hold for the data).
    std::string outOfRange = {};
};

// The warning's first line for a refused value: "Величина ... равна нулю или не является
// числом." or, for an infinite one, "... не является конечным числом.", with its line end.
std::string RefusalText(const Refusal& refusal);

// A value that must not be negative: "Величина ... = ... отрицательна."
Refusal NegativeValueRefusal(std::string_view name, double value);
// An oscillation index that is not above 1, which no criterion can be designed for.
Refusal IndexNotAboveOneRefusal(std::string_view name, double index);
// A setting computed by a rule that does not hold for the data, with the condition that failed.
Refusal SettingRuleRefusal(std::string_view setting, double value, std::string_view condition);

// The symbol a message text prints a setting by: the word before the " = %" of text `textId`
// ("Kpc" of "Коэффициент усиления РС Kpc = %7.7f."), so a refusal names it the same way.
std::string SymbolInText(TextId textId);

// Remembers the first divisor of a calculation that is zero or not a finite number, so the
// command can refuse the data instead of storing infinities; and the first value outside the
// range its formula holds for.
class DivisorCheck {
  public:
    void require(double divisor, std::string_view name) {
        if (ok() && !(std::isfinite(divisor) && divisor != 0.0))
            fail(Refusal{std::string(name), std::isinf(divisor)});
    }
    // For a value that may be zero but must be a finite number.
    void requireFinite(double value, std::string_view name) {
        if (ok() && !std::isfinite(value)) fail(Refusal{std::string(name), std::isinf(value)});
    }
    // For a value that may be zero but not negative (an inertia, a resistance, a time constant).
    void requireNotNegative(double value, std::string_view name) {
        if (ok() && value < 0) fail(NegativeValueRefusal(name, value));
    }
    // For an oscillation index, which must lie above 1.
    void requireAboveOne(double index, std::string_view name) {
        if (ok() && std::isfinite(index) && !(index > 1.0))
            fail(IndexNotAboveOneRefusal(name, index));
    }
    // For a setting whose rule holds only under `condition`.
    void requireRule(bool holds, std::string_view setting, double value,
                     std::string_view condition) {
        if (ok() && !holds) fail(SettingRuleRefusal(setting, value, condition));
    }
    bool ok() const { return !failed_once_; }
    const Refusal& failed() const { return failed_; }

  private:
    void fail(Refusal refusal) {
        failed_ = std::move(refusal);
        failed_once_ = true;
    }
    Refusal failed_;
    bool failed_once_ = false;
};

}  // namespace keldan
