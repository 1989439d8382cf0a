#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace keldan {

namespace cp866_detail {

// Code points of the bytes 0xB0..0xDF (box drawing) and 0xF0..0xFF; the letters А..п and р..я
// lie in two runs and need no table.
inline constexpr std::array<char16_t, 48> kBoxDrawing = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
inline constexpr std::array<char16_t, 16> kLastRow = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// Decodes the UTF-8 sequence at s[i] and moves i past it; -1 for a malformed, overlong or
// surrogate sequence.
constexpr long DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    long cp = 0;
    long least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return -1;
        const auto next = static_cast<unsigned char>(s[i++]);
        if ((next & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

}  // namespace cp866_detail

// The CP866 (DOS Cyrillic) byte of a Unicode code point, or -1 when CP866 has none. ASCII maps to
// itself; the upper half holds the Russian alphabet, Ё/ё, the Ukrainian and Belarusian letters,
// the box-drawing characters and a few signs.
constexpr int Cp866Byte(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x0410 && c <= 0x043F) return static_cast<int>(0x80 + (c - 0x0410));  // А..п
    if (c >= 0x0440 && c <= 0x044F) return static_cast<int>(0xE0 + (c - 0x0440));  // р..я
    for (std::size_t k = 0; k < cp866_detail::kBoxDrawing.size(); ++k)
        if (cp866_detail::kBoxDrawing[k] == c) return static_cast<int>(0xB0 + k);
    for (std::size_t k = 0; k < cp866_detail::kLastRow.size(); ++k)
        if (cp866_detail::kLastRow[k] == c) return static_cast<int>(0xF0 + k);
    return -1;
}

// Whether every character of a UTF-8 text has a CP866 byte; usable in a static_assert over a
// table of texts.
constexpr bool EncodesInCp866(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const long cp = cp866_detail::DecodeUtf8(utf8, i);
        if (cp < 0 || Cp866Byte(static_cast<char32_t>(cp)) < 0) return false;
    }
    return true;
}

// The CP866 bytes of a UTF-8 text. Nothing when the text holds a character CP866 lacks or is not
// well-formed UTF-8: the report's texts are ours, so either is a fault in them.
std::optional<std::string> EncodeCp866(std::string_view utf8);

}  // namespace keldan
