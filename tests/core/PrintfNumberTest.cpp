// The report's numbers, printed without printf, must be printf's to the byte: every case is
// compared with the C runtime's own text of the same conversion (FormatC, in the C locale).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/PrintfNumber.h"

namespace keldan {
namespace {

std::string Fixed(double v, int width, int precision) {
    std::string s;
    AppendFixed(s, v, width, precision);
    return s;
}

std::string General(double v) {
    std::string s;
    AppendGeneral(s, v);
    return s;
}

std::string Integer(long long v, int width) {
    char buffer[kPrintfNumberMax];
    return std::string(buffer, PrintInteger(buffer, v, width));
}

// The conversions the report uses, each beside printf's own.
void ExpectAsPrintf(double v) {
    EXPECT_EQ(General(v), FormatC("%g", v)) << std::hexfloat << v;
    EXPECT_EQ(Fixed(v, 6, 4), FormatC("%6.4f", v)) << std::hexfloat << v;
    EXPECT_EQ(Fixed(v, 7, 7), FormatC("%7.7f", v)) << std::hexfloat << v;
}

// Values on the edges: signed zeros, the ends of float and double, denormals, the words, the
// switch between the fixed and the exponent form of %g, and ties whose exact binary value lies
// halfway between two printed texts (printf rounds them to the even digit).
std::vector<double> EdgeValues() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v = {0.0, -0.0, inf, -inf, nan, -nan, FLT_MAX, -FLT_MAX, FLT_MIN,
                             FLT_TRUE_MIN, -FLT_TRUE_MIN, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
                             1e38, 123456789012345678.0, double(38.9f), double(0.0173f),
                             // ties of %6.4f (the fifth decimal an exact 5) and of %7.7f (the
                             // eighth)
                             0.03125, 0.09375, -0.03125, 1.03125, 2.15625, 0.00390625, 0.01171875,
                             -0.01171875, 1.00390625, 0.00005, 0.00015,
                             // ties of %g's six digits
                             1234565.0, 1234575.0, 100000.5, 100001.5, 2.5, 0.5,
                             // %g's switch between the forms, on both sides of its rounding
                             999999.0, 999999.5, 1e6, 0.0001, 0.00009999995, 0.0000999999, 1e-5,
                             1e100, 1e-100, 9.9999949999999e-5};
    for (double a : std::vector<double>(v)) {
        if (!std::isfinite(a)) continue;
        v.push_back(std::nextafter(a, inf));
        v.push_back(std::nextafter(a, -inf));
    }
    for (int e = -45; e <= 38; ++e) {
        const double p = std::pow(10.0, e);
        for (double m : {1.0, 5.0, 9.5, 9.9999995})
            for (double s : {m * p, -m * p}) v.push_back(double(float(s)));
    }
    return v;
}

TEST(PrintfNumber, EdgeValuesReadAsPrintfPrintsThem) {
    for (double v : EdgeValues()) ExpectAsPrintf(v);
}

// Every value a report prints is a float widened: 300 000 random ones of all magnitudes,
// seeded, as many random doubles near the values a drive has and as many of any bits.
TEST(PrintfNumber, RandomFloatsAndDoublesReadAsPrintfPrintsThem) {
    std::mt19937 random(20261224);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_int_distribution<std::uint64_t> wide;
    std::uniform_real_distribution<double> drive(-2000.0, 2000.0);
    int differ = 0;
    for (int i = 0; i < 300'000 && differ < 10; ++i) {
        const double f = double(std::bit_cast<float>(bits(random)));
        const double d = drive(random);
        const double any = std::bit_cast<double>(wide(random));
        for (double v : {f, d, any}) {
            const bool same = General(v) == FormatC("%g", v) &&
                              Fixed(v, 6, 4) == FormatC("%6.4f", v) &&
                              Fixed(v, 7, 7) == FormatC("%7.7f", v);
            if (!same) {
                ++differ;
                ExpectAsPrintf(v);
            }
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST(PrintfNumber, OtherWidthsAndPrecisionsPadAndRoundAsPrintf) {
    for (double v : {0.0, -0.0, 3.14159, -2.71828, 1e-9, 12345.678, 0.03125, 1e20}) {
        for (int precision : {0, 1, 2, 5, 9, 17})
            for (int width : {0, 1, 8, 30})
                EXPECT_EQ(Fixed(v, width, precision), FormatC("%*.*f", width, precision, v))
                    << v << " " << width << "." << precision;
    }
    EXPECT_EQ(Fixed(-std::numeric_limits<double>::infinity(), 6, 4), "  -inf");
}

TEST(PrintfNumber, IntegersPadAsPrintf) {
    for (long long v : {0LL, 1LL, -1LL, 99LL, 100LL, 999LL, 1000LL, 32767LL, 32768LL, -32768LL,
                        static_cast<long long>(INT_MAX), static_cast<long long>(INT_MIN)})
        for (int width : {0, 3, 12})
            EXPECT_EQ(Integer(v, width), FormatC("%*lld", width, v)) << v << " " << width;
}

}  // namespace
}  // namespace keldan
