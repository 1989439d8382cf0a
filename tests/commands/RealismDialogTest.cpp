/*
 * Checks the command that edits the drive's realism limits, by playing scripted answers to
 * RunRealismCommand instead of opening a dialog. MakeRealismForm turns the options stored in a
 * DriveState into text fields and a radio pair; the command then either stores the answers and
 * returns 1, or leaves the options as they were and returns 0. The command tests queue their
 * answers before the run, then read back the result and the options, and for refusals the warnings
 * too.
 */
#include <gtest/gtest.h>

#include "commands/RealismDialog.h"
#include "commands/Shell.h"
#include "core/RealismLabels.h"
#include "resources/StringTable.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;

TEST(RealismDialog, OpensOnTheStoredOptionsAllOffAtFirst) {
    DriveState s = MakeStartupState();
    EXPECT_EQ(s.realism, RealismOptions{});
    Form f = MakeRealismForm(s);
    EXPECT_EQ(f.id, kRealismDialog);
    EXPECT_EQ(f.caption, "Реализм привода");
    ASSERT_EQ(f.fields.size(), size_t(kRealismParamCount) + 1);  // and the noise's seed
    EXPECT_EQ(f.fields[0].label, "Ud =");
    EXPECT_EQ(f.fields[0].unit, "В");
    EXPECT_EQ(f.fields[0].text, "0.0000000");
    // The text is made when the form is built, so the changed limit is read from a second form,
    // printed with seven decimals.
    s.realism.Ud = 440.0f;
    EXPECT_EQ(MakeRealismForm(s).fields[0].text, "440.0000000");
}

// What OK does with each kind of text: a limit is stored, 0 switches the option off, a negative
// limit is refused by name and changes nothing.
TEST(RealismCommand, StoresALimitOrRefusesANegativeOneByName) {
    struct Case {
        const char* typed;
        std::int16_t result;
        float stored;
        bool warned;
    };
    // A comma works as the decimal sign, so 515,5 stores 515.5. The text -0 counts as zero, not as
    // a negative limit, and is stored without a warning.
    const Case cases[] = {
        {"440", 1, 440.0f, false}, {"515,5", 1, 515.5f, false}, {"0", 1, 0.0f, false},
        {"-0", 1, 0.0f, false},    {"-10", 0, 77.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DriveState s = MakeStartupState();
        // Starting from 77, which no case types, tells a stored 0 from a refusal that leaves the
        // old limit.
        s.realism.Ud = 77.0f;
        ScriptedConversation talk;
        talk.ok({{realism::Ud.id, c.typed}});
        EXPECT_EQ(RunRealismCommand(s, talk), c.result);
        EXPECT_EQ(s.realism.Ud, c.stored);
        const auto warnings = talk.of(ScriptedConversation::Kind::Warn);
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(warnings[0].caption, LoadString(str::Attention));
            EXPECT_EQ(warnings[0].text,
                      "Величина предела напряжения преобразователя Ud не может быть "
                      "отрицательной:\r\nUd = -10.0000000");
        }
    }
}

// The elastic load's model is the dialog's radio pair: opened on the stored model, OK stores the
// one selected.
TEST(RealismCommand, TheLoadModelFollowsTheRadioPair) {
    DriveState s = MakeStartupState();
    ASSERT_TRUE(MakeRealismForm(s).choice);
    EXPECT_EQ(MakeRealismForm(s).choice->selected, 0);
    EXPECT_EQ(MakeRealismForm(s).choice->second, "двухмассовая: двигатель несет Jд");
    ScriptedConversation talk;
    talk.okChoice(1);
    ASSERT_EQ(RunRealismCommand(s, talk), 1);
    EXPECT_TRUE(s.realism.twoMassLoad);
    EXPECT_EQ(MakeRealismForm(s).choice->selected, 1);
    // The second run starts from the model just stored, so this proves that 0 switches it back and
    // is not merely the starting state.
    talk.okChoice(0);
    ASSERT_EQ(RunRealismCommand(s, talk), 1);
    EXPECT_FALSE(s.realism.twoMassLoad);
}

// A negative friction would feed the drive: each is refused by its name, and nothing of the
// dialog is stored, the fields accepted beside it neither.
TEST(RealismCommand, ANegativeFrictionIsRefusedByName) {
    struct Case {
        ControlId field;
        const char* text;
    };
    const Case cases[] = {
        {realism::Bd.id, "Величина трения Bд не может быть отрицательной:\r\nBд = -1.0000000"},
        {realism::Bn.id, "Величина трения B'н не может быть отрицательной:\r\nB'н = -1.0000000"},
        {realism::Mc.id, "Величина трения Mтр не может быть отрицательной:\r\nMтр = -1.0000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DriveState s = MakeStartupState();
        ScriptedConversation talk;
        // The valid 440 is sent beside the bad friction: were fields stored one by one, Ud would
        // be 440 and the comparison with default options below would fail.
        talk.ok({{realism::Ud.id, "440"}, {c.field, "-1"}});
        EXPECT_EQ(RunRealismCommand(s, talk), 0);
        EXPECT_EQ(s.realism, RealismOptions{});
        const auto warnings = talk.of(ScriptedConversation::Kind::Warn);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text, c.text);
    }
    DriveState s = MakeStartupState();
    ScriptedConversation talk;
    // These values are exact in binary, so the stored floats can be compared directly. The comma
    // in 0,25 is read as a decimal sign here too.
    talk.ok({{realism::Bd.id, "0.5"}, {realism::Bn.id, "0,25"}, {realism::Mc.id, "2"}});
    ASSERT_EQ(RunRealismCommand(s, talk), 1);
    EXPECT_EQ(s.realism.Bd, 0.5f);
    EXPECT_EQ(s.realism.Bn, 0.25f);
    EXPECT_EQ(s.realism.Mc, 2.0f);
}

TEST(RealismCommand, CancelKeepsTheOptions) {
    DriveState s = MakeStartupState();
    s.realism.Ud = 300.0f;
    ScriptedConversation talk;
    talk.cancel();
    EXPECT_EQ(RunRealismCommand(s, talk), 0);
    EXPECT_EQ(s.realism.Ud, 300.0f);
}

}  // namespace
}  // namespace keldan
