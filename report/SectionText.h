#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/PrintfNumber.h"
#include "report/Cp866.h"

namespace keldan::report_text {

// The printf conversions a report text may hold, each with the one argument type it takes:
// "%Wd" an int, "%Wc" a char, "%g" and "%W.Pf" a double. Checked when the program is compiled,
// as printf's format attribute checked the calls before.
namespace format_detail {

struct Conversion {
    std::size_t begin = 0, end = 0;  // the conversion's characters in the text
    int width = 0, precision = -1;
    char letter = 0;
};

// The conversion that starts at text[at] == '%'.
constexpr Conversion ReadConversion(std::string_view text, std::size_t at) {
    Conversion c;
    c.begin = at++;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        c.width = c.width * 10 + (text[at++] - '0');
    if (at < text.size() && text[at] == '.') {
        c.precision = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9';)
            c.precision = c.precision * 10 + (text[at++] - '0');
    }
    c.letter = at < text.size() ? text[at++] : 0;
    c.end = at;
    return c;
}

template <class T>
constexpr bool Takes(const Conversion& c) {
    switch (c.letter) {
        case 'd':
            return std::is_same_v<T, int> && c.precision < 0;
        case 'c':
            return std::is_same_v<T, char> && c.precision < 0;
        case 'g':
            return std::is_same_v<T, double> && c.precision < 0 && c.width == 0;
        case 'f':
            return std::is_same_v<T, double> && c.precision >= 0 && c.precision <= 17;
        default:
            return false;
    }
}

template <class... Args>
constexpr bool Matches(std::string_view text) {
    constexpr std::size_t count = sizeof...(Args);
    bool (*const takes[count + 1])(const Conversion&) = {Takes<Args>..., nullptr};
    std::size_t used = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') continue;
        const Conversion c = ReadConversion(text, at);
        if (used == count || !takes[used](c)) return false;
        ++used;
        at = c.end - 1;
    }
    return used == count;
}

}  // namespace format_detail

// A report text checked against the arguments it is given.
template <class... Args>
struct Format {
    template <std::size_t N>
    consteval Format(const char (&text)[N]) : text(text, N - 1) {
        if (!format_detail::Matches<Args...>(this->text))
            throw "the report text's conversions do not match its arguments";
    }
    std::string_view text;
};

// Builds a section's text in one pass, in the reader's form (UTF-8, "\n") or the file's (CP866,
// every line end CR LF): the fixed texts are encoded as they are appended, the numbers are
// printed straight into the text (they are ASCII either way).
class SectionText {
  public:
    SectionText(std::string& out, bool fileForm) : out_(out), fileForm_(fileForm) {}

    // A fixed text, with no conversions.
    void text(std::string_view utf8) {
        if (fileForm_)
            encode(utf8);
        else
            out_ += utf8;
    }

    template <class... Args>
    void format(Format<std::type_identity_t<Args>...> format, Args... args) {
        const Value values[] = {Value(args)..., Value(0)};
        std::string_view rest = format.text;
        for (const Value& value : values) {
            const std::size_t at = rest.find('%');
            if (at == std::string_view::npos) break;
            text(rest.substr(0, at));
            const format_detail::Conversion c = format_detail::ReadConversion(rest, at);
            print(c, value);
            rest.remove_prefix(c.end);
        }
        text(rest);
    }

  private:
    struct Value {
        explicit Value(double v) : real(v) {}
        explicit Value(int v) : integer(v) {}
        explicit Value(char v) : integer(v) {}
        double real = 0;
        long long integer = 0;
    };

    void print(const format_detail::Conversion& c, const Value& v) {
        char buffer[kPrintfNumberMax];
        char* end = buffer;
        switch (c.letter) {
            case 'd':
                end = PrintInteger(buffer, v.integer, c.width);
                break;
            case 'c':  // a character of ours, ASCII
                end = buffer + (c.width > 1 ? c.width : 1);
                for (char* p = buffer; p + 1 < end; ++p) *p = ' ';
                end[-1] = static_cast<char>(v.integer);
                break;
            case 'g':
                end = PrintGeneral(buffer, v.real);
                break;
            default:
                end = PrintFixed(buffer, v.real, c.width, c.precision);
                break;
        }
        out_.append(buffer, end);
    }

    // CP866 with CR LF: runs of plain ASCII go in whole; every report text encodes (checked at
    // compile time), so a letter always has its byte.
    void encode(std::string_view utf8) {
        std::size_t i = 0;
        while (i < utf8.size()) {
            std::size_t run = i;
            while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80 &&
                   utf8[run] != '\n')
                ++run;
            out_.append(utf8.data() + i, run - i);
            if (run == utf8.size()) return;
            i = run;
            if (utf8[i] == '\n') {
                out_ += "\r\n";
                ++i;
                continue;
            }
            const long cp = cp866_detail::DecodeUtf8(utf8, i);
            out_ += static_cast<char>(Cp866Byte(static_cast<char32_t>(cp)));
        }
    }

    std::string& out_;
    bool fileForm_;
};

}  // namespace keldan::report_text
