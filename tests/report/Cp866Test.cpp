#include <gtest/gtest.h>

#include <array>
#include <string>

#include "report/Cp866.h"
#include "report/ReportTexts.h"

namespace keldan {
namespace {

struct Mapping {
    const char* utf8;
    unsigned char byte;
};

class Cp866Letter : public ::testing::TestWithParam<Mapping> {};

TEST_P(Cp866Letter, EncodesToItsByte) {
    const auto bytes = EncodeCp866(GetParam().utf8);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), GetParam().byte);
}

// The ends of each run and of each table row, and letters that look alike in both alphabets.
INSTANTIATE_TEST_SUITE_P(
    EndsOfRuns, Cp866Letter,
    ::testing::Values(Mapping{"\r", 0x0D}, Mapping{"B", 0x42}, Mapping{"p", 0x70},
                      Mapping{"А", 0x80}, Mapping{"В", 0x82}, Mapping{"Я", 0x9F},
                      Mapping{"а", 0xA0}, Mapping{"п", 0xAF}, Mapping{"░", 0xB0},
                      Mapping{"┐", 0xBF}, Mapping{"└", 0xC0}, Mapping{"▀", 0xDF},
                      Mapping{"р", 0xE0}, Mapping{"с", 0xE1}, Mapping{"я", 0xEF},
                      Mapping{"Ё", 0xF0}, Mapping{"ё", 0xF1}, Mapping{"Ў", 0xF6},
                      Mapping{"°", 0xF8}, Mapping{"№", 0xFC}, Mapping{"\u00A0", 0xFF}));

// Every byte is the encoding of exactly one code point, so no entry of the tables is missing,
// duplicated or lies on a character that also has another byte.
TEST(Cp866, EveryByteHasExactlyOneCodePoint) {
    std::array<int, 256> hits{};
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const int b = Cp866Byte(c);
        if (b >= 0) {
            ASSERT_LT(b, 256);
            ++hits[b];
        }
    }
    for (int b = 0; b < 256; ++b) EXPECT_EQ(hits[b], 1) << "byte " << b;
}

TEST(Cp866, KeepsLatinLettersInCyrillicWordsAsAscii) {
    // "Bac": Latin B, a, c; "Koнтуp": Latin K, o, p around Cyrillic н, т, у.
    EXPECT_EQ(EncodeCp866("У  Bac"), std::optional<std::string>("\x93  Bac"));
    EXPECT_EQ(EncodeCp866("Koнтуp"), std::optional<std::string>("Ko\xAD\xE2\xE3p"));
}

TEST(Cp866, RefusesWhatItCannotEncode) {
    const char* cases[] = {
        "é",                     // Latin-1 letter without a CP866 byte
        "€",                     // not in CP866
        "α",                     // Greek
        "ok\xD0",                // a sequence cut short
        "\xC0\x80",              // overlong NUL
        "\x80",                  // continuation byte without a lead
        "\xED\xA0\x80",          // a surrogate
        "\xF8\x88\x80\x80\x80",  // five-byte form
    };
    for (const char* text : cases) {
        EXPECT_FALSE(EncodeCp866(text).has_value()) << ::testing::PrintToString(text);
        EXPECT_FALSE(EncodesInCp866(text)) << ::testing::PrintToString(text);
    }
}

// Every fixed text of the report encodes, one byte per character.
TEST(Cp866, EncodesEveryReportText) {
    for (std::string_view text : report_text::kAll) {
        const auto bytes = EncodeCp866(text);
        ASSERT_TRUE(bytes.has_value()) << text;
        std::size_t characters = 0;
        for (char ch : text) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_EQ(bytes->size(), characters) << text;
    }
}

}  // namespace
}  // namespace keldan
