#include "core/PrintfNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace keldan {
namespace {

// Moves the text [begin, end) right so that it fills `width` characters, spaces in front.
char* padLeft(char* begin, char* end, int width) {
    const auto length = static_cast<int>(end - begin);
    if (length >= width) return end;
    const int pad = width - length;
    std::memmove(begin + pad, begin, static_cast<std::size_t>(length));
    std::memset(begin, ' ', static_cast<std::size_t>(pad));
    return begin + width;
}

// printf's words for the values that have no digits; to_chars would say the same, but the
// sign of a NaN is printf's to keep.
char* notFinite(char* out, double value) {
    const char* word = std::isnan(value) ? "nan" : "inf";
    if (std::signbit(value)) *out++ = '-';
    std::memcpy(out, word, 3);
    return out + 3;
}

}  // namespace

char* PrintFixed(char* out, double value, int width, int precision) {
    char* end = std::isfinite(value) ? std::to_chars(out, out + kPrintfNumberMax, value,
                                                     std::chars_format::fixed, precision)
                                           .ptr
                                     : notFinite(out, value);
    return padLeft(out, end, width);
}

char* PrintGeneral(char* out, double value) {
    if (!std::isfinite(value)) return notFinite(out, value);
    return std::to_chars(out, out + kPrintfNumberMax, value, std::chars_format::general, 6).ptr;
}

char* PrintInteger(char* out, long long value, int width) {
    return padLeft(out, std::to_chars(out, out + kPrintfNumberMax, value).ptr, width);
}

void AppendFixed(std::string& text, double value, int width, int precision) {
    char buffer[kPrintfNumberMax];
    text.append(buffer, PrintFixed(buffer, value, width, precision));
}

void AppendGeneral(std::string& text, double value) {
    char buffer[kPrintfNumberMax];
    text.append(buffer, PrintGeneral(buffer, value));
}

}  // namespace keldan
