#pragma once

#include <cmath>
#include <string>
#include <string_view>

namespace keldan {

// The value a calculation refuses to divide by, by the name the person knows it by.
struct Refusal {
    std::string value;
    bool infinite = false;  // infinite rather than zero or not a number
};

// The warning's first line for a refused value: "Величина ... равна нулю или не является
// числом." or, for an infinite one, "... не является конечным числом.", with its line end.
std::string RefusalText(const Refusal& refusal);

// The symbol a message text prints a setting by: the word before the " = %" of text `textId`
// ("Kpc" of "Коэффициент усиления РС Kpc = %7.7f."), so a refusal names it the same way.
std::string SymbolInText(int textId);

// Remembers the first divisor of a calculation that is zero or not a finite number, so the
// command can refuse the data instead of storing infinities.
class DivisorCheck {
  public:
    void require(double divisor, std::string_view name) {
        if (failed_.value.empty() && !(std::isfinite(divisor) && divisor != 0.0))
            failed_ = Refusal{std::string(name), std::isinf(divisor)};
    }
    // For a value that may be zero but must be a finite number.
    void requireFinite(double value, std::string_view name) {
        if (failed_.value.empty() && !std::isfinite(value))
            failed_ = Refusal{std::string(name), std::isinf(value)};
    }
    bool ok() const { return failed_.value.empty(); }
    const Refusal& failed() const { return failed_; }

  private:
    Refusal failed_;
};

}  // namespace keldan
