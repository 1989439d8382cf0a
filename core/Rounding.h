#pragma once

#include <cmath>

namespace keldan {

// The one rounding of a formula: evaluated in double from stored floats, rounded to the nearest
// float when it is stored, and read back as that float by every later formula.
constexpr float StoreFloat(double value) {
    return static_cast<float>(value);
}

// The equations and the schemes are written once for a run's floats, the linear view's doubles
// and two runs side by side (core/RunPair.h): these name what each does in its own values.
// A value read for a formula, in double.
constexpr double Wide(float value) {
    return value;
}
constexpr double Wide(double value) {
    return value;
}
// A formula's result as a run stores it.
constexpr float Stored(double value) {
    return StoreFloat(value);
}
inline float Abs(float value) {
    return std::fabs(value);
}
inline double Abs(double value) {
    return std::fabs(value);
}
inline double Tanh(double value) {
    return std::tanh(value);
}
// Both conditions, either condition.
constexpr bool All(bool a, bool b) {
    return a && b;
}
constexpr bool Either(bool a, bool b) {
    return a || b;
}
// `a` where the condition holds, else `b`: both are at hand.
template <class V>
constexpr V Select(bool condition, V a, V b) {
    return condition ? a : b;
}
// The value of ifTrue() where the condition holds, else of ifFalse(): for one value only the
// one it needs is computed.
template <class F, class G>
__attribute__((always_inline)) constexpr auto Choose(bool condition, F&& ifTrue, G&& ifFalse) {
    return condition ? ifTrue() : ifFalse();
}

}  // namespace keldan
