// The number field's reading against a scan of its own: blanks, then one decimal number (sign,
// digits with one point or comma and more digits, an optional exponent with digits), then
// blanks, and nothing else. Both must take the same texts; a taken text stores the float
// nearest to it, always finite, and never 0 for a text that is not zero; a refused one stores
// nothing.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/NumberText.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "number field: %s for \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The grammar as a state machine, independent of the field's scanner. True when the whole text
// is one number; `number` is then its C form (a point for the comma, no plus sign) and
// `nonZero` whether a digit of its mantissa is not 0.
bool ReferenceScan(std::string_view s, std::string& number, bool& nonZero) {
    enum State { Lead, Sign, Int, Point, Frac, Exp, ExpSign, ExpDigits, Trail };
    State st = Lead;
    nonZero = false;
    for (const char c : s) {
        const bool digit = c >= '0' && c <= '9';
        switch (st) {
            case Lead:
                if (Blank(c)) continue;
                if (c == '+' || c == '-') {
                    if (c == '-') number += c;
                    st = Sign;
                    continue;
                }
                [[fallthrough]];
            case Sign:
                if (digit) {
                    st = Int;
                } else if (c == '.' || c == ',') {
                    st = Point;
                    number += '.';
                    continue;
                } else {
                    return false;
                }
                break;
            case Int:
                if (c == '.' || c == ',') {
                    st = Frac;
                    number += '.';
                    continue;
                }
                if (c == 'e' || c == 'E') {
                    st = Exp;
                    number += 'e';
                    continue;
                }
                if (Blank(c)) {
                    st = Trail;
                    continue;
                }
                if (!digit) return false;
                break;
            case Point:  // a separator with no digit before it yet
                if (!digit) return false;
                st = Frac;
                break;
            case Frac:
                if (c == 'e' || c == 'E') {
                    st = Exp;
                    number += 'e';
                    continue;
                }
                if (Blank(c)) {
                    st = Trail;
                    continue;
                }
                if (!digit) return false;
                break;
            case Exp:
                if (c == '+' || c == '-') {
                    st = ExpSign;
                    number += c;
                    continue;
                }
                [[fallthrough]];
            case ExpSign:
                if (!digit) return false;
                st = ExpDigits;
                number += c;
                continue;
            case ExpDigits:
                if (Blank(c)) {
                    st = Trail;
                    continue;
                }
                if (!digit) return false;
                number += c;
                continue;
            case Trail:
                if (!Blank(c)) return false;
                continue;
        }
        // A mantissa digit.
        number += c;
        nonZero = nonZero || c != '0';
    }
    return st == Int || st == Frac || st == ExpDigits || st == Trail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string number;
    bool nonZero = false;
    const bool isNumber = ReferenceScan(text, number, nonZero);
    const keldan::FieldReading got = keldan::ReadField(text);

    bool allBlank = true;
    for (const char c : text) allBlank = allBlank && Blank(c);
    if ((got.refusal == keldan::FieldRefusal::Empty) != allBlank) Fail("empty or not", text);
    if (!isNumber) {
        if (got.stored()) Fail("a text that is not one number stored", text);
        if (got.value != 0 || got.wide != 0) Fail("a refused text gave a value", text);
        return 0;
    }

    // The float nearest to the decimal, from the standard library's exact conversion.
    float nearest = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), nearest,
                                   std::chars_format::general);
    if (r.ptr != number.data() + number.size()) Fail("reference did not take it all", text);
    const double wide = std::strtod(number.c_str(), nullptr);
    if (r.ec == std::errc::result_out_of_range || std::isinf(nearest)) {
        // Too large, or too small for a float: tell them apart by the double.
        if (std::fabs(wide) >= 1) {
            if (got.refusal != keldan::FieldRefusal::TooLarge) Fail("overflow not refused", text);
            return 0;
        }
        // Too small: a denormal or 0, as strtof rounds it; the field's own float decides which.
        if (got.stored()) {
            if (got.value == 0 || !(std::fabs(got.value) < 1.2e-38f))
                Fail("an underflow read as something else", text);
            if (std::signbit(got.value) != (number[0] == '-')) Fail("an underflow's sign", text);
        } else if (got.refusal != keldan::FieldRefusal::Underflow) {
            Fail("an underflow refused for another reason", text);
        }
        return 0;
    }
    if (nearest == 0 && nonZero) {
        if (got.refusal != keldan::FieldRefusal::Underflow) Fail("a 0 for a non-zero text", text);
        return 0;
    }
    if (!got.stored()) Fail("a number not stored", text);
    if (!std::isfinite(got.value)) Fail("a stored value is not finite", text);
    if (std::memcmp(&got.value, &nearest, sizeof nearest) != 0) Fail("another float", text);
    if (std::memcmp(&got.wide, &wide, sizeof wide) != 0) Fail("another double", text);
    return 0;
}
