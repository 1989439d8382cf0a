#pragma once

#include <string>
#include <string_view>

namespace keldan {

// printf into a string, always in the C locale: the program's texts and the results file are
// exact formats, and a user whose locale writes decimal commas must get the same bytes.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text of a dialog's number field: "%7.7f" of the value widened to double.
std::string FormatField(float value);

// Why a number field's text cannot be stored. A field holds one decimal number and nothing
// else: blanks around it, an optional sign, digits with one decimal separator (a point or, as a
// Russian keyboard gives it, a comma) and more digits, at least one digit in all, and an
// exponent e or E with an optional sign and digits.
enum class FieldRefusal {
    None,          // one number, stored
    Empty,         // nothing but blanks
    NoNumber,      // no number where the text begins: "abc", ".", "- 1"
    TrailingText,  // other characters after the number: "7abc", "1,2,3", "1.5e"
    Hexadecimal,   // "0x10", "0x1p-4": a C runtime's other notation, not a person's
    NotFinite,     // "nan", "inf", "Infinity"
    TooLarge,      // a magnitude that rounds beyond the largest float (3.4e+38)
    Underflow,     // not zero, yet it rounds to 0: the drive would get 0 without a word
};

// What a number field's text holds.
struct FieldReading {
    FieldRefusal refusal = FieldRefusal::None;
    // The float nearest to the number (as strtof rounds it: straight, not through double), and
    // the double nearest to it; both 0 unless the text is stored. A number below the normal
    // float range that rounds to a denormal keeps that denormal: it is not 0, and the drive's
    // formulas refuse whatever they cannot divide by.
    float value = 0;
    double wide = 0;

    bool stored() const { return refusal == FieldRefusal::None; }
};

// Reads a number field's whole text, in no locale but the C one.
FieldReading ReadField(std::string_view text);

}  // namespace keldan
