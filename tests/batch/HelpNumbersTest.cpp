// The help's worked examples and the answers of its exercises quote the program's numbers. Each
// quoted number is marked in the page as
//   <span class="check" data-study="help/speed-symmetric" data-key="Kpc">80.5363922</span>
// and is compared here with what the program computes for that study (examples/STUDY.json, run
// by the batch runner's own RunStudy), so that the help cannot drift from the tuning.

#include <gtest/gtest.h>

#include <unistd.h>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/Study.h"
#include "batch/StudyRunner.h"
#include "commands/HelpTopics.h"
#include "core/DriveState.h"
#include "support/BatchRun.h"
#include "support/HtmlTags.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::SourceDir;

struct QuotedNumber {
    std::string page, study, key, text;
};

using testing::AttributeOf;

// Every marked number of one page, in order.
std::vector<QuotedNumber> MarkedNumbers(const std::string& page, const std::string& html) {
    std::vector<QuotedNumber> found;
    const std::string open = "<span class=\"check\"";
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const size_t tagEnd = html.find('>', at);
        const size_t close = html.find("</span>", tagEnd);
        if (tagEnd == std::string::npos || close == std::string::npos) break;
        const std::string tag = html.substr(at, tagEnd - at);
        found.push_back({page, AttributeOf(tag, "data-study"), AttributeOf(tag, "data-key"),
                         html.substr(tagEnd + 1, close - tagEnd - 1)});
    }
    return found;
}

// A quoted number as the pages write it: a decimal point or a Russian comma, a hyphen or a minus
// sign. Nullopt when the text is not one number.
std::optional<double> ReadQuoted(std::string text, int& decimals) {
    const std::string minus = "\u2212";
    if (text.rfind(minus, 0) == 0) text = "-" + text.substr(minus.size());
    for (char& c : text)
        if (c == ',') c = '.';
    const size_t point = text.find('.');
    decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
    // from_chars reads the C form whatever the locale: the suite also runs under a decimal comma.
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, v);
    if (text.empty() || fault != std::errc() || stop != end) return std::nullopt;
    return v;
}

// The quoted text agrees with the computed value when it is that value rounded to as many
// decimals as the text shows.
bool Agrees(const std::string& quoted, double computed) {
    int decimals = 0;
    const std::optional<double> v = ReadQuoted(quoted, decimals);
    if (!v || !std::isfinite(computed)) return false;
    const double half = 0.5 * std::pow(10.0, -decimals);
    return std::fabs(*v - computed) <= half * (1 + 1e-9);
}

TEST(HelpNumbers, AQuotedNumberAgreesOnlyToTheDigitsItShows) {
    struct Case {
        const char* quoted;
        double computed;
        bool agrees;
    };
    const Case cases[] = {
        {"80.5363922", 80.53639221191406, true},
        {"80.5364", 80.53639221191406, true},
        {"80.5363", 80.53639221191406, false},  // the last digit is wrong
        {"80.54", 80.53639221191406, true},
        {"4425", 4425.2, true},
        {"80.5363922", 4425.2, false},   // the open-loop gain taken for Kpc
        {"32,6", 32.6339, true},         // Russian decimal comma
        {"\u221210.2", -10.1506, true},  // a minus sign
        {"-10.2", 10.1506, false},
        {"0.0032", 0.0031999999191612005, true},
        {"639.7", 639.708, true},
        {"639.7", 636.376, false},
        {"около 5", 5, false},  // not a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(Agrees(c.quoted, c.computed), c.agrees) << c.quoted << " vs " << c.computed;
}

// What one study computes: the drive state it leaves and its last variant's figures.
struct StudyResult {
    std::string error;
    DriveState state = MakeStartupState();
    ShellWorkingState working;
    std::vector<VariantAnalysis> analyses;
};

StudyResult RunHelpStudy(const std::string& name, const fs::path& workDir) {
    StudyResult r;
    const fs::path file = SourceDir() / "examples" / (name + ".json");
    if (!fs::is_regular_file(file)) {
        r.error = "no study file " + file.string();
        return r;
    }
    std::string error;
    const std::optional<Study> study = ParseStudy(ReadBytes(file), error);
    if (!study) {
        r.error = "study " + name + ": " + error;
        return r;
    }
    RunOptions options;
    options.reportPath = (workDir / "keldan.res").string();
    options.quiet = true;
    options.analyses = &r.analyses;
    std::ostringstream out, err;
    const int done = RunStudy(*study, r.state, r.working, options, out, err);
    if (done != kStudyDone || r.analyses.empty())
        r.error = "study " + name + " ended with " + std::to_string(done) + ": " + err.str();
    return r;
}

std::optional<double> LoopFigure(const VariantAnalysis& a, const std::string& loop,
                                 const std::string& figure) {
    const std::map<std::string, Loop> loops = {
        {"current", Loop::Current}, {"speed", Loop::Speed}, {"position", Loop::Position}};
    const auto named = loops.find(loop);
    if (named == loops.end()) return std::nullopt;
    for (const LoopResponse& l : a.loops) {
        if (l.loop != named->second || !l.linear) continue;
        const LoopMargins& m = l.margins;
        const std::map<std::string, double> figures = {
            {"crossover", m.crossover},           {"phaseMarginDeg", m.phaseMarginDeg},
            {"phaseCrossover", m.phaseCrossover}, {"gainMarginDb", m.gainMarginDb},
            {"bandwidth", m.bandwidth},           {"Mr", m.Mr},
            {"MrFrequency", m.MrFrequency},       {"rightmostPole", m.rightmostPole}};
        const auto f = figures.find(figure);
        if (f != figures.end()) return f->second;
    }
    return std::nullopt;
}

// The value a page's key names: a stored field of the drive state, one of the last run's
// transient figures, a loop's frequency figure ("speed.crossover"), or the speed in the last row.
std::optional<double> ComputedValue(const StudyResult& r, const std::string& key) {
    const DriveState& s = r.state;
    const std::map<std::string, float> fields = {
        {"J", s.params.J},
        {"Tm", s.params.Tm},
        {"Kpt", s.regs.Kpt},
        {"Tt", s.regs.Tt},
        {"Kpc", s.regs.Kpc},
        {"Tc", s.regs.Tc},
        {"Kpp", s.regs.Kpp},
        {"Tp", s.regs.Tp},
        {"Wcs", s.design.Wcs},
        {"Dobr", s.design.Dobr},
        {"Wcp", s.design.Wcp},
        {"Mp", s.design.Mp},
        {"Wn", s.design.Wn},
        {"CurLoopGain", s.gains.CurLoopGain},
        {"CurLoopGainTm", s.gains.CurLoopGainTm},
        {"SpeedLoopGain", s.gains.SpeedLoopGain},
        {"w.last", s.table[kResultRows - 1].w},
    };
    if (const auto f = fields.find(key); f != fields.end()) return double(f->second);
    const VariantAnalysis& a = r.analyses.back();
    const StepFigures& step = a.transient.reference;
    const std::map<std::string, double> transient = {
        {"overshootPct", step.overshootPct}, {"finalValue", step.finalValue},
        {"peakValue", step.peakValue},       {"riseTime", step.riseTime},
        {"settling2", step.settling2},       {"settling5", step.settling5}};
    if (const auto f = transient.find(key); f != transient.end()) return f->second;
    const size_t dot = key.find('.');
    if (dot == std::string::npos) return std::nullopt;
    return LoopFigure(a, key.substr(0, dot), key.substr(dot + 1));
}

class HelpWorkedExamples : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty()) << "no scratch directory";
        const fs::path help = SourceDir() / "resources" / "help";
        ASSERT_TRUE(fs::is_directory(help)) << help;
        for (const auto& e : fs::directory_iterator(help)) {
            if (e.path().extension() != ".html") continue;
            const std::string name = e.path().filename().string();
            pages_[name] = MarkedNumbers(name, ReadBytes(e.path()));
        }
    }

    testing::ScratchDir scratch_{"keldan-help-numbers"};
    const fs::path dir_ = scratch_.path();
    std::map<std::string, std::vector<QuotedNumber>> pages_;
};

TEST_F(HelpWorkedExamples, EveryDerivationAndTheExercisesQuoteCheckedNumbers) {
    // The worked examples of each loop's derivation, the controlled studies and the answers.
    std::vector<int> topics(std::begin(kHelpTopicDerivations), std::end(kHelpTopicDerivations));
    topics.push_back(kHelpTopicRealLoops);
    topics.push_back(kHelpTopicExercises);
    for (int topic : topics) {
        const std::string page = "topic-" + std::to_string(topic) + ".html";
        ASSERT_TRUE(pages_.count(page)) << page;
        EXPECT_GE(pages_.at(page).size(), 2u) << page << " marks too few of its numbers";
    }
}

TEST_F(HelpWorkedExamples, EveryQuotedNumberIsWhatTheProgramComputesForItsStudy) {
    std::map<std::string, StudyResult> runs;
    int checked = 0;
    for (const auto& [page, numbers] : pages_) {
        for (const QuotedNumber& q : numbers) {
            SCOPED_TRACE(page + ": " + q.study + " " + q.key + " = " + q.text);
            ASSERT_FALSE(q.study.empty()) << "a marked number without its study";
            auto run = runs.find(q.study);
            if (run == runs.end()) run = runs.emplace(q.study, RunHelpStudy(q.study, dir_)).first;
            ASSERT_EQ(run->second.error, "");
            const std::optional<double> computed = ComputedValue(run->second, q.key);
            ASSERT_TRUE(computed.has_value()) << "unknown key " << q.key;
            EXPECT_TRUE(Agrees(q.text, *computed)) << "the program computes " << *computed;
            ++checked;
        }
    }
    EXPECT_GE(checked, 60) << "the marked numbers were not found";
}

}  // namespace
}  // namespace keldan::batch
