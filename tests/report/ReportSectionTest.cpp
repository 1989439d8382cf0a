#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "report/Cp866.h"
#include "report/ReportSection.h"
#include "resources/StringTable.h"
#include "support/ReportFixtures.h"

namespace keldan {
namespace testing {
void PrintTo(const ReportFixture& f, std::ostream* os) {
    *os << f.name;
}
}  // namespace testing

namespace {

using testing::ReportFixture;
using testing::ReportFixtures;

// Where two byte strings part, with a little of each around it, so a failing fixture shows the
// line at fault rather than 9 KB of bytes.
std::string Difference(const std::string& got, const std::string& want) {
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    if (at == got.size() && at == want.size()) return {};
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) +
           ", first difference at byte " + std::to_string(at) +
           "\n got: " + ::testing::PrintToString(got.substr(from, 80)) +
           "\nwant: " + ::testing::PrintToString(want.substr(from, 80));
}

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    lines.push_back(bytes.substr(start));
    return lines;
}

std::size_t Count(const std::string& bytes, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
        ++n;
    return n;
}

std::string FixtureName(const ::testing::TestParamInfo<ReportFixture>& info) {
    return info.param.name;
}

class ReportFixtureSection : public ::testing::TestWithParam<ReportFixture> {};

TEST_P(ReportFixtureSection, IsByteForByteTheFixture) {
    const std::string want = testing::ReadFixture(GetParam().name);
    ASSERT_FALSE(want.empty());
    const std::string got = BuildReportSection(GetParam().make(), 1);
    EXPECT_TRUE(got == want) << Difference(got, want);
}

// A user whose locale writes decimal commas (and Cyrillic in UTF-8) gets the same bytes.
TEST_P(ReportFixtureSection, IsTheSameUnderARussianLocale) {
    const DriveState state = GetParam().make();
    const std::string inC = BuildReportSection(state, 1);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
        << "the ru_RU.UTF-8 locale is missing; scripts/install-deps.sh generates it";
    const bool commas = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    const std::string inRussian = BuildReportSection(state, 1);
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(commas) << "the locale does not write decimal commas, so it proves nothing";
    EXPECT_TRUE(inRussian == inC) << Difference(inRussian, inC);
}

// The results file's texts are its format: a window or a runner speaking English writes the same
// bytes, whether the fixture's state (its tuning's messages included) was reached in English.
TEST_P(ReportFixtureSection, IsTheSameWhenTheTextsAreEnglish) {
    const std::string want = testing::ReadFixture(GetParam().name);
    ASSERT_FALSE(want.empty());
    SetTextLanguage(TextLanguage::English);
    const std::string got = BuildReportSection(GetParam().make(), 1);
    SetTextLanguage(TextLanguage::Russian);
    EXPECT_TRUE(got == want) << Difference(got, want);
}

INSTANTIATE_TEST_SUITE_P(Studies, ReportFixtureSection, ::testing::ValuesIn(ReportFixtures()),
                         FixtureName);

// The line-end and table rules hold for every configuration the setup can produce, and values
// of LoopConfig outside the tests' fixtures still give a complete, encodable section.
TEST(ReportSection, EveryConfigurationKeepsTheLineAndTableRules) {
    DriveState s = ReportFixtures().front().make();
    int configurations = 0;
    for (int bits = 0; bits < (1 << 9); ++bits) {
        for (std::int16_t curReg : {kPI, kP, kRelay}) {
            LoopConfig& c = s.config;
            c.CurLoopOn = bits & 1;
            c.SpeedRegKind = (bits >> 1) & 1;
            c.SpeedTuneKind = (bits >> 2) & 1;
            c.CurLimitOn = (bits >> 3) & 1;
            c.PosLoopOn = (bits >> 4) & 1;
            c.PosRegKind = (bits >> 5) & 1;
            c.SpeedLimitOn = (bits >> 6) & 1;
            c.ElasticLoadOn = (bits >> 7) & 1;
            c.ExtTorqueOn = (bits >> 8) & 1;
            c.CurRegKind = curReg;
            SCOPED_TRACE(::testing::Message()
                         << "configuration bits " << bits << ", current " << curReg);
            ++configurations;

            ASSERT_TRUE(EncodeCp866(ReportSectionText(s, 1)).has_value());
            const std::string bytes = BuildReportSection(s, 1);
            ASSERT_EQ(bytes.rfind("\r\n\r\n\r\n\r\n\r\n", 0), 0u);
            ASSERT_NE(bytes.substr(10, 2), "\r\n") << "more than five leading line ends";
            ASSERT_NE(bytes.back(), '\n') << "a section ends without a line end";
            ASSERT_EQ(Count(bytes, "\r"), Count(bytes, "\r\n"));
            ASSERT_EQ(Count(bytes, "\n"), Count(bytes, "\r\n"));

            // One row line per table: the first always, the load's and the position's on demand.
            const std::size_t tables = 1 + c.ElasticLoadOn + c.PosLoopOn;
            ASSERT_EQ(Count(bytes, "\r\n  1  t = "), tables);
            ASSERT_EQ(Count(bytes, "\r\n100  t = "), tables);
            ASSERT_EQ(Count(bytes, "  t = "), 100 * tables);
            // The gear ratio is told once when a position loop or an elastic load needs it.
            const std::string gear = *EncodeCp866("Ipeд = ");
            ASSERT_EQ(Count(bytes, gear), (c.PosLoopOn == 1 || c.ElasticLoadOn == 1) ? 1u : 0u);
            // Exactly one of the speed-loop tuning sentences.
            ASSERT_EQ(Count(bytes, *EncodeCp866("Koнтуp cкopocти нacтpoeн нa")), 1u);
        }
    }
    EXPECT_EQ(configurations, 1536);
}

// The speed-loop tuning sentence of every current/speed combination, in its CP866 bytes.
constexpr const char kModularOptimum[] =
    " Ko\xAD\xE2\xE3p c\xAAopoc\xE2\xA8 \xAD"
    "ac\xE2poe\xAD \xAD"
    "a \xACo\xA4\xE3\xAB\xEC\xAD\xEB\xA9 o\xAF\xE2\xA8\xAC\xE3\xAC (Mc\xAA = 1).";
constexpr const char kShortOscillationIndex[] =
    " Ko\xAD\xE2\xE3p c\xAAopoc\xE2\xA8 \xAD"
    "ac\xE2poe\xAD \xAD"
    "a \xAFo\xAA-\xAB\xEC \xAAo\xAB-\xE2\xA8, Mc\xAA = 1.25.";
constexpr const char kFullOscillationIndex[] =
    " Ko\xAD\xE2\xE3p c\xAAopoc\xE2\xA8 \xAD"
    "ac\xE2poe\xAD \xAD"
    "a \xAFo\xAA"
    "a\xA7"
    "a\xE2"
    "e\xAB\xEC \xAAo\xAB"
    "e\xA1"
    "a\xE2"
    "e\xAB\xEC\xADoc\xE2\xA8, Mc\xAA = 1.25.";
constexpr const char kSymmetricOptimum[] =
    " Ko\xAD\xE2\xE3p c\xAAopoc\xE2\xA8 \xAD"
    "ac\xE2poe\xAD \xAD"
    "a c\xA8\xAC\xAC"
    "e\xE2p\xA8\xE7\xAD\xEB\xA9 o\xAF\xE2\xA8\xAC\xE3\xAC (Mc\xAA = 2).";

struct TuningSentenceCase {
    const char* name;
    std::int16_t CurLoopOn, CurRegKind, SpeedRegKind, SpeedTuneKind;
    const char* sentence;
};

class TuningSentence : public ::testing::TestWithParam<TuningSentenceCase> {};

TEST_P(TuningSentence, MatchesTheRegulatorsAndTheCriterion) {
    const TuningSentenceCase& k = GetParam();
    DriveState s = ReportFixtures().front().make();
    s.params.Msk = 1.25f;
    s.config.CurLoopOn = k.CurLoopOn;
    s.config.CurRegKind = k.CurRegKind;
    s.config.SpeedRegKind = k.SpeedRegKind;
    s.config.SpeedTuneKind = k.SpeedTuneKind;
    const std::string prefix = *EncodeCp866(" Koнтуp");
    std::vector<std::string> found;
    for (const std::string& line : Lines(BuildReportSection(s, 1)))
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], k.sentence);
}

INSTANTIATE_TEST_SUITE_P(
    CurrentAndSpeedRegulators, TuningSentence,
    ::testing::Values(
        TuningSentenceCase{"NoCurrentLoopPISpeed", 0, kPI, kPI, 0, kModularOptimum},
        TuningSentenceCase{"NoCurrentLoopPSpeed", 0, kPI, kP, 0, kModularOptimum},
        TuningSentenceCase{"PCurrentPSpeed", 1, kP, kP, 0, kModularOptimum},
        TuningSentenceCase{"PICurrentPSpeed", 1, kPI, kP, 1, kModularOptimum},
        TuningSentenceCase{"RelayPISpeed", 1, kRelay, kPI, 1, kShortOscillationIndex},
        TuningSentenceCase{"RelayPSpeed", 1, kRelay, kP, 0, kShortOscillationIndex},
        TuningSentenceCase{"PCurrentOscillationIndex", 1, kP, kPI, 0, kFullOscillationIndex},
        TuningSentenceCase{"PCurrentModularOptimum", 1, kP, kPI, 1, kModularOptimum},
        TuningSentenceCase{"PICurrentOscillationIndex", 1, kPI, kPI, 0, kShortOscillationIndex},
        TuningSentenceCase{"PICurrentSymmetricOptimum", 1, kPI, kPI, 1, kSymmetricOptimum}),
    [](const auto& info) { return std::string(info.param.name); });

// The heading: 31 spaces, the word, the number right-aligned in three places; the rest of the
// section does not depend on the number.
TEST(ReportSection, HeadingRightAlignsTheNumber) {
    const DriveState s = ReportFixtures().front().make();
    const std::string one = BuildReportSection(s, 1);
    const std::string word =
        "Bap\xA8"
        "a\xAD\xE2";  // Latin B, a, p, a among Cyrillic letters
    for (const auto& [n, number] :
         std::vector<std::pair<int, std::string>>{{1, "  1"}, {42, " 42"}, {100, "100"}}) {
        const std::string section = BuildReportSection(s, n);
        const std::vector<std::string> lines = Lines(section);
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(lines[5], std::string(31, ' ') + word + " " + number);
        const std::size_t headingEnd = 10 + lines[5].size();
        EXPECT_EQ(section.substr(headingEnd), one.substr(headingEnd)) << n;
    }
}

}  // namespace
}  // namespace keldan
