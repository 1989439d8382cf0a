#pragma once

#include <cstddef>
#include <string>

namespace keldan {

// Numbers printed exactly as the C runtime's printf prints them in the C locale, without its
// format parsing, varargs and locale switch: the report prints thousands of numbers a section,
// and its bytes must not change by one.
//
// Each writes into `out`, which must hold kPrintfNumberMax characters, and returns the end.
// Infinities and NaN read "inf", "-inf", "nan", "-nan", padded like any other text.
inline constexpr std::size_t kPrintfNumberMax = 400;

// "%W.Pf": P digits after the point (0 to 17), at least W characters, spaces on the left.
char* PrintFixed(char* out, double value, int width, int precision);

// "%g": six significant digits, trailing zeros and a bare point dropped, an exponent of at
// least two digits where it is below -4 or at least 6.
char* PrintGeneral(char* out, double value);

// "%Wd": at least W characters, spaces on the left.
char* PrintInteger(char* out, long long value, int width);

// The same, appended to a string.
void AppendFixed(std::string& text, double value, int width, int precision);
void AppendGeneral(std::string& text, double value);

}  // namespace keldan
