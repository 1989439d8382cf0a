#pragma once

#include <string>
#include <string_view>

namespace keldan {

// printf into a string, always in the C locale: the program's texts and the results file are
// exact formats, and a user whose locale writes decimal commas must get the same bytes.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text of a dialog's number field: "%7.7f" of the value widened to double.
std::string FormatField(float value);

// Reads a dialog's number field as "%f" does, in the C locale: leading white space is skipped, a
// leading number is taken and what follows it ignored; the number rounds directly to the nearest
// float. The whole text is read. A text without a leading number leaves `value` unchanged and
// gives false.
bool ParseField(std::string_view text, float& value);

}  // namespace keldan
