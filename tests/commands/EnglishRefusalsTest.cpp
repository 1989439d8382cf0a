/*
 * Checks that an integration run with an impossible value is refused with exactly one warning,
 * worded in English. Each case either spoils a tuned study or types a bad text into the
 * integration dialog; the run then goes through a scripted conversation, whose recorded message is
 * compared in full. The text language is set outside the state, so the fixture switches it before
 * each case and puts Russian back afterwards.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "resources/StringTable.h"
#include "support/ScriptedConversation.h"
#include "support/StartupStudy.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;

// A refused run warns in English with the values named by their English symbols: a parameter's
// symbol inside a formula ("Jd + J'n", "Upc * Kc"), a name of its own, the step's formation.
struct EnglishRefusal {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    void (*configure)(DriveState&);
    std::vector<std::pair<ControlId, std::string>> typed;  // into the integration dialog
    std::string warning;
};

class EnglishRefusedRun : public ::testing::TestWithParam<EnglishRefusal> {
  protected:
    void SetUp() override { SetTextLanguage(TextLanguage::English); }
    // Runs even when an assertion stops the test early, so English does not leak into later tests.
    void TearDown() override { SetTextLanguage(TextLanguage::Russian); }
};

TEST_P(EnglishRefusedRun, NamesTheValueInEnglish) {
    const EnglishRefusal& c = GetParam();
    DriveState s = testing::TunedStartupStudy();
    ShellWorkingState working;
    c.configure(s);
    ScriptedConversation talk;
    // Cases with nothing typed leave the dialog's texts as built. A typed id must belong to the
    // form, as the field is dereferenced unchecked.
    talk.then([&c](Form& form) {
        for (const auto& [id, text] : c.typed) form.field(id)->text = text;
        return true;
    });
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
    // Stops here on a wrong count, since the next lines read the first message.
    ASSERT_EQ(talk.messages.size(), 1u);
    EXPECT_EQ(talk.messages[0].caption, "Attention");
    // The closing sentence is common to all cases, so each warning holds only its own first line
    // with the line break.
    EXPECT_EQ(talk.messages[0].text, c.warning + "The integration is not possible.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnglishRefusedRun,
    ::testing::Values(
        EnglishRefusal{"ZeroInertia",
                       [](DriveState& s) { s.params.J = 0; },
                       {},
                       "The value Jd + J'n is zero or not a number.\r\n"},
        EnglishRefusal{"SpeedReferenceOverflows",
                       [](DriveState& s) {
                           // Both factors fit a float, but their product 1e40 exceeds its maximum
                           // of about 3.4e38. The derived values must be updated afterwards for
                           // the overflow to reach them.
                           s.params.Upc = 1e30f;
                           s.params.Kc = 1e10f;
                           UpdateDerivedQuantities(s.params);
                       },
                       {},
                       "The value Upc * Kc is not a finite number.\r\n"},
        EnglishRefusal{"StepFromTy",
                       [](DriveState&) {},
                       {{kIntParamField, "1e-45"}},
                       "The integration step (Ty / integration parameter) is not a positive "
                       "number.\r\n"},
        EnglishRefusal{"NegativeTime",
                       [](DriveState&) {},
                       {{kIntTimeField, "-1"}},
                       "The integration time -1.0000000 s is not a positive number.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
