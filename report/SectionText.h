#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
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

// A report text as the compiler prepares it: its bytes in the reader's form (as written) or the
// file's (CP866, every line end CR LF; no CP866 letter is a '%'), cut into pieces of fixed text
// each followed by at most one conversion, so that nothing is parsed while a section is built.
struct Piece {
    std::size_t begin = 0, size = 0;       // the fixed text before the conversion
    format_detail::Conversion conversion;  // letter 0: none
};

template <std::size_t Capacity, std::size_t Pieces>
struct PreparedText {
    char bytes[Capacity] = {};
    std::size_t size = 0;
    Piece pieces[Pieces] = {};
    std::size_t count = 0;
};

constexpr std::size_t ConversionCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += c == '%';
    return n;
}

template <const char* Text, bool FileForm>
constexpr auto Prepare() {
    constexpr std::string_view utf8 = Text;
    PreparedText<2 * utf8.size() + 1, ConversionCount(utf8) + 1> out;
    for (std::size_t i = 0; i < utf8.size();) {
        if (!FileForm) {
            out.bytes[out.size++] = utf8[i++];
            continue;
        }
        if (utf8[i] == '\n') out.bytes[out.size++] = '\r';
        const long cp = cp866_detail::DecodeUtf8(utf8, i);
        out.bytes[out.size++] = static_cast<char>(Cp866Byte(static_cast<char32_t>(cp)));
    }
    const std::string_view bytes(out.bytes, out.size);
    std::size_t from = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] != '%') continue;
        Piece& piece = out.pieces[out.count++];
        piece.begin = from;
        piece.size = at - from;
        piece.conversion = format_detail::ReadConversion(bytes, at);
        from = piece.conversion.end;
        at = from - 1;
    }
    Piece& last = out.pieces[out.count++];
    last.begin = from;
    last.size = bytes.size() - from;
    return out;
}

template <const char* Text, bool FileForm>
inline constexpr auto kPrepared = Prepare<Text, FileForm>();

// Builds a section's text in one pass, in the reader's form (UTF-8, "\n") or the file's (CP866,
// every line end CR LF): the fixed texts come encoded from the compiler, the numbers are printed
// straight into the text (they are ASCII either way). A text and its arguments are checked
// against each other when the program is compiled, as printf's format attribute did.
class SectionText {
  public:
    explicit SectionText(bool fileForm) : fileForm_(fileForm) {}

    // A fixed text, with no conversions.
    template <const char* Text>
    void text() {
        static_assert(format_detail::Matches<>(Text), "a fixed text holds a conversion");
        format<Text>();
    }

    template <const char* Text, class... Args>
    void format(Args... args) {
        static_assert(format_detail::Matches<Args...>(Text),
                      "the report text's conversions do not match its arguments");
        if (fileForm_)
            write(kPrepared<Text, true>, args...);
        else
            write(kPrepared<Text, false>, args...);
    }

    // The text built so far.
    std::string str() const { return std::string(buffer_.get(), size_); }

  private:
    template <class Prepared, class... Args>
    void write(const Prepared& text, Args... args) {
        const Value values[] = {Value(args)..., Value(0)};
        for (std::size_t i = 0; i < text.count; ++i) {
            const Piece& piece = text.pieces[i];
            append(std::string_view(text.bytes + piece.begin, piece.size));
            if (i < sizeof...(Args)) print(piece.conversion, values[i]);
        }
    }

    struct Value {
        explicit Value(double v) : real(v) {}
        explicit Value(int v) : integer(v) {}
        explicit Value(char v) : integer(v) {}
        double real = 0;
        long long integer = 0;
    };

    // Room for `more` characters after what the text holds.
    char* reserve(std::size_t more) {
        if (size_ + more > capacity_) {
            const std::size_t grown = std::max(2 * capacity_, size_ + more + kInitialCapacity);
            std::unique_ptr<char[]> bigger(new char[grown]);
            if (size_ > 0) std::memcpy(bigger.get(), buffer_.get(), size_);
            buffer_ = std::move(bigger);
            capacity_ = grown;
        }
        return buffer_.get() + size_;
    }

    void append(std::string_view piece) {
        std::memcpy(reserve(piece.size()), piece.data(), piece.size());
        size_ += piece.size();
    }

    void print(const format_detail::Conversion& c, const Value& v) {
        char* const begin = reserve(kPrintfNumberMax + static_cast<std::size_t>(c.width));
        char* end = begin;
        switch (c.letter) {
            case 'd':
                end = PrintInteger(begin, v.integer, c.width);
                break;
            case 'c':  // a character of ours, ASCII
                end = begin + (c.width > 1 ? c.width : 1);
                std::memset(begin, ' ', static_cast<std::size_t>(end - begin));
                end[-1] = static_cast<char>(v.integer);
                break;
            case 'g':
                end = PrintGeneral(begin, v.real);
                break;
            default:
                end = PrintFixed(begin, v.real, c.width, c.precision);
                break;
        }
        size_ += static_cast<std::size_t>(end - begin);
    }

    // A section with every table is some 20 KB in either form.
    static constexpr std::size_t kInitialCapacity = 32 * 1024;

    bool fileForm_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace keldan::report_text
