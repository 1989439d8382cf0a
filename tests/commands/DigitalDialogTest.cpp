/*
 * Checks the digital controller and encoder part of the realism form: how it opens on s.realism,
 * what OK stores there, and which values are refused with a warning. The last test moves on to the
 * integration command, which refuses a sampling period longer than the integration time. Replies
 * are queued in ScriptedConversation before a command runs, and the warnings it recorded are read
 * afterwards by kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/RealismDialog.h"
#include "core/RealismLabels.h"
#include "resources/StringTable.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;

// The digital controller's and the encoder's fields and choices open on the stored options.
TEST(DigitalDialog, OpensOnTheStoredPeriodEncoderAndChoices) {
    DriveState s = MakeStartupState();
    s.realism.Ts = 2e-4f;
    s.realism.N = 4096;
    s.realism.seed = 9;
    s.realism.rule = DiscretisationRule::Forward;
    const Form f = MakeRealismForm(s);
    // The lookup gives a pointer, so each field is asserted to exist before it is dereferenced.
    const FormField* Ts = f.field(realism::Ts.id);
    ASSERT_NE(Ts, nullptr);
    EXPECT_EQ(Ts->label, "Ts =");
    EXPECT_EQ(Ts->unit, "с");
    EXPECT_EQ(Ts->text, "0.0002000");
    ASSERT_NE(f.field(realism::N.id), nullptr);
    EXPECT_EQ(f.field(realism::N.id)->text, "4096.0000000");
    ASSERT_NE(f.field(realism::kSeedField), nullptr);
    // The seed is a whole number but goes through the same seven-decimal format as the physical
    // quantities.
    EXPECT_EQ(f.field(realism::kSeedField)->text, "9.0000000");
    EXPECT_EQ(f.field(realism::kSeedField)->unit, "");
    ASSERT_EQ(f.moreChoices.size(), 2u);
    EXPECT_EQ(f.moreChoices[0].heading, "Дискретизация регуляторов");
    EXPECT_EQ(f.moreChoices[0].selected, 1);  // forward
    EXPECT_EQ(f.moreChoices[1].heading, "Запаздывание вычисления");
    // Index 0 means no computation delay; the next test selects index 1 and gets computationDelay
    // set.
    EXPECT_EQ(f.moreChoices[1].selected, 0);
}

// OK stores every field and both choices.
TEST(DigitalDialog, OkStoresThePeriodTheEncoderAndTheChoices) {
    DriveState s = MakeStartupState();
    ScriptedConversation talk;
    talk.then([](Form& f) {
        // Typed with a decimal comma, which must be read just like a point: the stored value has
        // to equal 1e-4f exactly.
        f.field(realism::Ts.id)->text = "0,0001";
        f.field(realism::N.id)->text = "2048";
        f.field(realism::noise.id)->text = "0.001";
        // The upper end of the allowed seed range, itself included. It is 2^24, beyond which a
        // float can no longer hold every whole number.
        f.field(realism::kSeedField)->text = "16777216";
        f.moreChoices[0].selected = 1;
        f.moreChoices[1].selected = 1;
        return true;
    });
    ASSERT_EQ(RunRealismCommand(s, talk), 1);
    EXPECT_EQ(s.realism.Ts, 1e-4f);
    EXPECT_EQ(s.realism.N, 2048.0f);
    EXPECT_EQ(s.realism.noise, 0.001f);
    EXPECT_EQ(s.realism.seed, 16777216u);
    EXPECT_EQ(s.realism.rule, DiscretisationRule::Forward);
    EXPECT_TRUE(s.realism.computationDelay);
    EXPECT_TRUE(talk.of(ScriptedConversation::Kind::Warn).empty());
}

// What cannot be a digital controller or an encoder is refused by name with its value, and
// nothing of the dialog is stored.
TEST(DigitalDialog, RefusesWhatNoControllerOrEncoderIs) {
    // The four entries as the user types them, then the whole warning expected for them.
    struct Case {
        const char* Ts;
        const char* N;
        const char* noise;
        const char* seed;
        const char* text;
    };
    // Each row has a single reason for refusal. For example, -4 is a whole number, so only its
    // sign is wrong, while 100.5 is positive but not whole. The last two rows hold values
    // acceptable one by one that clash together: an encoder with Ts = 0, and noise with N = 0.
    const Case cases[] = {
        {"-0.001", "0", "0", "1", "Величина Ts не может быть отрицательной:\r\nTs = -0.0010000"},
        {"0.001", "-4", "0", "1", "Величина N не может быть отрицательной:\r\nN = -4.0000000"},
        {"0.001", "100", "-1", "1",
         "Величина СКО шума не может быть отрицательной:\r\nСКО шума = -1.0000000"},
        {"0.001", "100.5", "0", "1",
         "Число меток энкодера N должно быть целым:\r\nN = 100.5000000"},
        {"0.001", "100", "0", "2.5",
         "Затравка шума должна быть целым числом от 0 до 16777216:\r\nЗатравка = 2.5000000"},
        {"0.001", "100", "0", "-1",
         "Затравка шума должна быть целым числом от 0 до 16777216:\r\nЗатравка = -1.0000000"},
        {"0.001", "100", "0", "20000000",
         "Затравка шума должна быть целым числом от 0 до 16777216:\r\n"
         "Затравка = 20000000.0000000"},
        {"0.0000005", "0", "0", "1",
         "Период дискретизации Ts = 0.0000005 с меньше наименьшего допустимого 0.0000010 с"},
        {"0", "1000", "0", "1",
         "Энкодер (N = 1000.0000000) работает только с цифровым регулятором: задайте период "
         "дискретизации Ts больше 0"},
        {"0.001", "0", "0.01", "1",
         "Шум измерения (СКО шума = 0.0100000) задан без энкодера: задайте N больше 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh state for each row, so that nothing from an earlier row can affect the
        // comparison below.
        DriveState s = MakeStartupState();
        ScriptedConversation talk;
        // Ud is filled in as well, with a value that draws no warning, so storing the good entries
        // before finding the bad one would show up.
        talk.ok({{realism::Ud.id, "440"},
                 {realism::Ts.id, c.Ts},
                 {realism::N.id, c.N},
                 {realism::noise.id, c.noise},
                 {realism::kSeedField, c.seed}});
        EXPECT_EQ(RunRealismCommand(s, talk), 0);
        // Relies on the startup state holding default options; comparing the whole structure
        // covers every option at once.
        EXPECT_EQ(s.realism, RealismOptions{});
        const auto warnings = talk.of(ScriptedConversation::Kind::Warn);
        // One refusal gives one warning, not a list of them.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].caption, LoadString(str::Attention));
        EXPECT_EQ(warnings[0].text, c.text);
    }
}

// A period longer than the span has no second sample: the run is refused before it starts,
// naming both, and the table keeps the earlier run.
TEST(DigitalDialog, APeriodBeyondTheSpanRefusesTheRun) {
    DriveState s = MakeStartupState();
    // Set directly in the state, because the conflict only arises with the time typed into the
    // other dialog: 0.06 s against 0.05 s.
    s.realism.Ts = 0.06f;
    ScriptedConversation talk;
    talk.ok({{kIntTimeField, "0.05"}});
    std::int16_t choice = 0;
    EXPECT_EQ(RunIntegration(s, s, s, choice, talk), 0);
    const auto warnings = talk.of(ScriptedConversation::Kind::Warn);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The message
    // continues after the prefix, and the next check looks for the general refusal text anywhere
    // in it.
    EXPECT_EQ(warnings[0].text.rfind("Период дискретизации Ts = 0.0600000 с больше времени "
                                     "интегрирования 0.0500000 с",
                                     0),
              0u)
        << warnings[0].text;
    EXPECT_NE(warnings[0].text.find(LoadString(str::IntegrationImpossible)), std::string::npos);
    // The last row still has the startup time of zero, so no run has filled the table to its end.
    EXPECT_EQ(s.table[kResultRows - 1].t, 0.0f);
}

}  // namespace
}  // namespace keldan
