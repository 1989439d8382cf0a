#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/StringTable.h"

namespace keldan {
namespace {

// Decodes UTF-8 into code points, so a Latin letter hidden in a Cyrillic word shows.
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 7);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

struct Sample {
    int id;
    std::u32string codePoints;
};

class StringTableSample : public ::testing::TestWithParam<Sample> {};

TEST_P(StringTableSample, HoldsExactCodePoints) {
    const Sample& s = GetParam();
    const auto actual = CodePoints(LoadString(TextId{s.id}));
    EXPECT_EQ(std::u32string(actual.begin(), actual.end()), s.codePoints) << "string " << s.id;
}

// Written as code points on purpose: U+004B is the Latin K, U+0070 the Latin p, U+0063 the
// Latin c, next to Cyrillic letters (U+04xx).
INSTANTIATE_TEST_SUITE_P(
    MixedScripts, StringTableSample,
    ::testing::Values(
        // "Коэффициент усиления РТ Kрт = %7.7f.\r\n": Latin K, then Cyrillic р т
        Sample{1265,
               U"\u041a\u043e\u044d\u0444\u0444\u0438\u0446\u0438\u0435\u043d\u0442 "
               U"\u0443\u0441\u0438\u043b\u0435\u043d\u0438\u044f \u0420\u0422 "
               U"\u004b\u0440\u0442 = %7.7f.\r\n"},
        // short name of variable 1: Latin U p, Cyrillic т
        Sample{1312, U"\u0055\u0070\u0442"},
        // "... РС Kpc = %7.7f." : all three letters of Kpc Latin, no line break
        Sample{1257,
               U"\u041a\u043e\u044d\u0444\u0444\u0438\u0446\u0438\u0435\u043d\u0442 "
               U"\u0443\u0441\u0438\u043b\u0435\u043d\u0438\u044f \u0420\u0421 "
               U"\u004b\u0070\u0063 = %7.7f."},
        // "... Tm = %7.7f c": the unit is a Latin c
        Sample{1254,
               U"\u042d\u043b\u0435\u043a\u0442\u0440\u043e\u043c\u0435\u0445\u0430"
               U"\u043d\u0438\u0447\u0435\u0441\u043a\u0430\u044f \u043f\u043e\u0441"
               U"\u0442\u043e\u044f\u043d\u043d\u0430\u044f \u0432\u0440\u0435\u043c"
               U"\u0435\u043d\u0438 Tm = %7.7f \u0063"},
        // menu-variant "Uрс" of variable 0: Latin U, Cyrillic р с
        Sample{1311, U"\u0055\u0440\u0441"},
        // "\n\r" in that order in the position-loop texts
        Sample{1276,
               U"\u0427\u0430\u0441\u0442\u043e\u0442\u0430 \u0441\u0440\u0435\u0437"
               U"\u0430 \u0441\u043a\u043e\u0440\u043e\u0441\u0442\u043d\u043e\u0433"
               U"\u043e \u043a\u043e\u043d\u0442\u0443\u0440\u0430 = %7.7f \u0440\u0430"
               U"\u0434/\u0441.\n\r"},
        // "Kрп" of 1275 (Latin K) against "Kpп" of 1288 (Latin K and p)
        Sample{1250, U"\u0412\u043d\u0438\u043c\u0430\u043d\u0438\u0435"}));

TEST(StringTable, PositionGainSymbolsDifferInScript) {
    const auto p1275 = CodePoints(LoadString(TextId{1275}));
    const auto p1288 = CodePoints(LoadString(TextId{1288}));
    const std::u32string kRp = U"\u004b\u0440\u043f =";  // Kрп
    const std::u32string kPp = U"\u004b\u0070\u043f =";  // Kpп
    EXPECT_NE(std::u32string(p1275.begin(), p1275.end()).find(kRp), std::u32string::npos);
    EXPECT_NE(std::u32string(p1288.begin(), p1288.end()).find(kPp), std::u32string::npos);
}

TEST(StringTable, EveryQuotedRangeIsPresentAndUnknownIdsAreEmpty) {
    for (int id : {1201, 1208, 1215, 1246, 1250, 1302, 1311, 1327, 1331, 1334})
        EXPECT_FALSE(LoadString(TextId{id}).empty()) << id;
    for (int id = 1253; id <= 1302; ++id) EXPECT_FALSE(LoadString(TextId{id}).empty()) << id;
    EXPECT_TRUE(LoadString(TextId{1209}).empty());
    EXPECT_TRUE(LoadString(TextId{0}).empty());
}

}  // namespace
}  // namespace keldan
