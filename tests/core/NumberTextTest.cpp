#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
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

struct StoredCase {
    const char* name;
    const char* text;
    std::uint32_t bits;  // of the float the field stores
};

class FieldStores : public ::testing::TestWithParam<StoredCase> {};

TEST_P(FieldStores, TheFloatNearestToTheWholeText) {
    const StoredCase& c = GetParam();
    const FieldReading r = ReadField(c.text);
    ASSERT_TRUE(r.stored()) << c.text << ": refusal " << int(r.refusal);
    EXPECT_EQ(BitsOf(r.value), c.bits) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FieldStores,
    ::testing::Values(
        StoredCase{"Point", "2.53", 0x4021EB85u},
        // a Russian keyboard's decimal comma is the same number, not 2
        StoredCase{"Comma", "2,53", 0x4021EB85u}, StoredCase{"HalfWithComma", "0,5", 0x3F000000u},
        StoredCase{"AsTheFieldShowsIt", "-0.0173000", 0xBC8DB8BBu},
        StoredCase{"BlanksAround", " 12 ", 0x41400000u},
        StoredCase{"AnyWhiteSpaceAround", " \t\n+3\r\n", 0x40400000u},
        StoredCase{"NoIntegerDigits", ".5", 0x3F000000u},
        StoredCase{"NoIntegerDigitsComma", "-,5", 0xBF000000u},
        StoredCase{"NoFractionDigits", "5.", 0x40A00000u},
        StoredCase{"NoFractionDigitsComma", "5,", 0x40A00000u},
        StoredCase{"MinusZero", "-0,0", 0x80000000u}, StoredCase{"Exponent", "1e3", 0x447A0000u},
        StoredCase{"ExponentAfterComma", "-1,5E+3", 0xC4BB8000u},
        StoredCase{"ZeroWithHugeExponent", "0e99999999999999999999", 0x00000000u},
        // rounded straight to the nearest float: through double it would tie and give 1
        StoredCase{"RoundsStraightToFloat", "1.00000005960464477539062500000001", 0x3F800001u},
        // read whole: far longer than the fourteen characters the field once kept
        StoredCase{"FortyCharacters", "123456789012345678.000000000000000000000", 0x5BDB4DA6u},
        StoredCase{"LongFraction", "0.1000000000000000000000000000000000001", 0x3DCCCCCDu},
        // the largest float, and what rounds to it
        StoredCase{"LargestFloat", "3.4028235e38", 0x7F7FFFFFu},
        StoredCase{"RoundsToLargest", "-3.40282356e38", 0xFF7FFFFFu},
        StoredCase{"SmallestNormal", "1.17549435e-38", 0x00800000u},
        // below the normal range a number that rounds to a denormal is not 0: kept
        StoredCase{"Denormal", "1e-45", 0x00000001u},
        StoredCase{"RoundsUpToTheSmallestDenormal", "8e-46", 0x00000001u}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string text;
    FieldRefusal why;
};

class FieldRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FieldRefuses, TextThatIsNotOneNumber) {
    const RefusedCase& c = GetParam();
    const FieldReading r = ReadField(c.text);
    EXPECT_EQ(r.refusal, c.why) << c.text;
    EXPECT_FALSE(r.stored());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FieldRefuses,
    ::testing::Values(RefusedCase{"Empty", "", FieldRefusal::Empty},
                      RefusedCase{"OnlyBlanks", " \t ", FieldRefusal::Empty},
                      RefusedCase{"Word", "abc", FieldRefusal::NoNumber},
                      RefusedCase{"LonePoint", ".", FieldRefusal::NoNumber},
                      RefusedCase{"LoneComma", ",", FieldRefusal::NoNumber},
                      RefusedCase{"LoneSign", "-", FieldRefusal::NoNumber},
                      RefusedCase{"TwoSigns", "+-1", FieldRefusal::NoNumber},
                      RefusedCase{"BlankAfterSign", "- 1", FieldRefusal::NoNumber},
                      RefusedCase{"ExponentWithoutMantissa", "-.e1", FieldRefusal::NoNumber},
                      // what "%f" once stored as the number the text begins with
                      RefusedCase{"LettersAfter", "7abc", FieldRefusal::TrailingText},
                      RefusedCase{"UnitAfter", "0.02 s", FieldRefusal::TrailingText},
                      RefusedCase{"TwoCommas", "1,2,3", FieldRefusal::TrailingText},
                      RefusedCase{"PointAndComma", "1.2,3", FieldRefusal::TrailingText},
                      RefusedCase{"ThousandsGroup", "1 000", FieldRefusal::TrailingText},
                      RefusedCase{"ExponentWithoutDigits", "1.5e", FieldRefusal::TrailingText},
                      RefusedCase{"ExponentSignWithoutDigits", "2E+", FieldRefusal::TrailingText},
                      RefusedCase{"TwoExponents", "2e1e1", FieldRefusal::TrailingText},
                      RefusedCase{"ZeroByteInside",
                                  std::string("1\0"
                                              "2",
                                              3),
                                  FieldRefusal::TrailingText},
                      RefusedCase{"Hexadecimal", "0x10", FieldRefusal::Hexadecimal},
                      RefusedCase{"HexadecimalFloat", "-0X1p-4", FieldRefusal::Hexadecimal},
                      RefusedCase{"NotANumber", "nan", FieldRefusal::NotFinite},
                      RefusedCase{"NotANumberWithPayload", "-NaN(0x1)", FieldRefusal::NotFinite},
                      RefusedCase{"Infinity", "inf", FieldRefusal::NotFinite},
                      RefusedCase{"InfinityWord", " -Infinity ", FieldRefusal::NotFinite},
                      RefusedCase{"BeyondFloat", "1e40", FieldRefusal::TooLarge},
                      RefusedCase{"NegativeBeyondFloat", "-1e39", FieldRefusal::TooLarge},
                      RefusedCase{"JustPastTheRounding", "3.4028236e38", FieldRefusal::TooLarge},
                      RefusedCase{"HugeExponent", "1e99999999999999999999", FieldRefusal::TooLarge},
                      // the drive would get 0 without a word
                      RefusedCase{"RoundsToZero", "1e-50", FieldRefusal::Underflow},
                      RefusedCase{"BelowHalfTheSmallestDenormal", "7e-46", FieldRefusal::Underflow},
                      RefusedCase{"HugeNegativeExponent", "-1e-99999999999999999999",
                                  FieldRefusal::Underflow},
                      RefusedCase{"LongZerosThenADigit", "0," + std::string(60, '0') + "1",
                                  FieldRefusal::Underflow}),
    [](const auto& info) { return std::string(info.param.name); });

// The double of an accepted text is the nearest double, so a sweep's axis keeps the typed ends.
TEST(FieldReading, TheWideValueIsTheNearestDouble) {
    EXPECT_EQ(ReadField("0,01").wide, 0.01);
    EXPECT_EQ(ReadField(" -2.5e-3 ").wide, -2.5e-3);
    EXPECT_EQ(ReadField("1e-45").wide, 1e-45);
    EXPECT_EQ(ReadField("abc").wide, 0.0);
}

// Whatever a field shows, OK takes back: the texts of the largest, the smallest and a denormal
// float are numbers, and a second round trip changes nothing.
TEST(FieldReading, EveryShownTextIsTakenBackStably) {
    const float limits[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(), -0.0f};
    for (float v : {2.53f, 0.0173f, 1.86f, 38.9f, 0.0004f, 0.188f, 0.048f, 0.0461f, 488.0f}) {
        const FieldReading back = ReadField(FormatField(v));
        ASSERT_TRUE(back.stored()) << v;
        const FieldReading again = ReadField(FormatField(back.value));
        ASSERT_TRUE(again.stored()) << v;
        EXPECT_EQ(BitsOf(back.value), BitsOf(again.value)) << v;
    }
    for (float v : limits) {
        const FieldReading back = ReadField(FormatField(v));
        ASSERT_TRUE(back.stored()) << FormatField(v);
        // Below the seven decimals a value shows as 0 and is taken back as 0 of its sign.
        if (std::fabs(v) < 1e-7f) {
            EXPECT_EQ(back.value, 0.0f);
        }
    }
    EXPECT_EQ(BitsOf(ReadField(FormatField(3.4028235e38f)).value), 0x7F7FFFFFu);
}

// A user whose locale writes decimal commas still gets the program's exact texts, and the
// field reads a point and a comma alike.
TEST(NumberText, IndependentOfADecimalCommaLocale) {
    const char* russian = std::setlocale(LC_ALL, "ru_RU.UTF-8");
    ASSERT_NE(russian, nullptr) << "ru_RU.UTF-8 must be generated (scripts/install-deps.sh)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(FormatField(0.05f), "0.0500000");
    EXPECT_EQ(FormatC("%g|%6.4f", 0.0173, 10.0), "0.0173|10.0000");
    EXPECT_EQ(ReadField("0.05").value, 0.05f);
    EXPECT_EQ(ReadField("0,05").value, 0.05f);
    EXPECT_EQ(ReadField("0,05").wide, 0.05);
    std::setlocale(LC_ALL, "C");
}

TEST(FormatC, GrowsPastItsSmallBuffer) {
    const std::string long_text(500, 'x');
    EXPECT_EQ(FormatC("%s|%3d", long_text.c_str(), 7), long_text + "|  7");
}

}  // namespace
}  // namespace keldan
