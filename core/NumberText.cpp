#include "core/NumberText.h"

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/PrintfNumber.h"

namespace keldan {
namespace {

// Switches this thread to the C locale for the lifetime of the guard.
class CLocaleScope {
  public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    static locale_t cLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// White space as the C locale's isspace knows it.
bool isSpace(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

size_t skipDigits(std::string_view text, size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

}  // namespace

std::string_view LeadingDecimalNumber(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    const size_t begin = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t intBegin = at;
    at = skipDigits(text, at);
    size_t digits = at - intBegin;
    if (at < text.size() && text[at] == '.') {
        const size_t fracBegin = at + 1;
        const size_t fracEnd = skipDigits(text, fracBegin);
        digits += fracEnd - fracBegin;
        // A point with no digit on either side is no number: "." or "-.".
        if (digits > 0) at = fracEnd;
    }
    if (digits == 0) return {};
    // The exponent belongs to the number only when it has digits: "1e" and "1e+" read as 1.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exp = at + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        const size_t expEnd = skipDigits(text, exp);
        if (expEnd > exp) at = expEnd;
    }
    return text.substr(begin, at - begin);
}

std::string FormatC(const char* format, ...) {
    CLocaleScope c;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return out;
}

std::string FormatField(float value) {
    char text[kPrintfNumberMax];  // "%7.7f", without printf's cost: a form prints dozens
    return std::string(text, PrintFixed(text, static_cast<double>(value), 7, 7));
}

FieldNumber ReadFieldNumber(std::string_view text, float& value) {
    const std::string_view number = LeadingDecimalNumber(text);
    if (number.empty()) return FieldNumber::None;
    const std::string buffer(number);  // strtof needs the terminator
    CLocaleScope c;
    errno = 0;
    const float parsed = std::strtof(buffer.c_str(), nullptr);
    // Overflow gives an infinity with ERANGE; underflow (a zero or a denormal) is a number.
    if (errno == ERANGE && std::isinf(parsed)) return FieldNumber::OutOfRange;
    value = parsed;
    return FieldNumber::Read;
}

bool ParseField(std::string_view text, float& value) {
    return ReadFieldNumber(text, value) == FieldNumber::Read;
}

}  // namespace keldan
