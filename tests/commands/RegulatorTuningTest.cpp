/*
 * Runs TuneRegulators on startup data with scripted answers and checks the settings it stores, the
 * messages it shows and the data it refuses. Configured prepares the drive and its choice of
 * regulators; a ScriptedConversation supplies the answers in the order of the questions, first yes
 * or no, then the band where the current regulator is a relay. A result of 1 means the design was
 * stored, 0 that it was declined, cancelled or refused. The refusal tables share DegenerateCase
 * and ExpectRefusedTuning, which compares regulators, gains and design with a copy taken before
 * the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "commands/RegulatorTuning.h"
#include "commands/RelayDialog.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/NumberText.h"
#include "support/Bits.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

using testing::BitsOf;
using testing::ScriptedConversation;
using Kind = ScriptedConversation::Kind;

// Compares a float with a published figure to the digits the figure shows.
::testing::AssertionResult ShowsAs(float actual, const std::string& printed) {
    // A printed 0 has no significant digits to count, and it stands for a setting that must be
    // exactly zero: a tiny value such as 1e-9 fails here.
    if (printed == "0")
        return actual == 0.0f ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure() << actual << " is not 0";
    // Counts significant digits: the sign and the point are skipped, and so are zeros before the
    // first other digit. "0.04395104" gives 7 and "0.0173" gives 3, while the inner zeros of
    // "0.9953004" count, giving 7.
    int digits = 0;
    bool leading = true;
    for (char c : printed) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    // Formatting with that many digits rounds the value just as the figure was rounded, so the
    // texts can be compared whole. %g drops trailing zeros after the point, so a figure in the
    // tables must be written without them: "0.50" would never match.
    const std::string got = FormatC("%.*g", digits, static_cast<double>(actual));
    if (got == printed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << got << " (" << FormatC("%.9g", actual) << ") instead of " << printed;
}

// Startup parameters with the given regulators. The setup defaults go in first, because the four
// choices must replace whatever the defaults put in those fields.
DriveState Configured(std::int16_t curLoop, std::int16_t curReg, std::int16_t speedReg,
                      std::int16_t speedTune) {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    s.config.CurLoopOn = curLoop;
    s.config.CurRegKind = curReg;
    s.config.SpeedRegKind = speedReg;
    s.config.SpeedTuneKind = speedTune;
    return s;
}

// One row of the settings table. In the names, A has no current loop, B a P current regulator (1),
// C a PI one (0) and D a relay (2). For the speed regulator 1 is P, which gives Tc = 0, and 0 is
// PI. The expected settings are texts, since the number of digits written decides how closely
// ShowsAs compares.
struct TuningCase {
    const char* name;
    std::int16_t curLoop, curReg, speedReg, speedTune;
    // "-" marks a field the case leaves as an earlier tuning left it.
    const char *Kpt, *Tt, *Kpc, *Tc, *Wcs;
};

class TenTuningCases : public ::testing::TestWithParam<TuningCase> {};

// Seeds the current regulator with values that no row expects, tunes, then checks each setting
// either against its figure or against the seed.
TEST_P(TenTuningCases, GiveThePublishedSettings) {
    const TuningCase& c = GetParam();
    DriveState s = Configured(c.curLoop, c.curReg, c.speedReg, c.speedTune);
    ShellWorkingState working;
    // Values of an earlier tuning that cases A and D must keep.
    s.regs.Kpt = 11.0f;
    // Tt and InvTt are seeded as a matching pair, 0.5 and 1/0.5 = 2, so an earlier tuning is
    // imitated consistently.
    s.regs.Tt = 0.5f;
    s.regs.InvTt = 2.0f;
    s.gains.CurLoopGain = 3.0f;
    s.gains.CurLoopGainTm = 4.0f;

    ScriptedConversation talk;
    talk.yes();
    // A relay regulator makes the tuning ask for the band, so the script needs a second answer.
    // Without a current loop that question does not come, and an extra answer would be left over
    // in the script.
    if (c.curLoop == 1 && c.curReg == kRelay) talk.ok();  // the band stays 628
    // One DriveState is passed twice because the tuning takes the description and the tuning
    // values as separate references, and the record serves as both.
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(talk.unscripted, 0);

    // A setting to be left alone is compared bit by bit with its seed, since even a recalculation
    // to a nearly equal value would be wrong. The other settings are compared by printed digits
    // only.
    auto check = [](float actual, const char* expected, float earlier, const char* what) {
        if (std::string(expected) == "-") {
            EXPECT_EQ(BitsOf(actual), BitsOf(earlier)) << what << " must be left alone";
        } else {
            EXPECT_TRUE(ShowsAs(actual, expected)) << what;
        }
    };
    check(s.regs.Kpt, c.Kpt, 11.0f, "Kpt");
    check(s.regs.Tt, c.Tt, 0.5f, "Tt");
    // No row has "-" for the last three settings, so the earlier value passed for them is never
    // used.
    check(s.regs.Kpc, c.Kpc, 0, "Kpc");
    check(s.regs.Tc, c.Tc, 0, "Tc");
    check(s.design.Wcs, c.Wcs, 0, "Wcs");
    // Kpt and Tt are marked "-" together, in the A and D rows. There the reciprocal of Tt and both
    // current loop gains must survive as well, or they would no longer belong to the kept Kpt and
    // Tt.
    if (std::string(c.Kpt) == "-") {
        EXPECT_EQ(s.regs.InvTt, 2.0f);
        EXPECT_EQ(s.gains.CurLoopGain, 3.0f);
        EXPECT_EQ(s.gains.CurLoopGainTm, 4.0f);
    }
    // Each integral coefficient goes with its time constant.
    EXPECT_EQ(s.regs.InvTc, s.regs.Tc == 0 ? 0.0f : static_cast<float>(1.0 / s.regs.Tc));
    // A P regulator has no integral part: its time constant is 0 and the coefficient must be 0
    // too, not the infinity that 1/0 would give. This is the case in the B rows for Tt, and in the
    // rows with a P speed regulator for Tc above.
    if (std::string(c.Tt) != "-") {
        EXPECT_EQ(s.regs.InvTt, s.regs.Tt == 0 ? 0.0f : static_cast<float>(1.0 / s.regs.Tt));
    }
}

// The rows can be checked against each other. A2 takes Tm, 0.04395104, as its Tc. The rows of one
// letter share Kpt and Tt, because the speed regulator does not affect the current one. B2 and B3
// differ only in the tuning rule, which changes Tc but not Kpc. In the D rows the relay band of
// 628 becomes Wcs, and the Tc of D2 equals 2/628 = 0.003184713.
INSTANTIATE_TEST_SUITE_P(
    StartupData, TenTuningCases,
    ::testing::Values(
        TuningCase{"A1", 0, 0, 1, 1, "-", "-", "0.2632374", "0", "28.50568"},
        TuningCase{"A2", 0, 0, 0, 1, "-", "-", "1.236767", "0.04395104", "28.24859"},
        TuningCase{"B1", 1, 1, 1, 1, "7.485164", "0", "84.60072", "0", "639.708"},
        TuningCase{"B2", 1, 1, 0, 0, "7.485164", "0", "84.69975", "0.003127684", "639.708"},
        TuningCase{"B3", 1, 1, 0, 1, "7.485164", "0", "84.69975", "0.9953004", "639.708"},
        TuningCase{"C1", 1, 0, 1, 1, "7.481164", "0.0173", "79.09666", "0", "636.3763"},
        TuningCase{"C2", 1, 0, 0, 1, "7.481164", "0.0173", "80.53639", "0.0032", "636.3763"},
        TuningCase{"C3", 1, 0, 0, 0, "7.481164", "0.0173", "80.53639", "0.0032", "636.3763"},
        TuningCase{"D1", 1, 2, 1, 1, "-", "-", "79.47633", "0", "628"},
        TuningCase{"D2", 1, 2, 0, 1, "-", "-", "79.47633", "0.003184713", "628"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same choices as row C2, checked for the values that the table leaves out.
TEST(TuneRegulators, StartupStudyGivesItsLoopGainsAndRigidLoadWn) {
    DriveState s = Configured(1, kPI, kPI, 1);
    ShellWorkingState working;
    ScriptedConversation talk;
    talk.yes();
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_EQ(s.gains.CurLoopGain, 1250.0f);
    // This is the reciprocal of the Tc = 0.0032 listed for C2: 1/0.0032 = 312.5.
    EXPECT_EQ(s.regs.InvTc, 312.5f);
    // Compared by bits, so the rigid load must give exactly this float. The test that cancels the
    // relay dialog expects the same pattern.
    EXPECT_EQ(BitsOf(s.design.Wn), 0x7E967699u);
}

TEST(TuneRegulators, ElasticLoadGivesItsNaturalFrequency) {
    DriveState s = Configured(1, kPI, kPI, 1);
    ShellWorkingState working;
    // Set after Configured, which would otherwise put the setup default back. Only this switch
    // differs from the startup study above, so the change in Wn comes from the load alone.
    s.config.ElasticLoadOn = 1;
    ScriptedConversation talk;
    talk.yes();
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_TRUE(ShowsAs(s.design.Wn, "102.887"));
}

// The message boxes of one tuning, caption and text, in order.
struct Box {
    Kind kind;
    std::string caption;
    std::string text;
};

// Compares the whole conversation, so a missing, extra or reordered box fails. The texts are
// compared byte by byte: Cyrillic and Latin letters that look alike are different here, and the
// line breaks must be \r\n.
void ExpectBoxes(const ScriptedConversation& talk, const std::vector<Box>& boxes) {
    // Stops on a different count, because the loop below indexes both lists by the same number.
    // The return leaves only this helper; the calling test goes on.
    ASSERT_EQ(talk.messages.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(talk.messages[i].kind, boxes[i].kind) << "box " << i;
        EXPECT_EQ(talk.messages[i].caption, boxes[i].caption) << "box " << i;
        EXPECT_EQ(talk.messages[i].text, boxes[i].text) << "box " << i;
    }
}

// Jp and Tm depend on the drive's parameters and not on the chosen regulators, so the message
// tests, which leave the parameters at their startup values, share this text.
const std::string kInertia =
    "Приведенный момент инерции Jp = 0.0601000 кг*м^2\r\n"
    "Электромеханическая постоянная времени Tm = 0.0439510 c";
// The closing message of a successful tuning. A cancelled run ends before it, and a refused one
// ends with a warning instead.
const std::string kFinal = "Теперь вы можете подстроить регуляторы или проинтегрировать систему.";

TEST(TuneRegulators, MessagesOfTheStartupStudy) {
    DriveState s = Configured(1, kPI, kPI, 1);
    ShellWorkingState working;
    ScriptedConversation talk;
    talk.yes();
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    // The order is fixed: the question, the inertia, the settings, then the closing message. The
    // settings are printed with seven decimals, so Tt reads 0.0173000.
    ExpectBoxes(talk, {
                          {Kind::Ask, "Внимание", "Рассчитывать настройку ?"},
                          {Kind::Tell, "Информация", kInertia},
                          {Kind::Tell, "Информация",
                           "ПИ-регулятор тока (РТ).\r\n"
                           "Коэффициент усиления РТ Kрт = 7.4811645.\r\n"
                           "Постоянная времени РТ Tт = 0.0173000 с.\r\n"
                           "ПИ-регулятор скорости (РС).\r\n"
                           "Коэффициент усиления РС Kpc = 80.5363922.\r\n"
                           "Постоянная времени РС Tc = 0.0032000 с.\r\n"},
                          {Kind::Tell, "Информация", kFinal},
                      });
}

TEST(TuneRegulators, MessagesWithoutCurrentLoopWithPAndWithRelayRegulators) {
    struct Variant {
        std::int16_t curLoop, curReg, speedReg;
        std::string result;
    };
    // The texts with a current loop end in a line break and those without one do not, so the
    // endings have to be kept as written. The numbers are those of rows A2, A1, B1 and D2 of the
    // settings table, with seven decimals.
    const Variant variants[] = {
        {0, kPI, kPI,
         "Нет контура тока.\r\n"
         "ПИ-регулятор скорости (РС).\r\n"
         "Коэффициент усиления РС Kpc = 1.2367672.\r\n"
         "Постоянная времени РС Tc = 0.0439510 с."},
        {0, kPI, kP,
         "Нет контура тока.\r\n"
         "П-регулятор скорости (РС).\r\n"
         "Коэффициент усиления РС Kpc = 0.2632374."},
        {1, kP, kP,
         "П-регулятор тока (РТ).\r\n"
         "Коэффициент усиления РТ Kрт = 7.4851642.\r\n"
         "П-регулятор скорости (РС).\r\n"
         "Коэффициент усиления РС Kpc = 84.6007233.\r\n"},
        {1, kRelay, kPI,
         "Релейный регулятор тока.\r\n"
         "Нет смысла говорить о коэффициенте\r\n"
         "усиления и постоянной времени PT.\r\n"
         "ПИ-регулятор скорости (РС).\r\n"
         "Коэффициент усиления РС Kpc = 79.4763260.\r\n"
         "Постоянная времени РС Tc = 0.0031847 с.\r\n"},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.result);
        DriveState s = Configured(v.curLoop, v.curReg, v.speedReg, 1);
        ShellWorkingState working;
        ScriptedConversation talk;
        talk.yes();
        // The relay dialog takes this answer but adds no message box: the expected list stays at
        // four boxes for every variant, and the dialog is recorded under shown instead.
        if (v.curReg == kRelay) talk.ok();
        ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
        ExpectBoxes(talk, {
                              {Kind::Ask, "Внимание", "Рассчитывать настройку ?"},
                              {Kind::Tell, "Информация", kInertia},
                              {Kind::Tell, "Информация", v.result},
                              {Kind::Tell, "Информация", kFinal},
                          });
    }
}

TEST(TuneRegulators, RelayDialogShowsAndStoresTheBand) {
    DriveState s = Configured(1, kRelay, kP, 1);
    ShellWorkingState working;
    ScriptedConversation talk;
    // The spaces round the number are ignored and the comma is read as the decimal sign, so the
    // band becomes 500.5, a value that a float holds exactly.
    talk.yes().ok({{kRelayBandField, "  500,5 "}});
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    ASSERT_EQ(talk.shown.size(), 1u);
    const Form& relay = talk.shown[0];
    EXPECT_EQ(relay.id, kRelayDialog);
    EXPECT_EQ(relay.caption, "Релейный регулятор тока");
    ASSERT_EQ(relay.fields.size(), 1u);
    EXPECT_EQ(relay.fields[0].label, "Величина полосы пропускания");
    // The dialog opens on the band already stored in the design, which is why a plain OK in the
    // other tests keeps 628.
    EXPECT_EQ(relay.fields[0].text, "628.0000000");
    EXPECT_EQ(s.design.Wcs, 500.5f);
    EXPECT_EQ(s.gains.SpeedLoopGain, 500.5f);  // the band is the speed loop's crossover
}

TEST(TuneRegulators, NoAtTheQuestionChangesNothing) {
    DriveState s = Configured(1, kPI, kPI, 1);
    ShellWorkingState working;
    // With the elastic load on, a tuning that went ahead despite the answer would store the load's
    // natural frequency, which the comparison of Wn below would catch.
    s.config.ElasticLoadOn = 1;
    const DriveState before = s;
    ScriptedConversation talk;
    talk.no();
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 0);
    // The one message is the question itself.
    EXPECT_EQ(talk.messages.size(), 1u);
    EXPECT_EQ(BitsOf(s.design.Wn), BitsOf(before.design.Wn));
    // The whole structures are compared as bytes, so a member added to them later is covered
    // without a new check.
    EXPECT_EQ(std::memcmp(&s.regs, &before.regs, sizeof s.regs), 0);
    EXPECT_EQ(std::memcmp(&s.gains, &before.gains, sizeof s.gains), 0);
    EXPECT_EQ(s.design.Wcs, before.design.Wcs);
}

// Wn is the exception to the rule that a result of 0 changes nothing: after a cancelled relay
// dialog it holds the rigid load value, while the band, the regulators and the gains keep theirs.
// A refused band is different, since ExpectRefusedTuning requires the whole design to be
// unchanged, Wn included.
TEST(TuneRegulators, CancelInTheRelayDialogChangesOnlyWn) {
    DriveState s = Configured(1, kRelay, kPI, 1);
    ShellWorkingState working;
    // A recognisable earlier gain, so that clearing the speed regulator before the dialog would
    // show in the byte comparison.
    s.regs.Kpc = 5.0f;
    const DriveState before = s;
    ScriptedConversation talk;
    talk.yes().cancel();
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 0);
    EXPECT_EQ(BitsOf(s.design.Wn), 0x7E967699u);
    EXPECT_EQ(std::memcmp(&s.regs, &before.regs, sizeof s.regs), 0);
    EXPECT_EQ(std::memcmp(&s.gains, &before.gains, sizeof s.gains), 0);
    EXPECT_EQ(s.design.Wcs, before.design.Wcs);
    EXPECT_EQ(talk.messages.size(), 2u);  // the question and the inertia message only
}

// Data the tuning would divide by zero with: refused, named, nothing stored.
struct DegenerateCase {
    // A case starts from a sound configuration and damages it in one respect. The field what
    // becomes part of the test's name, so it must be unique within its table and contain only
    // letters, digits and underscores.
    const char* what;
    std::int16_t curLoop, curReg, speedReg, speedTune, elastic;
    // A plain function pointer, so the lambdas in the tables cannot capture anything; they use
    // only constants and the drive they are given.
    void (*spoil)(DriveState&);
    // With nullptr no answer is queued for the relay dialog. A relay case therefore needs a text
    // here, even when it is another value that is at fault.
    const char* relayBand;  // answer to the relay dialog, or nullptr
    // Only the part that names the value: the closing line of the warning is the same for all
    // cases and is added in ExpectRefusedTuning.
    const char* warning;
};

class DegenerateTuning : public ::testing::TestWithParam<DegenerateCase> {};

// The tuning's refusal: one warning, the last message, and nothing of the design stored.
void ExpectRefusedTuning(const DegenerateCase& c, ScriptedConversation& talk) {
    DriveState s = Configured(c.curLoop, c.curReg, c.speedReg, c.speedTune);
    ShellWorkingState working;
    s.config.ElasticLoadOn = c.elastic;
    // The damage is done before the copy below is taken, so the copy differs from the startup data
    // only by the case itself, and any further difference comes from the tuning.
    c.spoil(s);
    const DriveState before = s;
    talk.yes();
    if (c.relayBand) talk.ok({{kRelayBandField, c.relayBand}});
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 0);
    const auto warnings = talk.of(Kind::Warn);
    // Also protects the two lines below, which read the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].caption, "Внимание");
    EXPECT_EQ(warnings[0].text, std::string(c.warning) + "Расчет настройки невозможен.");
    EXPECT_EQ(talk.messages.back().kind, Kind::Warn);  // nothing is reported after it
    // Nor before it: no message shows the undefined value (Km = 0 made Tm infinite).
    for (const auto& m : talk.messages) {
        EXPECT_EQ(m.text.find("inf"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("nan"), std::string::npos) << m.text;
    }
    // Bytes are compared because one case stores a NaN as the band: a NaN is not equal to itself,
    // so == would report a change where there was none.
    EXPECT_EQ(std::memcmp(&s.regs, &before.regs, sizeof s.regs), 0);
    EXPECT_EQ(std::memcmp(&s.gains, &before.gains, sizeof s.gains), 0);
    EXPECT_EQ(std::memcmp(&s.design, &before.design, sizeof s.design), 0);
}

TEST_P(DegenerateTuning, IsRefusedWithAWarningAndChangesNothing) {
    ScriptedConversation talk;
    ExpectRefusedTuning(GetParam(), talk);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Zero and NaN share one wording, an infinity has its own. Some cases set a parameter without
// updating the derived ones, as in RaZeroMakesKptZero: Tm then keeps its sound startup value, and
// the refusal must come from the parameter itself. TmZeroInA1 does the opposite, spoiling Tm while
// its constituents stay good.
INSTANTIATE_TEST_SUITE_P(
    Cases, DegenerateTuning,
    ::testing::Values(
        DegenerateCase{"MskOneInC3", 1, kPI, kPI, 0, 0, [](DriveState& s) { s.params.Msk = 1; },
                       nullptr, "Величина Mск - 1 равна нулю или не является числом.\r\n"},
        DegenerateCase{"MskOneInB2", 1, kP, kPI, 0, 0, [](DriveState& s) { s.params.Msk = 1; },
                       nullptr, "Величина Mск - 1 равна нулю или не является числом.\r\n"},
        DegenerateCase{"MskOneInD2", 1, kRelay, kPI, 1, 0,
                       [](DriveState& s) { s.params.Msk = 1; }, "628",
                       "Величина Mск - 1 равна нулю или не является числом.\r\n"},
        DegenerateCase{"RelayBandZero", 1, kRelay, kP, 1, 0, [](DriveState&) {}, "0",
                       "Величина полосы пропускания равна нулю или не является числом.\r\n"},
        // OK on the band as it is shown keeps the one stored.
        DegenerateCase{"RelayBandNaN", 1, kRelay, kPI, 1, 0,
                       [](DriveState& s) { s.design.Wcs = kNaN; }, "    nan",
                       "Величина полосы пропускания равна нулю или не является числом.\r\n"},
        DegenerateCase{"RelayBandInfinite", 1, kRelay, kP, 1, 0,
                       [](DriveState& s) { s.design.Wcs = kInf; }, "    inf",
                       "Величина полосы пропускания не является конечным числом.\r\n"},
        DegenerateCase{"TyZeroInC2", 1, kPI, kPI, 1, 0, [](DriveState& s) { s.params.Ty = 0; },
                       nullptr, "Величина Ty равна нулю или не является числом.\r\n"},
        DegenerateCase{"TeZeroInB1", 1, kP, kP, 1, 0, [](DriveState& s) { s.params.Te = 0; },
                       nullptr, "Величина Тэ равна нулю или не является числом.\r\n"},
        DegenerateCase{"KtZeroInC1", 1, kPI, kP, 1, 0, [](DriveState& s) { s.params.Kt = 0; },
                       nullptr, "Величина Kт равна нулю или не является числом.\r\n"},
        DegenerateCase{"KyInfiniteInA2", 0, kPI, kPI, 1, 0,
                       [](DriveState& s) { s.params.Ky = kInf; }, nullptr,
                       "Величина Ky не является конечным числом.\r\n"},
        // The typed constituents of Tm = (Jd + Jn)*Ra/(Km*Kw) are named before Tm.
        DegenerateCase{"KmZeroInC1", 1, kPI, kP, 1, 0,
                       [](DriveState& s) {
                           s.params.Km = 0;
                           // The tuning reads the stored Tm and does not work it out again, so the
                           // derived quantities have to follow the changed parameter. With Km = 0
                           // the divisor Km*Kw is zero.
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Кm равна нулю или не является числом.\r\n"},
        DegenerateCase{"KwInfiniteInB3", 1, kP, kPI, 1, 0,
                       [](DriveState& s) {
                           // An infinite divisor makes Tm = 0, which is a finite number. A check
                           // of Tm alone would therefore blame Tm for being zero and hide the real
                           // cause.
                           s.params.Kw = kInf;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Kw не является конечным числом.\r\n"},
        DegenerateCase{"RaZeroInA2", 0, kPI, kPI, 1, 0,
                       [](DriveState& s) {
                           // Here Tm becomes 0 through its numerator, and again the warning has to
                           // name the typed value, Ra.
                           s.params.Ra = 0;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Rя равна нулю или не является числом.\r\n"},
        DegenerateCase{"JdInfiniteInA1", 0, kPI, kP, 1, 0,
                       [](DriveState& s) {
                           // A negative infinity is reported as not finite rather than as
                           // negative.
                           s.params.Jd = -kInf;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Jд не является конечным числом.\r\n"},
        DegenerateCase{"JnNaNInC3", 1, kPI, kPI, 0, 0,
                       [](DriveState& s) {
                           // The NaN passes through the sum Jd + Jn into Tm, but the load's
                           // inertia is the value to be named.
                           s.params.Jn = kNaN;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина J'н равна нулю или не является числом.\r\n"},
        DegenerateCase{"InertiaSumZeroInB1", 1, kP, kP, 1, 0,
                       [](DriveState& s) {
                           // Each inertia is finite and not zero, yet they cancel: 0.0461 - 0.0461
                           // = 0. Neither is wrong alone, so the warning names the sum.
                           s.params.Jd = 0.0461f;
                           s.params.Jn = -0.0461f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Jд + J'н равна нулю или не является числом.\r\n"},
        // Each constituent finite and not zero, their product beyond the float range.
        DegenerateCase{"TmOverflowsInA2", 0, kPI, kPI, 1, 0,
                       [](DriveState& s) {
                           // The sum 3e38 still fits below the float limit of about 3.4e38, but
                           // multiplied by 1e10 it is far beyond it, so Tm is the first value that
                           // fails. Jn = 0 is accepted here because the load is rigid; with an
                           // elastic load it is refused.
                           s.params.Jd = 3e38f;
                           s.params.Jn = 0;
                           s.params.Ra = 1e10f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Tm не является конечным числом.\r\n"},
        DegenerateCase{"KcZeroInA1", 0, kPI, kP, 1, 0, [](DriveState& s) { s.params.Kc = 0; },
                       nullptr, "Величина Kс равна нулю или не является числом.\r\n"},
        DegenerateCase{"TmZeroInA1", 0, kPI, kP, 1, 0, [](DriveState& s) { s.params.Tm = 0; },
                       nullptr, "Величина Tm равна нулю или не является числом.\r\n"},
        DegenerateCase{"TeTySumZeroInA2", 0, kPI, kPI, 1, 0,
                       [](DriveState& s) {
                           // Opposite lags of 0.001 cancel in Te + Ty. The sum is reported as
                           // zero, before the negative Ty would be named. Neither lag enters Tm,
                           // so nothing derived needs updating.
                           s.params.Te = 0.001f;
                           s.params.Ty = -0.001f;
                       },
                       nullptr, "Величина Тэ + Ty равна нулю или не является числом.\r\n"},
        DegenerateCase{"RaZeroMakesKptZero", 1, kPI, kPI, 1, 0,
                       [](DriveState& s) { s.params.Ra = 0; }, nullptr,
                       "Величина Rя равна нулю или не является числом.\r\n"},
        DegenerateCase{"KmZeroInD1", 1, kRelay, kP, 1, 0, [](DriveState& s) { s.params.Km = 0; },
                       "628", "Величина Кm равна нулю или не является числом.\r\n"},
        DegenerateCase{"JnZeroWithElasticLoad", 1, kPI, kPI, 1, 1,
                       [](DriveState& s) { s.params.Jn = 0; }, nullptr,
                       "Величина J'н равна нулю или не является числом.\r\n"},
        DegenerateCase{"MskNaNInC3", 1, kPI, kPI, 0, 0,
                       [](DriveState& s) { s.params.Msk = kNaN; }, nullptr,
                       "Величина Mск - 1 равна нулю или не является числом.\r\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// Finite data whose settings overflow the float range, or whose load frequency has no finite
// real root: refused by the setting's name before any message shows an infinity or a NaN.
class OverflowingTuning : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(OverflowingTuning, IsRefusedBeforeAnyMessageShowsTheValue) {
    ScriptedConversation talk;
    ExpectRefusedTuning(GetParam(), talk);
    // A failed ASSERT inside the helper ends only the helper, so this scan still runs and shows
    // which message let the value through.
    for (const auto& m : talk.messages) {
        EXPECT_EQ(m.text.find("inf"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find("nan"), std::string::npos) << m.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverflowingTuning,
    ::testing::Values(
        // J = 2.5e37: Tm is finite, the speed regulator's gain is not.
        DegenerateCase{"HugeMotorInertiaInC2", 1, kPI, kPI, 1, 0,
                       [](DriveState& s) {
                           // The inertia itself is a valid float, and so is the Tm worked out from
                           // it. The overflow appears only in the speed gain, so checking the
                           // input data is not enough.
                           s.params.Jd = 2.53543709e+37f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Kpc не является конечным числом.\r\n"},
        DegenerateCase{"CurrentGainOverflowsInC1", 1, kPI, kP, 1, 0,
                       [](DriveState& s) {
                           // The two values push the current gain the same way: 1e38/1e-6 = 1e44,
                           // far above the float limit. Tm, which also contains Ra, stays finite
                           // with the startup inertia, so the refusal reaches the gain.
                           s.params.Ra = 1e38f;
                           s.params.Kt = 1e-6f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Kрт не является конечным числом.\r\n"},
        // Msk just above 1 with long time constants: Tc = 4*Msk*Ty*Te/((Msk-1)*(Ty+Te)).
        DegenerateCase{"SpeedTimeConstantOverflowsInB2", 1, kP, kPI, 0, 0,
                       [](DriveState& s) {
                           // The nearest float above 1 is about 1 + 1.19e-7, so Msk - 1 is not
                           // zero and passes that check. With both lags at 1e33, Tc =
                           // 4*1e66/(1.19e-7*2e33), about 1.7e40, which no float can hold.
                           s.params.Msk = 1.0000001f;
                           s.params.Ty = 1e33f;
                           s.params.Te = 1e33f;
                       },
                       nullptr, "Величина Tc не является конечным числом.\r\n"},
        // A denormal Tm is not zero, but its reciprocal overflows.
        DegenerateCase{"DenormalTmInA2", 0, kPI, kPI, 1, 0,
                       [](DriveState& s) { s.params.Tm = 1e-40f; }, nullptr,
                       "Величина 1/Tc не является конечным числом.\r\n"},
        DegenerateCase{"NegativeStiffnessWithElasticLoad", 1, kPI, kPI, 1, 1,
                       [](DriveState& s) { s.params.Cn = -1000; }, nullptr,
                       "Величина c'/J'н равна нулю или не является числом.\r\n"},
        DegenerateCase{"LoadFrequencyOverflowsWithElasticLoad", 1, kPI, kPI, 1, 1,
                       [](DriveState& s) {
                           // The quotient is 3e38/1e-40 = 3e78 and even its square root, about
                           // 1.7e39, is beyond the float range. Jn is denormal but not zero, so it
                           // is not refused as a zero inertia.
                           s.params.Cn = 3e38f;
                           s.params.Jn = 1e-40f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина c'/J'н не является конечным числом.\r\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// Finite data outside the range the rules hold for: a negative inertia, resistance or lag turns
// the rules' signs round, an oscillation index not above 1 has no criterion, and a light drive
// without a current loop gets a P speed gain below zero. Each is refused by name and value,
// with the condition that failed, before anything is stored.
class OutOfRangeTuning : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(OutOfRangeTuning, IsRefusedNamingTheValueAndChangesNothing) {
    ScriptedConversation talk;
    ExpectRefusedTuning(GetParam(), talk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfRangeTuning,
    ::testing::Values(
        // The oscillation index gives Tc < 0 below 1, and a diverging drive.
        DegenerateCase{
            "MskHalfInC3", 1, kPI, kPI, 0, 0, [](DriveState& s) { s.params.Msk = 0.5f; }, nullptr,
            "Показатель колебательности Mск = 0.5000000 должен быть больше 1:\r\n"
            "по определению он не меньше 1, а при 1 настройка по нему не определена.\r\n"},
        DegenerateCase{
            "MskJustBelowOneInB2", 1, kP, kPI, 0, 0, [](DriveState& s) { s.params.Msk = 0.99f; },
            nullptr,
            "Показатель колебательности Mск = 0.9900000 должен быть больше 1:\r\n"
            "по определению он не меньше 1, а при 1 настройка по нему не определена.\r\n"},
        DegenerateCase{
            "MskNegativeInD2", 1, kRelay, kPI, 1, 0, [](DriveState& s) { s.params.Msk = -3; },
            "628",
            "Показатель колебательности Mск = -3.0000000 должен быть больше 1:\r\n"
            "по определению он не меньше 1, а при 1 настройка по нему не определена.\r\n"},
        DegenerateCase{"NegativeTotalInertiaInC2", 1, kPI, kPI, 1, 0,
                       [](DriveState& s) {
                           // With the startup Jn of 0.0461 the sum is -0.0561 + 0.0461 = -0.01. A
                           // single negative inertia is not what is reported, but the negative
                           // total.
                           s.params.Jd = -0.0561f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Jд + J'н = -0.0100000 отрицательна.\r\n"},
        DegenerateCase{"NegativeInertiasWithElasticLoad", 1, kPI, kPI, 1, 1,
                       [](DriveState& s) {
                           // Both inertias are negative, so their sum is -0.7. The sum is named
                           // even though the elastic load also uses Jn by itself.
                           s.params.Jd = -0.5f;
                           s.params.Jn = -0.2f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Jд + J'н = -0.7000000 отрицательна.\r\n"},
        DegenerateCase{"NegativeResistanceInC2", 1, kPI, kPI, 1, 0,
                       [](DriveState& s) {
                           s.params.Ra = -2.53f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Rя = -2.5300000 отрицательна.\r\n"},
        DegenerateCase{"TorqueAndBackEmfConstantsOfOppositeSignsInA2", 0, kPI, kPI, 1, 0,
                       [](DriveState& s) {
                           // Only the sign of Km is turned, so Tm keeps its startup size of
                           // 0.0439510 and becomes negative. The warning names Tm because it is
                           // the product Km*Kw that has the wrong sign, not either constant alone.
                           s.params.Km = -1.86f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr, "Величина Tm = -0.0439510 отрицательна.\r\n"},
        DegenerateCase{"NegativeArmatureLagInC1", 1, kPI, kP, 1, 0,
                       [](DriveState& s) { s.params.Te = -0.0173f; }, nullptr,
                       "Величина Тэ = -0.0173000 отрицательна.\r\n"},
        DegenerateCase{"NegativeConverterLagInB3", 1, kP, kPI, 1, 0,
                       [](DriveState& s) { s.params.Ty = -0.0004f; }, nullptr,
                       "Величина Ty = -0.0004000 отрицательна.\r\n"},
        DegenerateCase{"NegativeConverterLagInA1", 0, kPI, kP, 1, 0,
                       [](DriveState& s) { s.params.Ty = -0.0004f; }, nullptr,
                       "Величина Ty = -0.0004000 отрицательна.\r\n"},
        DegenerateCase{"NegativeBandInD1", 1, kRelay, kP, 1, 0, [](DriveState&) {}, "-628",
                       "Величина полосы пропускания = -628.0000000 отрицательна.\r\n"},
        // A light load: Tm = 0.0114 s < 2*Тэ, the P speed gain (Tm + Ty)^2/(2*Tm*(Тэ + Ty)) - 1
        // comes out negative and the speed would settle at -20.9 rad/s for +10.
        DegenerateCase{"LightDriveWithoutCurrentLoopInA1", 0, kPI, kP, 1, 0,
                       [](DriveState& s) {
                           // The parameters are all positive here, so no check of the data can
                           // refuse them. The fault shows only in the calculated Kpc, and the
                           // warning therefore gives the condition of its formula.
                           s.params.Jn = 0.001f;
                           UpdateDerivedQuantities(s.params);
                       },
                       nullptr,
                       "Настройка Kpc = -0.6645444 не годится: ее формула верна только при "
                       "условии\r\n(Tm + Ty)^2 > 2*Tm*(Тэ + Ty).\r\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// The same light drive is sound with a PI speed regulator, and with a current loop.
TEST(TuneRegulators, LightDriveIsTunedWhereItsRulesHold) {
    // Together with LightDriveWithoutCurrentLoopInA1, which has neither, these pairs show that
    // either a PI speed regulator or a current loop is enough to avoid the refusal.
    for (const auto& [curLoop, speedReg] : {std::pair{0, kPI}, std::pair{1, kP}}) {
        DriveState s = Configured(curLoop, kPI, speedReg, 1);
        ShellWorkingState working;
        s.params.Jn = 0.001f;
        UpdateDerivedQuantities(s.params);
        ScriptedConversation talk;
        talk.yes();
        EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
        EXPECT_TRUE(talk.of(Kind::Warn).empty());
        // The sign is what matters, since a negative speed gain is the reason for refusing the
        // third combination.
        EXPECT_GT(s.regs.Kpc, 0.0f);
    }
}

TEST(TuneRegulators, OscillationIndexOfOneIsFineWhereTheCaseDoesNotReadIt) {
    DriveState s = Configured(1, kPI, kPI, 1);  // symmetric optimum
    // The same index is refused in MskOneInC3, which differs only in its speed tuning kind, 0
    // instead of 1. A check made for every configuration, whether it uses Msk or not, would fail
    // here.
    s.params.Msk = 1;
    ShellWorkingState working;
    ScriptedConversation talk;
    talk.yes();
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_TRUE(talk.of(Kind::Warn).empty());
}

}  // namespace
}  // namespace keldan
