/*
 * Checks the integration dialog at three levels: the form built from the drive's settings, the
 * form's texts written back into them, and the whole command driven by scripted answers. The
 * method is kept apart from the other settings, in the shell's working Choice, which other two-way
 * dialogs write too, so two of the tests start from a stale 1. The last test follows that choice
 * through a tuning and two runs and proves by the result table which scheme was used.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;

TEST(IntegrationForm, ShowsTheSettingsAndAlwaysOpensOnTheTrapezoidMethod) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    working.Choice = 1;  // left by the previous run, or by another two-way dialog
    ScriptedConversation talk;
    talk.cancel();
    // One state serves as three arguments of the command. Cancel returns 0, yet Choice has gone
    // from 1 to 0, so the reset comes before the answer and does not depend on OK.
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
    EXPECT_EQ(working.Choice, 0);
    ASSERT_EQ(talk.shown.size(), 1u);
    const Form& f = talk.shown[0];
    EXPECT_EQ(f.id.value, 1116);
    EXPECT_EQ(f.caption, "Интегрирование");
    ASSERT_EQ(f.fields.size(), 2u);
    EXPECT_EQ(f.fields[0].id.value, 101);
    EXPECT_EQ(f.fields[0].label, "Время интегрирования, с");
    EXPECT_EQ(f.fields[0].text, "0.0500000");
    EXPECT_TRUE(f.fields[0].enabled);
    EXPECT_EQ(f.fields[1].id.value, 102);
    EXPECT_EQ(f.fields[1].label, "Параметр интегрирования");
    EXPECT_EQ(f.fields[1].text, "3.0000000");
    EXPECT_TRUE(f.fields[1].enabled);
    ASSERT_TRUE(f.choice.has_value());
    EXPECT_EQ(f.choice->heading, "Метод интегрирования");
    EXPECT_EQ(f.choice->firstId.value, 103);
    EXPECT_EQ(f.choice->first, "Метод трапеций");
    EXPECT_EQ(f.choice->secondId.value, 104);
    EXPECT_EQ(f.choice->second, "Метод Рунге-Кутта 4-го порядка");
    EXPECT_EQ(f.choice->selected, 0);
}

// The form shows the state's choice and changes nothing; the command resets the choice.
TEST(IntegrationForm, BuildingTheFormLeavesTheChoiceAlone) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    working.Choice = 1;
    const Form f = MakeIntegrationForm(s.integration, working.Choice);
    EXPECT_EQ(working.Choice, 1);
    EXPECT_EQ(f.choice->selected, 1);
}

TEST(IntegrationForm, FieldsShowSevenDecimals) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    // 1.25 and 12 are exact in binary, so the seven decimals expected below carry no rounding
    // digits.
    s.integration.IntTime = 1.25f;
    s.integration.IntParam = 12.0f;
    const Form f = MakeIntegrationForm(s.integration, working.Choice);
    EXPECT_EQ(f.field(kIntTimeField)->text, "1.2500000");
    EXPECT_EQ(f.field(kIntParamField)->text, "12.0000000");
}

// One edit of the form and what must be stored after it. A field whose text is not a number
// expects the start-up value, 0.05 or 3.
struct ApplyCase {
    const char* name;
    const char* timeText;
    const char* paramText;
    int selected;
    float IntTime, IntParam;
    std::int16_t Choice;
};

class IntegrationFormOk : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(IntegrationFormOk, StoresTimeParameterAndMethod) {
    const ApplyCase& c = GetParam();
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    Form f = MakeIntegrationForm(s.integration, working.Choice);
    f.field(kIntTimeField)->text = c.timeText;
    f.field(kIntParamField)->text = c.paramText;
    f.choice->selected = c.selected;
    // Applied with no conversation in between, so texts the dialog would refuse get here too. The
    // method is stored even when neither text is a number.
    ApplyIntegrationForm(f, s.integration, working.Choice);
    // Compared exactly: the text has to round to the same float as the literal in the case.
    EXPECT_EQ(s.integration.IntTime, c.IntTime);
    EXPECT_EQ(s.integration.IntParam, c.IntParam);
    EXPECT_EQ(working.Choice, c.Choice);
}

// In LongText the number has 16 characters; its first 14, 0.000000000000, would read as 0 instead
// of 1.2e-13.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegrationFormOk,
    ::testing::Values(ApplyCase{"AsShown", "0.0500000", "3.0000000", 0, 0.05f, 3.0f, 0},
                      ApplyCase{"RungeKutta", "0.1", "6", 1, 0.1f, 6.0f, 1},
                      // a decimal comma, blanks around: 0,5 s is half a second, not 0
                      ApplyCase{"DecimalComma", " 0,5 ", "4,0", 0, 0.5f, 4.0f, 0},
                      // a text that is not one number (which the conversations refuse before
                      // OK stores anything) keeps the stored value
                      ApplyCase{"NotANumber", "0.2 s", "", 1, 0.05f, 3.0f, 1},
                      // read in full, not cut at 14 characters
                      ApplyCase{"LongText", "0.00000000000012", "3", 0, 1.2e-13f, 3.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunIntegration, TheDialogForgetsTheMethodOfThePreviousRun) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    ScriptedConversation tuning;
    tuning.yes();
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, tuning), 1);

    ScriptedConversation talk;
    // Both answers are queued on one conversation and taken in order by the two runs below.
    talk.okChoice(1).ok();  // Runge-Kutta, then OK as the dialog opens
    ASSERT_EQ(RunIntegration(s, s, s, working.Choice, talk), 1);
    // Copied now, because the next run overwrites s.table.
    const ResultTable rungeKutta = s.table;
    ASSERT_EQ(RunIntegration(s, s, s, working.Choice, talk), 1);
    ASSERT_EQ(talk.shown.size(), 2u);
    EXPECT_EQ(talk.shown[1].choice->selected, 0);
    EXPECT_EQ(working.Choice, 0);

    StepPlan plan;
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, plan), PlanRefusal::None);
    // Zeroed, because memcmp also compares the columns this configuration does not write, and
    // those must equal what the start-up state's table held.
    ResultTable trapezoid{};
    IntegrateRows(s, IntegrationMethod::Trapezoid, plan, trapezoid, nullptr);
    EXPECT_EQ(std::memcmp(&s.table, &trapezoid, sizeof trapezoid), 0);
    EXPECT_NE(std::memcmp(&s.table, &rungeKutta, sizeof rungeKutta), 0);
}

}  // namespace
}  // namespace keldan
