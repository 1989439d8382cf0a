#pragma once

#include <cmath>
#include <string>
#include <string_view>

namespace keldan {

// Remembers the first divisor of a calculation that is zero or not a finite number, by the name
// the person knows it by, so the command can refuse the data instead of storing infinities.
class DivisorCheck {
  public:
    void require(double divisor, std::string_view name) {
        if (failed_.empty() && !(std::isfinite(divisor) && divisor != 0.0)) failed_ = name;
    }
    bool ok() const { return failed_.empty(); }
    const std::string& failed() const { return failed_; }

  private:
    std::string failed_;
};

}  // namespace keldan
