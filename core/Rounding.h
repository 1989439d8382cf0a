#pragma once

namespace keldan {

// The one rounding of a formula: evaluated in double from stored floats, rounded to the nearest
// float when it is stored, and read back as that float by every later formula.
constexpr float StoreFloat(double value) {
    return static_cast<float>(value);
}

}  // namespace keldan
