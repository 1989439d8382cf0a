#pragma once

#include <string>
#include <string_view>

namespace keldan {

// printf into a string, always in the C locale: the program's texts and the results file are
// exact formats, and a user whose locale writes decimal commas must get the same bytes.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text of a dialog's number field: "%7.7f" of the value widened to double.
std::string FormatField(float value);

// The number a dialog's field begins with, in the decimal form a C runtime's "%f" reads: leading
// white space skipped, then an optional sign, digits with an optional point and more digits (at
// least one digit in all), and an exponent e or E with an optional sign when it has digits.
// Hexadecimal, "nan" and "inf" are not this form. Empty when the text begins with no number; the
// view is of `text`, without the white space.
std::string_view LeadingDecimalNumber(std::string_view text);

enum class FieldNumber {
    Read,        // the number is stored
    None,        // the text begins with no number
    OutOfRange,  // a number too large for a float
};

// Reads a dialog's number field as "%f" does, in the C locale: the leading number, what follows
// it ignored, rounded directly to the nearest float (a number too small for a float becomes 0 or
// a denormal). The whole text is read. Unless the number is read, `value` is left unchanged.
FieldNumber ReadFieldNumber(std::string_view text, float& value);

// True when the field held a number that was stored in `value`.
bool ParseField(std::string_view text, float& value);

}  // namespace keldan
