#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "core/NumberText.h"
#include "support/Bits.h"

namespace keldan {
namespace {

using testing::BitsOf;

TEST(FormatField, SevenDecimalsOfTheFloatWidened) {
    EXPECT_EQ(FormatField(0.05f), "0.0500000");
    EXPECT_EQ(FormatField(3.0f), "3.0000000");
    EXPECT_EQ(FormatField(38.9f), "38.9000015");  // the float's own digits show
    EXPECT_EQ(FormatField(628.0f), "628.0000000");
    EXPECT_EQ(FormatField(0.00000004f), "0.0000000");
    EXPECT_EQ(FormatField(-1.5f), "-1.5000000");
    EXPECT_EQ(FormatField(1e20f), "100000002004087734272.0000000");
}

struct ParseCase {
    const char* text;
    float before;
    bool parsed;
    float after;
};

class ParseFieldCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFieldCases, ReadsLikeScanfPercentF) {
    const ParseCase& c = GetParam();
    float v = c.before;
    EXPECT_EQ(ParseField(c.text, v), c.parsed) << c.text;
    EXPECT_EQ(BitsOf(v), BitsOf(c.after)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFieldCases,
    ::testing::Values(
        ParseCase{"0.05", 1.0f, true, 0.05f},
        ParseCase{"  12abc", 1.0f, true, 12.0f},  // trailing text ignored
        ParseCase{"abc", 7.0f, false, 7.0f},      // no number: unchanged
        ParseCase{"", 7.0f, false, 7.0f}, ParseCase{"-0.0173000", 0.0f, true, -0.0173f},
        ParseCase{"1e3", 0.0f, true, 1000.0f},
        ParseCase{"0,05", 1.0f, true, 0.0f},  // a comma ends the number
        // rounds straight to the nearest float, not through double
        ParseCase{"1.00000005960464477539062500000001", 0.0f, true, std::nextafter(1.0f, 2.0f)},
        // read in full: longer than the fourteen characters the field once kept
        ParseCase{"123456789012345678.0000000", 0.0f, true, 123456789012345678.0f},
        // only the decimal form: words and hexadecimal are not numbers
        ParseCase{"nan", 7.0f, false, 7.0f}, ParseCase{"-nan", 7.0f, false, 7.0f},
        ParseCase{"nan(0x1)", 7.0f, false, 7.0f}, ParseCase{"inf", 7.0f, false, 7.0f},
        ParseCase{"-inf", 7.0f, false, 7.0f}, ParseCase{" Infinity", 7.0f, false, 7.0f},
        // the leading 0 is the number, the hexadecimal rest is trailing text
        ParseCase{"0x10", 7.0f, true, 0.0f}, ParseCase{"0x1p-4", 7.0f, true, 0.0f},
        // beyond the float range: no number
        ParseCase{"1e39", 7.0f, false, 7.0f}, ParseCase{"-1e39", 7.0f, false, 7.0f},
        ParseCase{"3.4028236e38", 7.0f, false, 7.0f},
        ParseCase{"1e99999999999999999999", 7.0f, false, 7.0f},
        // the largest float and the numbers that round to it are numbers
        ParseCase{"3.4028235e38", 7.0f, true, std::numeric_limits<float>::max()},
        ParseCase{"-3.40282356e38", 7.0f, true, -std::numeric_limits<float>::max()},
        // below the float range: a denormal or zero, as strtof rounds it
        ParseCase{"1e-45", 7.0f, true, std::numeric_limits<float>::denorm_min()},
        ParseCase{"1e-50", 7.0f, true, 0.0f},
        ParseCase{"-1e-99999999999999999999", 7.0f, true, -0.0f},
        // the parts of the form
        ParseCase{" \t\n+3", 7.0f, true, 3.0f}, ParseCase{".5", 7.0f, true, 0.5f},
        ParseCase{"-.5", 7.0f, true, -0.5f}, ParseCase{"5.", 7.0f, true, 5.0f},
        ParseCase{"-0", 7.0f, true, -0.0f}, ParseCase{"1.e1", 7.0f, true, 10.0f},
        ParseCase{".", 7.0f, false, 7.0f}, ParseCase{"-.e1", 7.0f, false, 7.0f},
        ParseCase{"-", 7.0f, false, 7.0f}, ParseCase{"+-1", 7.0f, false, 7.0f},
        ParseCase{"- 1", 7.0f, false, 7.0f},
        // an exponent without digits is not part of the number
        ParseCase{"2e", 7.0f, true, 2.0f}, ParseCase{"2E+", 7.0f, true, 2.0f},
        ParseCase{"2e-1x", 7.0f, true, 0.2f}, ParseCase{"2e1e1", 7.0f, true, 20.0f},
        // "1e39" read as the prefix the scan took: not "1" followed by text
        ParseCase{"1e39 ", 7.0f, false, 7.0f}));

TEST(FieldNumber, TellsANumberOutOfRangeFromNoNumber) {
    float v = 7.0f;
    EXPECT_EQ(ReadFieldNumber("1e39", v), FieldNumber::OutOfRange);
    EXPECT_EQ(ReadFieldNumber("inf", v), FieldNumber::None);
    EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(ReadFieldNumber("2.5e0 V", v), FieldNumber::Read);
    EXPECT_EQ(v, 2.5f);
    EXPECT_EQ(LeadingDecimalNumber("  -1.5e+3kg"), "-1.5e+3");
    EXPECT_EQ(LeadingDecimalNumber("1e+kg"), "1");
}

TEST(NumberText, RoundTripOfEveryFieldIsStable) {
    for (float v : {2.53f, 0.0173f, 1.86f, 38.9f, 0.0004f, 0.188f, 0.048f, 0.0461f, 488.0f}) {
        float back = 0;
        ASSERT_TRUE(ParseField(FormatField(v), back));
        float again = 0;
        ASSERT_TRUE(ParseField(FormatField(back), again));
        EXPECT_EQ(BitsOf(back), BitsOf(again)) << v;
    }
}

// A user whose locale writes decimal commas still gets the program's exact texts.
TEST(NumberText, IndependentOfADecimalCommaLocale) {
    const char* russian = std::setlocale(LC_ALL, "ru_RU.UTF-8");
    ASSERT_NE(russian, nullptr) << "ru_RU.UTF-8 must be generated (scripts/install-deps.sh)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(FormatField(0.05f), "0.0500000");
    EXPECT_EQ(FormatC("%g|%6.4f", 0.0173, 10.0), "0.0173|10.0000");
    float v = 0;
    EXPECT_TRUE(ParseField("0.05", v));
    EXPECT_EQ(v, 0.05f);
    std::setlocale(LC_ALL, "C");
}

TEST(FormatC, GrowsPastItsSmallBuffer) {
    const std::string long_text(500, 'x');
    EXPECT_EQ(FormatC("%s|%3d", long_text.c_str(), 7), long_text + "|  7");
}

}  // namespace
}  // namespace keldan
