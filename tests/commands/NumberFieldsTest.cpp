// What OK does with a number field whose text is not one number: the first such field is named
// with its text in a warning, the dialog stays open on it, and nothing of the dialog is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "commands/AdjustDialog.h"
#include "commands/FormCheck.h"
#include "commands/FormFields.h"
#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/ParamsDialog.h"
#include "commands/PositionDialogs.h"
#include "commands/PositionTuning.h"
#include "commands/RegulatorTuning.h"
#include "commands/RelayDialog.h"
#include "commands/WorkingState.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"
#include "support/ScriptedConversation.h"
#include "support/TuningFixtures.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;
using Kind = ScriptedConversation::Kind;

const std::string kAdvice =
    ".\r\nВведите одно число в десятичной записи, с точкой или запятой: например, 2.53 или 2,53.";

Form ThreeFields() {
    Form f;
    f.fields = {NumberField(ControlId{1}, "Rя =", "Ом", 2.53f),
                NumberField(ControlId{2}, "Wn", "", 1.0f, false),
                NumberField(ControlId{3}, "Время интегрирования, с", "", 0.05f),
                NumberField(ControlId{4}, "Ошибка", "рад", 0.02f)};
    f.fields[1].text.clear();      // shown empty, closed for input, stored by no one
    f.fields[2].text = "    nan";  // a value the dialog could not show as a number
    return f;
}

TEST(FirstRefusedField, NamesTheFirstChangedFieldThatIsNotOneNumber) {
    const Form opened = ThreeFields();
    EXPECT_FALSE(FirstRefusedField(opened, opened)) << "every field as shown";

    Form answered = opened;
    answered.fields[0].text = "2,6";
    answered.fields[3].text = "0.01 рад";
    const auto refused = FirstRefusedField(opened, answered);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->fieldId, ControlId{4});
    EXPECT_EQ(refused->why, FieldRefusal::TrailingText);
    EXPECT_EQ(
        refused->message,
        "Поле 'Ошибка': текст '0.01 рад' не принят: после числа стоят другие знаки" + kAdvice);

    // The label loses its " =", and the first refused field in the dialog's order is named.
    answered.fields[0].text = "";
    answered.fields[2].text = "nan";
    const auto first = FirstRefusedField(opened, answered);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message, "Поле 'Rя': текст '' не принят: в поле нет числа" + kAdvice);

    // Typed over, the shown "nan" is the person's text.
    answered.fields[0].text = "3";
    EXPECT_EQ(
        FirstRefusedField(opened, answered)->message,
        "Поле 'Время интегрирования, с': текст 'nan' не принят: это не конечное число" + kAdvice);
}

TEST(FirstRefusedField, QuotesALongOrControlTextReadably) {
    Form opened;
    opened.fields = {NumberField(ControlId{1}, "Kрс =", "", 1.0f)};
    Form answered = opened;
    // 59 digits, then a two-byte letter across the cut at 60 bytes.
    answered.fields[0].text = std::string(59, '1') + "ж" + std::string(100, '2');
    const auto refused = FirstRefusedField(opened, answered);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->message.find("'" + std::string(59, '1') + "...'"), std::string::npos)
        << refused->message;
    EXPECT_EQ(QuotedFieldText("1\t2\r\n"), "1 2  ");
}

// One dialog of a command, its field typed wrong (and another typed right, where the dialog has
// more fields), then Cancel in the dialog that stayed open.
constexpr ControlId kNoField{};

struct DialogCase {
    const char* name;
    std::function<DriveState()> state;
    std::function<void(ScriptedConversation&)> toTheDialog;  // the answers before it
    DialogId dialog;
    ControlId field;
    std::string text;
    FieldRefusal why;
    ControlId otherField;  // kNoField: none
    std::string otherText;
    std::function<std::int16_t(DriveState&, Conversation&)> run;
};

DriveState Configured() {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    return s;
}

DriveState WithRelay() {
    DriveState s = Configured();
    s.config.CurRegKind = kRelay;
    return s;
}

void Nothing(ScriptedConversation&) {}
void Yes(ScriptedConversation& t) {
    t.yes();
}
// The P design by dynamic error misses Wcs/3 and goes on to the additional data.
void ToAdditionalData(ScriptedConversation& t) {
    t.okChoice(1).ok(
        {{kErrorField, "0.02"}, {kMaxSpeedField, "1000"}, {kMaxAccelerationField, "1"}});
}

class RefusedField : public ::testing::TestWithParam<DialogCase> {};

TEST_P(RefusedField, WarnsNamingItAndStoresNothingOfTheDialog) {
    const DialogCase& c = GetParam();
    DriveState s = c.state();
    ScriptedConversation talk;
    c.toTheDialog(talk);
    if (c.otherField != kNoField)
        talk.ok({{c.field, c.text}, {c.otherField, c.otherText}});
    else
        talk.ok({{c.field, c.text}});
    talk.cancel();
    // The state as the same answers leave it with Cancel at once in that dialog.
    DriveState cancelled = c.state();
    ScriptedConversation direct;
    c.toTheDialog(direct);
    direct.cancel();
    EXPECT_EQ(c.run(cancelled, direct), 0);

    EXPECT_EQ(c.run(s, talk), 0);
    ASSERT_FALSE(talk.shown.empty());
    const Form& dialog = talk.shown.back();
    EXPECT_EQ(dialog.id, c.dialog) << "the dialog stayed open: no other opened after it";
    EXPECT_EQ(talk.shown.size(), direct.shown.size());
    EXPECT_EQ(talk.refusedFields, std::vector<ControlId>{c.field});
    const auto warnings = talk.of(Kind::Warn);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back().caption, LoadString(str::Attention));
    std::string label = dialog.field(c.field)->label;
    while (!label.empty() && (label.back() == '=' || label.back() == ' ')) label.pop_back();
    EXPECT_EQ(warnings.back().text, "Поле '" + label + "': текст '" + c.text + "' не принят: " +
                                        std::string(RefusalReason(c.why)) + kAdvice);
    EXPECT_EQ(talk.unscripted, 0);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(std::memcmp(&s.params, &cancelled.params, sizeof s.params), 0);
    EXPECT_EQ(std::memcmp(&s.regs, &cancelled.regs, sizeof s.regs), 0);
    EXPECT_EQ(std::memcmp(&s.design, &cancelled.design, sizeof s.design), 0);
    EXPECT_EQ(std::memcmp(&s.integration, &cancelled.integration, sizeof s.integration), 0);
}

// The commands as a fresh session's shell runs them, with a working state of their own.
std::int16_t Adjust(DriveState& s, Conversation& t) {
    return RunAdjustCommand(s, s, t);
}
std::int16_t Tune(DriveState& s, Conversation& t) {
    ShellWorkingState working;
    return TuneRegulators(s, s, working.Choice, t);
}
std::int16_t Integrate(DriveState& s, Conversation& t) {
    ShellWorkingState working;
    return RunIntegration(s, s, s, working.Choice, t);
}
std::int16_t DesignPositionLoop(DriveState& s, Conversation& t) {
    ShellWorkingState working;
    return TunePositionLoop(s, s, working.Choice, t);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, RefusedField,
    ::testing::Values(
        DialogCase{"Parameters", Configured, Nothing, kParamsDialog, param::Jd.control(), "2,53x",
                   FieldRefusal::TrailingText, param::Ra.control(), "3,1", RunParamsCommand},
        DialogCase{"ParametersEmptied", Configured, Nothing, kParamsDialog, param::Msk.control(),
                   " ", FieldRefusal::Empty, kNoField, "", RunParamsCommand},
        DialogCase{"Adjustment", Configured, Nothing, kAdjustDialog, adjust::Tc, "7abc",
                   FieldRefusal::TrailingText, adjust::Kpc, "12", Adjust},
        DialogCase{"RelayPassBand", WithRelay, Yes, kRelayDialog, kRelayBandField, "0x10",
                   FieldRefusal::Hexadecimal, kNoField, "", Tune},
        DialogCase{"IntegrationTime", Configured, Nothing, kIntegrationDialog, kIntTimeField,
                   "1e40", FieldRefusal::TooLarge, kIntParamField, "4", Integrate},
        DialogCase{"IntegrationParameter", Configured, Nothing, kIntegrationDialog, kIntParamField,
                   "1e-50", FieldRefusal::Underflow, kIntTimeField, "0,5", Integrate},
        DialogCase{"QualityFactor", [] { return testing::TunedUpToPositionLoop(); },
                   [](ScriptedConversation& t) { t.okChoice(0); }, kQualityFactorDialog,
                   kQualityFactorField, "nan", FieldRefusal::NotFinite, kNoField, "",
                   DesignPositionLoop},
        DialogCase{"DynamicError", [] { return testing::TunedUpToPositionLoop(); },
                   [](ScriptedConversation& t) { t.okChoice(1); }, kDynamicErrorDialog,
                   kMaxAccelerationField, "abc", FieldRefusal::NoNumber, kErrorField, "0,01",
                   DesignPositionLoop},
        DialogCase{"Crossover", [] { return testing::TunedUpToPositionLoop(); },
                   [](ScriptedConversation& t) {
                       ToAdditionalData(t);
                       t.okChoice(0);
                   },
                   kCrossoverDialog, kCrossoverField, "1,2,3", FieldRefusal::TrailingText, kNoField,
                   "", DesignPositionLoop},
        DialogCase{"OscillationIndex", [] { return testing::TunedUpToPositionLoop(); },
                   [](ScriptedConversation& t) {
                       ToAdditionalData(t);
                       t.okChoice(1);
                   },
                   kOscillationIndexDialog, kOscillationIndexField, "-inf", FieldRefusal::NotFinite,
                   kNoField, "", DesignPositionLoop}),
    [](const auto& info) { return std::string(info.param.name); });

// Half a second typed with a comma is half a second, not 0: mended after a refusal, the same
// dialog's OK stores it, and the run covers it.
TEST(RefusedField, MendedInTheSameDialogIsStored) {
    DriveState s = Configured();
    ShellWorkingState working;
    ScriptedConversation tuning;
    tuning.yes();
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, tuning), 1);
    ScriptedConversation talk;
    talk.ok({{kIntTimeField, "0,5 с"}}).ok({{kIntTimeField, "0,5"}});
    ASSERT_EQ(RunIntegration(s, s, s, working.Choice, talk), 1);
    EXPECT_EQ(talk.shown.size(), 1u);
    EXPECT_EQ(talk.refusedFields, std::vector<ControlId>{kIntTimeField});
    EXPECT_EQ(s.integration.IntTime, 0.5f);
    EXPECT_GT(s.table[kResultRows - 1].t, 0.45f);
}

}  // namespace
}  // namespace keldan
