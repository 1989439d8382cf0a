// The section's texts are printed and encoded in one pass: each must give the bytes that printf
// followed by the CR LF and CP866 passes gave, for the report's own formats and edge values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "report/Cp866.h"
#include "report/ReportTexts.h"
#include "report/SectionText.h"

namespace keldan {
namespace {

namespace t = report_text;

// The two passes the section used to take after printf.
std::string CrLfCp866(const std::string& utf8) {
    std::string crlf;
    for (char ch : utf8) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    return EncodeCp866(crlf).value();
}

struct FormatCase {
    const char* name;
    // Prints one value set both ways: into the writer, and with printf.
    std::function<void(t::SectionText&, double, int)> ours;
    std::function<std::string(double, int)> printf;
};

std::vector<FormatCase> Cases() {
    return {
        {"Heading", [](t::SectionText& w, double, int n) { w.format<t::kHeading>(' ', n); },
         [](double, int n) { return FormatC(t::kHeading, ' ', n); }},
        {"MotorLine",
         [](t::SectionText& w, double v, int) { w.format<t::kMotorLine>(v, -v, v * 3); },
         [](double v, int) { return FormatC(t::kMotorLine, v, -v, v * 3); }},
        {"RowTime", [](t::SectionText& w, double v, int n) { w.format<t::kRowTime>(n, v); },
         [](double v, int n) { return FormatC(t::kRowTime, n, v); }},
        {"RowSpeedCurrent",
         [](t::SectionText& w, double v, int) { w.format<t::kRowSpeedCurrent>(v, v / 7); },
         [](double v, int) { return FormatC(t::kRowSpeedCurrent, v, v / 7); }},
        {"RowPosition",
         [](t::SectionText& w, double v, int n) { w.format<t::kRowPosition>(n, v, -v, v / 3); },
         [](double v, int n) { return FormatC(t::kRowPosition, n, v, -v, v / 3); }},
        {"RowLoad", [](t::SectionText& w, double v, int) { w.format<t::kRowLoad>(v, v * v); },
         [](double v, int) { return FormatC(t::kRowLoad, v, v * v); }},
        {"StiffnessLine", [](t::SectionText& w, double v, int) { w.format<t::kStiffness>(v); },
         [](double v, int) { return FormatC(t::kStiffness, v); }},
        {"FixedText", [](t::SectionText& w, double, int) { w.text<t::kCurrentRegRelay>(); },
         [](double, int) { return std::string(t::kCurrentRegRelay); }},
    };
}

TEST(SectionText, EachFormatGivesPrintfsTextInBothForms) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> magnitude(-12, 12);
    std::vector<double> values = {
        0.0, -0.0, 1.0, 0.03125, -2.5, 1e38, std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 200; ++i)
        values.push_back(std::pow(10.0, magnitude(random)) * (i % 2 ? -1 : 1));
    for (const FormatCase& c : Cases()) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int n = static_cast<int>(i * 37) - 100;
            const std::string want = c.printf(values[i], n);
            t::SectionText reader(false), bytes(true);
            c.ours(reader, values[i], n);
            c.ours(bytes, values[i], n);
            EXPECT_EQ(reader.str(), want) << c.name << " " << values[i];
            EXPECT_TRUE(bytes.str() == CrLfCp866(want)) << c.name << " " << values[i];
        }
    }
}

// Letters of both halves of the alphabet and of the last row, between line ends.
constexpr char kLetters[] = "\n\nАБВ\nпрс яЁё\n";

// Texts follow each other, and a text grows past the room it started with (many tables' worth)
// without losing a byte.
TEST(SectionText, TextsFollowEachOtherAndEveryLetterIsEncoded) {
    t::SectionText bytes(true);
    std::string want;
    for (int i = 0; i < 3000; ++i) {
        bytes.text<kLetters>();
        bytes.format<t::kRowTime>(i, 0.5 * i);
        want += CrLfCp866(kLetters + FormatC(t::kRowTime, i, 0.5 * i));
    }
    EXPECT_TRUE(bytes.str() == want);
}

}  // namespace
}  // namespace keldan
