/*
 * Numbers become text and typed text becomes numbers here, in C notation whatever locale the user
 * has set. Formatting switches the calling thread's locale around the printf call. Reading instead
 * walks the text itself, copies what it accepts into a C spelling and converts that with the
 * locale passed as an argument. The conversion therefore sees only text that passed the grammar,
 * and each refusal has its own reason.
 */
#include "core/NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/PrintfNumber.h"

namespace keldan {
namespace {

// Made on first use and kept for the life of the process, so a scope or conversion can hold it at
// any time.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches this thread to the C locale for the lifetime of the guard.
class CLocaleScope {
  public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t previous_;
};

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// White space as the C locale's isspace knows it.
bool isSpace(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Folds only ASCII capitals of the text, so the word must come in lower case. A prefix is enough:
// "Infinity" matches "inf".
bool startsWithWord(std::string_view text, std::string_view lowerWord) {
    if (text.size() < lowerWord.size()) return false;
    for (size_t i = 0; i < lowerWord.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != lowerWord[i]) return false;
    }
    return true;
}

// Copies the digits from `at` on into `out`; true when one of them is not 0.
bool copyDigits(std::string_view text, size_t& at, std::string& out) {
    bool nonZero = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        out += text[at];
        nonZero = nonZero || text[at] != '0';
    }
    return nonZero;
}

FieldReading refused(FieldRefusal why) {
    FieldReading r;
    r.refusal = why;
    return r;
}

}  // namespace

std::string FormatC(const char* format, ...) {
    CLocaleScope c;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so a second pass for long text needs this
    // copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    // The count leaves out the terminating null: 255 characters still fit, 256 take the second
    // pass.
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

FieldReading ReadField(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    const std::string_view number = text.substr(begin, end - begin);
    if (number.empty()) return refused(FieldRefusal::Empty);

    // The number in the form strtof reads in the C locale: the comma becomes a point.
    std::string cForm;
    size_t at = 0;
    if (number[at] == '+' || number[at] == '-') cForm += number[at++];
    const std::string_view unsignedPart = number.substr(at);
    // The sign is already skipped, so "-inf" is caught too.
    if (startsWithWord(unsignedPart, "nan") || startsWithWord(unsignedPart, "inf"))
        return refused(FieldRefusal::NotFinite);
    // Tested before the digits, or "0x10" would read as 0 with trailing text.
    if (startsWithWord(unsignedPart, "0x")) return refused(FieldRefusal::Hexadecimal);

    const size_t intBegin = at;
    bool nonZero = copyDigits(number, at, cForm);
    size_t digits = at - intBegin;
    if (at < number.size() && (number[at] == '.' || number[at] == ',')) {
        cForm += '.';
        const size_t fracBegin = ++at;
        // The call stands left of the || because it also moves the position: after "1." a short
        // circuit would leave the 5 of "1.5" unread.
        nonZero = copyDigits(number, at, cForm) || nonZero;
        digits += at - fracBegin;
    }
    // Both sides of the separator count together, so "5." and ".5" pass and "." does not.
    if (digits == 0) return refused(FieldRefusal::NoNumber);
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        cForm += 'e';
        ++at;
        if (at < number.size() && (number[at] == '+' || number[at] == '-')) cForm += number[at++];
        const size_t expBegin = at;
        copyDigits(number, at, cForm);
        // "1.5e": an exponent without digits is a typing slip, not the number 1.5.
        if (at == expBegin) return refused(FieldRefusal::TrailingText);
    }
    if (at != number.size()) return refused(FieldRefusal::TrailingText);

    FieldReading r;
    r.value = strtof_l(cForm.c_str(), nullptr, cLocale());
    if (std::isinf(r.value)) return refused(FieldRefusal::TooLarge);
    // Only mantissa digits set nonZero: "1e-50" is refused, while "0e5" is a true zero and is
    // stored.
    if (r.value == 0 && nonZero) return refused(FieldRefusal::Underflow);
    r.wide = strtod_l(cForm.c_str(), nullptr, cLocale());
    return r;
}

}  // namespace keldan
