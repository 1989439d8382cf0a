/*
 * Checks the parameter and regulator forms without a real window. A test starts from a configured
 * state, changes a few switches or values, builds a form from it, and looks at the texts and
 * enabled flags. The tests that press OK then apply the form, edited or not, back to the state.
 * Since values pass through text with seven decimals, applying a form can change a value nobody
 * touched. One test runs the whole command through a scripted conversation, because opening the
 * dialog has an effect that building the form lacks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "commands/AdjustDialog.h"
#include "commands/ParamsDialog.h"
#include "commands/SetupDialog.h"
#include "core/ParamLabels.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;

// Returns a fresh state by value, so a test can change it without affecting the others. The
// expected texts and flags below rest on these defaults.
DriveState Configured() {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    return s;
}

// Two fields with the same id would collapse into one entry, the later one winning. Callers look
// ids up with at(), which throws when the form has no such field, so a missing field fails the
// test.
std::map<int, bool> EnabledById(const Form& f) {
    std::map<int, bool> out;
    for (const FormField& field : f.fields) out[field.id.value] = field.enabled;
    return out;
}

TEST(ParamsDialog, ShowsEveryParameterInTabOrderWithItsLabelAndUnit) {
    DriveState s = Configured();
    const Form f = MakeParamsForm(s);
    EXPECT_EQ(f.id, kParamsDialog);
    EXPECT_EQ(f.caption, "Ввод параметров");
    // This has to stop the test on a mismatch, as the loop below indexes all 18 fields.
    ASSERT_EQ(f.fields.size(), 18u);
    // Two runs of ids interleave: even positions hold 1001 + i/2 and odd ones 1010 + i/2, so
    // position 3 is 1011.
    const int order[] = {1001, 1010, 1002, 1011, 1003, 1012, 1004, 1013, 1005,
                         1014, 1006, 1015, 1007, 1016, 1008, 1017, 1009, 1018};
    for (size_t i = 0; i < 18; ++i) EXPECT_EQ(f.fields[i].id.value, order[i]);
    // The float nearest to 38.9 prints this way with seven decimals.
    EXPECT_EQ(f.field(param::Ky.control())->text, "38.9000015");
    EXPECT_EQ(f.field(param::Ra.control())->label, "Rя =");
    EXPECT_EQ(f.field(param::Km.control())->unit, "Н*м/А");
    EXPECT_EQ(f.field(param::Mv.control())->text, "70.0000000");
}

struct EnableCase {
    const char* name;
    // A plain function pointer, so the lambdas given here cannot capture anything.
    void (*configure)(LoopConfig&);
    std::map<int, bool> expected;  // only the fields whose rule the case exercises
};

class ParamsEnableRules : public ::testing::TestWithParam<EnableCase> {};

TEST_P(ParamsEnableRules, FollowTheConfiguration) {
    DriveState s = Configured();
    GetParam().configure(s.config);
    const auto enabled = EnabledById(MakeParamsForm(s));
    for (const auto& [id, on] : GetParam().expected) EXPECT_EQ(enabled.at(id), on) << id;
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, ParamsEnableRules,
    ::testing::Values(
        EnableCase{"Default",
                   [](LoopConfig&) {},
                   {{1001, true},
                    {1004, true},
                    {1006, true},
                    {1015, false},
                    {1007, false},
                    {1016, false},
                    {1008, false},
                    {1017, false},
                    {1009, true},
                    {1018, true}}},
        EnableCase{"RelayDisablesTheElectricalSide",
                   [](LoopConfig& c) { c.CurRegKind = kRelay; },
                   {{1001, false},
                    {1010, false},
                    {1011, false},
                    {1003, false},
                    {1012, false},
                    {1002, true}}},
        EnableCase{"NoCurrentLoop",
                   [](LoopConfig& c) { c.CurLoopOn = 0; },
                   {{1004, false}, {1017, false}}},
        EnableCase{"CurrentLimiting", [](LoopConfig& c) { c.CurLimitOn = 1; }, {{1017, true}}},
        EnableCase{"PositionLoopWithoutSpeedLimiting",
                   [](LoopConfig& c) { c.PosLoopOn = 1; },
                   {{1006, false}, {1015, true}, {1007, true}}},
        EnableCase{"PositionLoopWithSpeedLimiting",
                   [](LoopConfig& c) {
                       // The position loop alone turns 1006 off, as the case above shows; speed
                       // limiting turns it on again.
                       c.PosLoopOn = 1;
                       c.SpeedLimitOn = 1;
                   },
                   {{1006, true}}},
        EnableCase{"ElasticLoad",
                   [](LoopConfig& c) { c.ElasticLoadOn = 1; },
                   {{1016, true}, {1008, true}, {1007, true}}},
        EnableCase{"NoExternalTorque", [](LoopConfig& c) { c.ExtTorqueOn = 0; }, {{1009, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamsDialog, WithoutCurrentLoopOpeningZeroesKtEvenIfCancelled) {
    DriveState s = Configured();
    s.config.CurLoopOn = 0;
    ScriptedConversation talk;
    // The answer has to be scripted before the command runs and asks for it.
    talk.cancel();
    EXPECT_EQ(RunParamsCommand(s, talk), 0);
    EXPECT_EQ(s.params.Kt, 0.0f);
    ASSERT_EQ(talk.shown.size(), 1u);
    // Refers to the form recorded inside talk, so talk must stay alive and unchanged while it is
    // used.
    const Form& f = talk.shown[0];
    EXPECT_EQ(f.field(param::Kt.control())->text, "0.0000000");
    EXPECT_FALSE(f.field(param::Kt.control())->enabled);
    ApplyParamsForm(f, s);
    EXPECT_EQ(s.params.UptKt, 0.0f);
}

// Building the dialog changes nothing: the command that opens it does what opening does.
TEST(ParamsDialog, BuildingTheFormLeavesTheStateAlone) {
    for (const std::int16_t curLoop : {0, 1}) {
        DriveState s = Configured();
        s.config.CurLoopOn = curLoop;
        const DriveState before = s;
        const Form f = MakeParamsForm(s);
        // Comparing bytes covers every parameter without naming them, including ones added later.
        EXPECT_EQ(std::memcmp(&s.params, &before.params, sizeof s.params), 0) << curLoop;
        // Kt keeps its value even with the current loop off; only the command zeroes it, before
        // showing the form.
        EXPECT_EQ(f.field(param::Kt.control())->text, "0.1880000") << curLoop;
    }
}

TEST(ParamsDialog, OkRoundTripsEveryFieldAndRecomputesDerivedValues) {
    DriveState s = Configured();
    s.params.Xn = 0.00000004f;  // shows as 0.0000000 and becomes 0, though untouched
    Form f = MakeParamsForm(s);
    f.field(param::Kw.control())->text = "2";
    f.field(param::Jd.control())->text = "12,5";  // a decimal comma
    f.field(param::Jn.control())->text = "x0.5";  // no number (the conversations refuse it): kept
    ApplyParamsForm(f, s);
    EXPECT_EQ(s.params.Xn, 0.0f);
    // An untouched field comes back as the same float: seven decimals are enough at this size.
    EXPECT_EQ(s.params.Ky, 38.9000015f);
    EXPECT_EQ(s.params.Kw, 2.0f);
    EXPECT_EQ(s.params.Jd, 12.5f);
    EXPECT_EQ(s.params.Jn, 0.0461f);
    // 12.5 + 0.0461 = 12.5461. The sum is taken in double and narrowed once, and the exact
    // comparison depends on that order of rounding.
    EXPECT_EQ(s.params.J, static_cast<float>(12.5 + double(0.0461f)));
    // About 12.5461 * 2.53 / 3.72 = 8.533, starting from the J already rounded to float.
    EXPECT_EQ(s.params.Tm, static_cast<float>(double(s.params.J) * 2.53f / (double(1.86f) * 2.0)));
}

TEST(ParamsDialog, ExternalTorqueOffStoresZeroTorque) {
    DriveState s = Configured();
    s.config.ExtTorqueOn = 0;
    // Mv is 70 in the configured state, so the zero checked next comes from applying the form with
    // the torque switched off.
    ApplyParamsForm(MakeParamsForm(s), s);
    EXPECT_EQ(s.params.Mv, 0.0f);
    EXPECT_EQ(MakeParamsForm(s).field(param::Mv.control())->text, "0.0000000");
}

TEST(ParamsDialog, LargeValuesAreReadBackInFull) {
    DriveState s = Configured();
    // With seven decimals this takes 24 characters: 16 digits, the point and 7 more.
    s.params.Cn = 3.0e15f;  // its text is longer than the fourteen characters once kept
    ApplyParamsForm(MakeParamsForm(s), s);
    EXPECT_EQ(s.params.Cn, 3.0e15f);
}

TEST(AdjustDialog, AfterTheStartupTuningShowsAndEnablesTheCurrentAndSpeedRegulators) {
    DriveState s = Configured();
    // The values are positional: the second, fourth and sixth are Tt, Tc and Tp, the last three
    // their inverses, such as 312.5 = 1 / 0.0032. Reordering the struct's members would silently
    // shift them.
    s.regs = {7.4811645f, 0.0173f, 80.536f, 0.0032f, 0, 0, 57.8f, 312.5f, 0};
    const Form f = MakeAdjustForm(s, s);
    EXPECT_EQ(f.caption, "Подстройка регуляторов");
    EXPECT_EQ(f.field(adjust::Tt)->text, "0.0173000");
    EXPECT_EQ(f.field(adjust::Tc)->text, "0.0032000");
    const auto enabled = EnabledById(f);
    // Compares the whole map, so a field added to the form fails here too.
    EXPECT_EQ(enabled,
              (std::map<int, bool>{
                  {101, true}, {102, true}, {103, true}, {104, true}, {105, false}, {106, false}}));
}

TEST(AdjustDialog, EnableRulesByConfiguration) {
    struct Case {
        std::int16_t curLoop, curReg, speedReg, posLoop, posReg;
        std::map<int, bool> enabled;
    };
    // A proportional regulator leaves its time constant disabled, and a relay or an open current
    // loop disables both 101 and 102. Ids left out of a row are not checked.
    const Case cases[] = {
        {1, kP, kP, 0, 0, {{101, true}, {102, false}, {103, true}, {104, false}}},
        {1, kRelay, kPI, 0, 0, {{101, false}, {102, false}, {104, true}}},
        {0, kPI, kPI, 0, 0, {{101, false}, {102, false}}},
        {1, kPI, kPI, 1, kP, {{105, true}, {106, false}}},
        {1, kPI, kPI, 1, kPI, {{105, true}, {106, true}}},
    };
    for (const Case& c : cases) {
        DriveState s = Configured();
        s.config.CurLoopOn = c.curLoop;
        s.config.CurRegKind = c.curReg;
        s.config.SpeedRegKind = c.speedReg;
        s.config.PosLoopOn = c.posLoop;
        s.config.PosRegKind = c.posReg;
        const auto enabled = EnabledById(MakeAdjustForm(s, s));
        for (const auto& [id, on] : c.enabled) EXPECT_EQ(enabled.at(id), on) << id;
    }
}

TEST(AdjustDialog, OkKeepsIntegralCoefficientsWithTheirTimeConstants) {
    DriveState s = Configured();
    // Tp is too small for seven decimals, and its inverse 2.5e7 must not outlive it.
    s.regs = {7.0f, 0.0173f, 80.0f, 0.0032f, 1.0f, 0.00000004f, 57.8f, 312.5f, 2.5e7f};
    Form f = MakeAdjustForm(s, s);
    f.field(adjust::Tc)->text = "0.0064";
    ApplyAdjustForm(f, s);
    EXPECT_EQ(s.regs.Tc, 0.0064f);
    // 1 / 0.0064 = 156.25, replacing the old 312.5.
    EXPECT_EQ(s.regs.InvTc, 156.25f);
    EXPECT_EQ(s.regs.Tp, 0.0f);  // rounded to seven decimals through its text
    // A zero time constant gives a zero inverse instead of a division by zero.
    EXPECT_EQ(s.regs.InvTp, 0.0f);
    // Tt was not edited, yet its inverse is recomputed too, from the rounded 57.8 to about
    // 57.80347.
    EXPECT_EQ(s.regs.InvTt, static_cast<float>(1.0 / 0.0173f));
}

}  // namespace
}  // namespace keldan
