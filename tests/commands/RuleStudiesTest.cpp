#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/PositionDialogs.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "support/RuleStudies.h"
#include "support/ScriptedConversation.h"
#include "support/StartupStudy.h"
#include "support/TuningFixtures.h"

// The core's tests analyse studies built from the tuning rules alone. Here each of them is built
// a second time as the program builds it, through the setup defaults and the tuning command with
// a person agreeing to every step, and the two records must agree bit for bit: a change in
// either the command or the rules that the other does not follow shows here, not as a core test
// that quietly studies a drive the program would never tune.
namespace keldan {
namespace {

// Every stored value of the two records, bit for bit (-0 and +0 differ, NaNs compare by bits);
// the message names each part that differs.
::testing::AssertionResult SameBits(const DriveState& a, const DriveState& b) {
    std::string differ;
    const auto part = [&](const char* name, const auto& x, const auto& y) {
        static_assert(sizeof x % sizeof(float) == 0);  // records of floats: no padding
        if (std::memcmp(&x, &y, sizeof x) != 0) differ += std::string(" ") + name;
    };
    part("params", a.params, b.params);
    part("regs", a.regs, b.regs);
    part("design", a.design, b.design);
    part("integration", a.integration, b.integration);
    part("gains", a.gains, b.gains);
    part("table", a.table, b.table);
    const LoopConfig& c = a.config;
    const LoopConfig& d = b.config;
    if (c.PosLoopOn != d.PosLoopOn || c.CurLoopOn != d.CurLoopOn ||
        c.ExtTorqueOn != d.ExtTorqueOn || c.ElasticLoadOn != d.ElasticLoadOn ||
        c.CurRegKind != d.CurRegKind || c.SpeedRegKind != d.SpeedRegKind ||
        c.SpeedTuneKind != d.SpeedTuneKind || c.CurLimitOn != d.CurLimitOn ||
        c.SpeedLimitOn != d.SpeedLimitOn || c.PosRegKind != d.PosRegKind)
        differ += " config";
    if (differ.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the records differ in" << differ;
}

// How the position regulator is designed: none (no position loop), or P for a quality factor,
// typed or as the dialog opens with it.
enum class Position { None, TypedQualityFactor, OpenedQualityFactor };

struct StudyCase {
    std::string name;
    testing::CurrentSpeedCase regulators;
    bool elastic;
    Position position;
    float Msk;  // the speed loop's oscillation index, for the cases designed by it
};

// The quality factor the core's position studies type, as text and as the float it reads as.
constexpr const char* kTypedDobr = "20";
constexpr float kTypedDobrValue = 20.0f;

DriveState ThroughTheCommands(const StudyCase& c) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    s.config.CurLoopOn = c.regulators.CurLoopOn;
    s.config.CurRegKind = c.regulators.CurRegKind;
    s.config.SpeedRegKind = c.regulators.SpeedRegKind;
    s.config.SpeedTuneKind = c.regulators.SpeedTuneKind;
    s.config.PosLoopOn = c.position != Position::None;
    s.config.ElasticLoadOn = c.elastic;
    s.params.Msk = c.Msk;
    testing::ScriptedConversation talk;
    testing::AnswerCurrentSpeedTuning(talk, c.regulators);
    if (c.position == Position::TypedQualityFactor)
        talk.okChoice(0).ok({{kQualityFactorField, kTypedDobr}});
    else if (c.position == Position::OpenedQualityFactor)
        talk.okChoice(0).ok();
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(talk.unscripted, 0);
    return s;
}

DriveState ByTheRules(const StudyCase& c) {
    DriveState s =
        testing::rules::Configured(c.regulators, c.position != Position::None, c.elastic);
    s.params.Msk = c.Msk;
    testing::rules::TuneCurrentAndSpeed(s);
    if (c.position == Position::TypedQualityFactor)
        testing::rules::DesignByQualityFactor(s, kTypedDobrValue);
    else if (c.position == Position::OpenedQualityFactor)
        testing::rules::DesignByQualityFactor(s);
    return s;
}

// The ten current/speed cases rigid and elastic, each without a position loop and, with a current
// loop, with the P position regulator for the typed and for the offered quality factor (without
// one the speed loop is too slow for either: both ways reject the design); and the
// oscillation-index cases at the other indices the core's studies use.
std::vector<StudyCase> Studies() {
    std::vector<StudyCase> out;
    const struct {
        Position position;
        const char* name;
    } designs[] = {{Position::None, ""},
                   {Position::TypedQualityFactor, "PositionTyped"},
                   {Position::OpenedQualityFactor, "PositionOffered"}};
    for (const testing::CurrentSpeedCase& c : testing::kCurrentSpeedCases)
        for (bool elastic : {false, true})
            for (const auto& d : designs)
                if (c.CurLoopOn || d.position == Position::None)
                    out.push_back({std::string(c.name) + d.name + (elastic ? "Elastic" : ""), c,
                                   elastic, d.position, 2.0f});
    for (const testing::CurrentSpeedCase& c : {testing::kB2, testing::kC3})
        for (float Msk : {1.3f, 1.5f})
            out.push_back({std::string(c.name) + "Msk" + std::to_string(int(Msk * 10)), c, false,
                           Position::None, Msk});
    return out;
}

class RuleStudy : public ::testing::TestWithParam<StudyCase> {};

TEST_P(RuleStudy, IsTheRecordTheCommandsLeave) {
    const StudyCase& c = GetParam();
    const DriveState commands = ThroughTheCommands(c);
    const DriveState rules = ByTheRules(c);
    EXPECT_TRUE(SameBits(rules, commands));
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleStudy, ::testing::ValuesIn(Studies()),
                         [](const auto& info) { return info.param.name; });

// The start-up configuration alone (the core's studies of an assumed plant start from it) and the
// start-up study tuned.
TEST(RuleStudy, StartupConfigurationIsTheSetupDefaults) {
    DriveState commands = MakeStartupState();
    ApplySetupDefaults(commands.config);
    EXPECT_TRUE(SameBits(testing::rules::StartupConfiguration(), commands));
}

TEST(RuleStudy, TunedStartupStudyIsTheCommandsOne) {
    EXPECT_TRUE(SameBits(testing::rules::TunedStartupStudy(), testing::TunedStartupStudy()));
}

// The comparison itself tells a changed bit in each part of the record, a sign of zero included.
TEST(RuleStudy, TheComparisonSeesEveryPart) {
    const DriveState base = testing::rules::TunedStartupStudy();
    const std::vector<std::pair<const char*, void (*)(DriveState&)>> changes = {
        {"params", [](DriveState& s) { s.params.Msk = 2.0000002f; }},
        {"regs", [](DriveState& s) { s.regs.InvTp = -0.0f; }},
        {"design", [](DriveState& s) { s.design.Wn = -s.design.Wn; }},
        {"integration", [](DriveState& s) { s.integration.IntParam = 4; }},
        {"gains", [](DriveState& s) { s.gains.PosLoopGain = 1; }},
        {"table", [](DriveState& s) { s.table[99].t = 1; }},
        {"config", [](DriveState& s) { s.config.PosRegKind = 1; }},
    };
    for (const auto& [part, change] : changes) {
        DriveState changed = base;
        change(changed);
        const ::testing::AssertionResult same = SameBits(changed, base);
        EXPECT_FALSE(same) << part;
        EXPECT_NE(std::string(same.message()).find(part), std::string::npos)
            << part << ": " << same.message();
    }
    EXPECT_TRUE(SameBits(base, base));
}

}  // namespace
}  // namespace keldan
