#include "core/PrintfNumber.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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

using u128 = unsigned __int128;

constexpr std::uint64_t kPowersOfTen[20] = {1ULL,
                                            10ULL,
                                            100ULL,
                                            1000ULL,
                                            10000ULL,
                                            100000ULL,
                                            1000000ULL,
                                            10000000ULL,
                                            100000000ULL,
                                            1000000000ULL,
                                            10000000000ULL,
                                            100000000000ULL,
                                            1000000000000ULL,
                                            10000000000000ULL,
                                            100000000000000ULL,
                                            1000000000000000ULL,
                                            10000000000000000ULL,
                                            100000000000000000ULL,
                                            1000000000000000000ULL,
                                            10000000000000000000ULL};

// |value| * 10^precision rounded to an integer as printf rounds it: from the exact binary value,
// a tie to the even neighbour. A finite double is m * 2^e exactly, so the product is exact in
// 128 bits; false where the result would not fit 64 bits (the caller then asks to_chars).
bool scaledDigits(double value, int precision, std::uint64_t& digits) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((1ULL << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= 1ULL << 52;
        e = biased - 1075;
    }
    if (m == 0) {
        digits = 0;
        return true;
    }
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    const u128 n = static_cast<u128>(m) * kPowersOfTen[precision];  // below 2^110
    if (e >= 0) {
        if (e >= 64 || (n >> (64 - e)) != 0) return false;
        digits = static_cast<std::uint64_t>(n << e);
        return true;
    }
    const int shift = -e;
    if (shift >= 127) {  // below a half
        digits = 0;
        return true;
    }
    const u128 q = n >> shift;
    if ((q >> 64) != 0) return false;
    const u128 rest = n & ((static_cast<u128>(1) << shift) - 1);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    digits = static_cast<std::uint64_t>(q) + ((rest > half || (rest == half && (q & 1))) ? 1 : 0);
    return digits != 0 || q == 0;  // no wrap past 2^64
}

// "00" to "99", for printing two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `count` digits of `value` (its last ones, zeros in front) ending at `end`.
void writeDigits(char* end, std::uint64_t value, int count) {
    for (; count >= 2; count -= 2) {
        const auto pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        end -= 2;
        end[0] = kDigitPairs[pair];
        end[1] = kDigitPairs[pair + 1];
    }
    if (count == 1) end[-1] = static_cast<char>('0' + value % 10);
}

int digitCount(std::uint64_t value) {
    int n = 1;
    while (n < 20 && value >= kPowersOfTen[n]) ++n;
    return n;
}

// The digits of `digits` with a point before the last `precision` of them, at least one digit
// before the point; a minus in front when `negative`.
char* writeFixed(char* out, bool negative, std::uint64_t digits, int precision) {
    if (negative) *out++ = '-';
    const std::uint64_t whole = digits / kPowersOfTen[precision];
    const int wholeDigits = digitCount(whole);
    writeDigits(out + wholeDigits, whole, wholeDigits);
    out += wholeDigits;
    if (precision == 0) return out;
    *out++ = '.';
    writeDigits(out + precision, digits - whole * kPowersOfTen[precision], precision);
    return out + precision;
}

}  // namespace

char* PrintFixed(char* out, double value, int width, int precision) {
    std::uint64_t digits = 0;
    char* end;
    if (!std::isfinite(value))
        end = notFinite(out, value);
    else if (precision >= 0 && precision <= 17 && scaledDigits(value, precision, digits))
        end = writeFixed(out, std::signbit(value), digits, precision);
    else
        end = std::to_chars(out, out + kPrintfNumberMax, value, std::chars_format::fixed, precision)
                  .ptr;
    return padLeft(out, end, width);
}

char* PrintGeneral(char* out, double value) {
    constexpr int kSignificant = 6;
    if (!std::isfinite(value)) return notFinite(out, value);
    const double magnitude = std::fabs(value);
    // %g prints in the fixed form when the exponent X of the value rounded to six digits lies in
    // [-4, 6): then with 5 - X decimals, trailing zeros dropped. X is guessed from the logarithm
    // and set right by the digits the guess gives.
    if (magnitude >= 9e-5 && magnitude < 1e6) {
        int exponent = -5;  // the power of ten at or below the magnitude, set right below
        for (double p = 1e-4; exponent < 5 && magnitude >= p; p *= 10) ++exponent;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int decimals = kSignificant - 1 - exponent;
            if (exponent < -4 || exponent >= kSignificant) break;
            std::uint64_t digits = 0;
            if (!scaledDigits(value, decimals, digits)) break;
            if (digits >= kPowersOfTen[kSignificant]) {
                ++exponent;  // rounded up to the next power of ten
                continue;
            }
            if (digits < kPowersOfTen[kSignificant - 1]) {
                --exponent;
                continue;
            }
            int kept = decimals;
            while (kept > 0 && digits % 10 == 0) {
                digits /= 10;
                --kept;
            }
            return writeFixed(out, std::signbit(value), digits, kept);
        }
    }
    return std::to_chars(out, out + kPrintfNumberMax, value, std::chars_format::general,
                         kSignificant)
        .ptr;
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
