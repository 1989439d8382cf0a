/*
 * Exposes a float's exact bit pattern, so 0.0f and -0.0f differ.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace keldan::testing {

inline std::uint32_t BitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

}  // namespace keldan::testing
