// The number field's reading against a scan of its own: the decimal form of a C runtime of the
// program's era (white space, sign, digits, an optional point and digits, an optional exponent)
// and nothing else. Both must accept the same texts and store the same float, and a stored float
// is always finite.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The same grammar written as a table-free state machine, independent of the field's scanner.
// Gives the length of the leading number (white space included), 0 when there is none, and the
// number's text without its white space.
size_t ReferenceScan(std::string_view s, std::string& number) {
    enum State { Space, Sign, Int, Point, Frac, Exp, ExpSign, ExpDigits };
    State st = Space;
    size_t begin = 0, end = 0;  // end: past the last character of an accepted number
    for (size_t i = 0; i <= s.size(); ++i) {
        const char c = i < s.size() ? s[i] : '\0';
        const bool digit = i < s.size() && c >= '0' && c <= '9';
        switch (st) {
            case Space:
                if (i < s.size() &&
                    (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'))
                    continue;
                begin = i;
                if (c == '+' || c == '-') {
                    st = Sign;
                    continue;
                }
                [[fallthrough]];
            case Sign:
                if (digit) {
                    st = Int;
                    end = i + 1;
                } else if (c == '.' && i < s.size()) {
                    st = Point;
                } else {
                    return 0;
                }
                continue;
            case Int:
                if (digit) {
                    end = i + 1;
                } else if (c == '.' && i < s.size()) {
                    end = i + 1;  // "5." is a number
                    st = Frac;
                } else if ((c == 'e' || c == 'E') && i < s.size()) {
                    st = Exp;
                } else {
                    goto done;
                }
                continue;
            case Point:  // a point with no digit before it yet
                if (!digit) return 0;
                st = Frac;
                end = i + 1;
                continue;
            case Frac:
                if (digit) {
                    end = i + 1;
                } else if ((c == 'e' || c == 'E') && i < s.size()) {
                    st = Exp;
                } else {
                    goto done;
                }
                continue;
            case Exp:
                if (c == '+' || c == '-') {
                    st = ExpSign;
                    continue;
                }
                [[fallthrough]];
            case ExpSign:
                if (!digit) goto done;  // "1e", "1e+": the exponent is not part of the number
                st = ExpDigits;
                end = i + 1;
                continue;
            case ExpDigits:
                if (!digit) goto done;
                end = i + 1;
                continue;
        }
    }
done:
    number.assign(s.substr(begin, end - begin));
    return end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string number;
    const size_t length = ReferenceScan(text, number);

    float value = 1234.5f;
    const keldan::FieldNumber got = keldan::ReadFieldNumber(text, value);
    if (length == 0) {
        if (got != keldan::FieldNumber::None) Fail("a number read where there is none", text);
        if (value != 1234.5f) Fail("the value changed without a number", text);
        return 0;
    }
    if (keldan::LeadingDecimalNumber(text) != number) Fail("another leading number", text);

    // The float nearest to the decimal, from the standard library's exact conversion (which
    // takes no plus sign).
    const std::string unsigned_ = number[0] == '+' ? number.substr(1) : number;
    float nearest = 0;
    const auto r = std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), nearest,
                                   std::chars_format::general);
    if (r.ptr != unsigned_.data() + unsigned_.size()) Fail("reference did not take it all", text);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large, or too small for a float: tell them apart by the exponent of the double.
        const double d = std::strtod(number.c_str(), nullptr);
        if (std::fabs(d) >= 1) {
            if (got != keldan::FieldNumber::OutOfRange) Fail("overflow not refused", text);
            if (value != 1234.5f) Fail("the value changed on overflow", text);
            return 0;
        }
        if (got != keldan::FieldNumber::Read) Fail("an underflow not read", text);
        if (!(std::fabs(value) < 1.2e-38f) || std::signbit(value) != (number[0] == '-'))
            Fail("an underflow read as something else", text);
        return 0;
    }
    if (std::isinf(nearest)) {
        if (got != keldan::FieldNumber::OutOfRange) Fail("overflow not refused", text);
        return 0;
    }
    if (got != keldan::FieldNumber::Read) Fail("a number not read", text);
    if (!std::isfinite(value)) Fail("a stored value is not finite", text);
    if (std::memcmp(&value, &nearest, sizeof value) != 0) Fail("another float", text);
    return 0;
}
