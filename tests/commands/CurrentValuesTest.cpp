/*
 * Checks the form that reports a drive's current parameters and loop configuration, and the
 * command that shows it. Apart from the sweep over DescribeConfiguration, the tests start from
 * DefaultStudy, change a few config flags or params, and compare what comes out of
 * MakeCurrentValuesForm with literal texts. The sentences are covered by a table of
 * configurations, the ten numeric fields by two tests of their own. The command test queues a
 * reply in ScriptedConversation before running the command, then compares the state with a copy
 * taken earlier.
 */
#include "commands/CurrentValuesDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "commands/SetupDialog.h"
#include "core/ConfigurationSentences.h"
#include "core/NumberText.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;

// The setup defaults touch only config, so the parameters keep their startup values. The literal
// numbers expected below, such as 70 for the torque or 488 for the stiffness, depend on both
// calls.
DriveState DefaultStudy() {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    return s;
}

// One row of the sentence table. The name becomes part of the googletest test name, so it must be
// unique and made of letters and digits.
struct LinesCase {
    const char* name;
    // Edits a fresh DefaultStudy, so a row sets only what differs from the defaults and inherits
    // the rest.
    std::function<void(DriveState&)> configure;
    std::vector<std::string> lines;
};

class CurrentValuesLines : public ::testing::TestWithParam<LinesCase> {};

// Compares the whole vector at once, so a missing, extra or swapped sentence fails, and so does a
// difference in spacing or final punctuation.
TEST_P(CurrentValuesLines, TellTheConfigurationInOrder) {
    DriveState s = DefaultStudy();
    GetParam().configure(s);
    EXPECT_EQ(MakeCurrentValuesForm(s).lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, CurrentValuesLines,
    ::testing::Values(
        LinesCase{
            "Default",
            [](DriveState&) {},
            {"У Вас ПИ-регулятор в контуре тока.", "У Вас нет ограничения тока.",
             "У Вас ПИ-регулятор в контуре скорости.",
             "Контур скорости настроен на симметричный оптимум (Мск = 2).",
             "У Вас нет контура положения.", "Величина заданной скорости Upc = 10.0000000 рад/с.",
             "Нагрузка - абсолютно жесткая.", "Величина внешнего момента Мв = 70.0000000 Нм."}},
        LinesCase{
            "RelayCurrentRegulator",
            [](DriveState& s) {
                // SpeedTuneKind keeps its default here, yet the relay regulator alone turns the
                // tuning sentence into the oscillation index one. Its 2.000000 has six decimals,
                // against seven where SpeedTuneKind = 0 selects that sentence.
                s.config.CurRegKind = kRelay;
                // Swaps the "no limit" sentence for one with the limit's value; the number of
                // lines stays the same.
                s.config.CurLimitOn = 1;
                s.config.ExtTorqueOn = 0;
            },
            {"У Вас релейный регулятор в контуре тока.", "Ограничение тока =  10.0000000 A.",
             "У Вас ПИ-регулятор в контуре скорости.",
             "Контур скорости настроен на показатель колебательности (Мск = 2.000000).",
             "У Вас нет контура положения.", "Величина заданной скорости Upc = 10.0000000 рад/с.",
             "Нагрузка - абсолютно жесткая.", "Внешний момент отключен."}},
        LinesCase{
            "NoCurrentLoopPSpeed",
            [](DriveState& s) {
                // Without a current loop its regulator and its limit share a single sentence,
                // which gives the shortest result: 1 + 1 + 1 + 2 + 1 + 1 = 7 lines.
                s.config.CurLoopOn = 0;
                // A P speed regulator brings the modular optimum with Мск = 1, although
                // SpeedTuneKind is left at its default.
                s.config.SpeedRegKind = kP;
            },
            {"У Вас нет контура тока (Кт = 0).", "У Вас П-регулятор в контуре скорости.",
             "Контур скорости настроен на модульный оптимум (Мск = 1).",
             "У Вас нет контура положения.", "Величина заданной скорости Upc = 10.0000000 рад/с.",
             "Нагрузка - абсолютно жесткая.", "Величина внешнего момента Мв = 70.0000000 Нм."}},
        LinesCase{
            "PCurrentOscillationIndex",
            [](DriveState& s) {
                s.config.CurRegKind = kP;
                // Tuning kind 0 selects the oscillation index. The next row keeps the default kind
                // with the same P current regulator and gets the modular optimum instead.
                s.config.SpeedTuneKind = 0;
                // Differs from the default 2, which proves that the sentence reads Msk from the
                // parameters. 1.5 is exact in a float, so it prints as 1.5000000.
                s.params.Msk = 1.5f;
            },
            {"У Вас П-регулятор в контуре тока", "У Вас нет ограничения тока.",
             "У Вас ПИ-регулятор в контуре скорости.",
             "Контур скорости настроен на показатель колебательности (Мск = 1.5000000).",
             "У Вас нет контура положения.", "Величина заданной скорости Upc = 10.0000000 рад/с.",
             "Нагрузка - абсолютно жесткая.", "Величина внешнего момента Мв = 70.0000000 Нм."}},
        LinesCase{
            "PCurrentModularOptimum",
            [](DriveState& s) { s.config.CurRegKind = kP; },
            {"У Вас П-регулятор в контуре тока", "У Вас нет ограничения тока.",
             "У Вас ПИ-регулятор в контуре скорости.",
             "Контур скорости настроен на модульный оптимум (Мск = 1).",
             "У Вас нет контура положения.", "Величина заданной скорости Upc = 10.0000000 рад/с.",
             "Нагрузка - абсолютно жесткая.", "Величина внешнего момента Мв = 70.0000000 Нм."}},
        LinesCase{"PositionLoopWithSpeedLimit",
                  [](DriveState& s) {
                      // The position loop replaces two sentences, "no position loop" and the speed
                      // reference, with four: regulator, speed limit, gear ratio and position
                      // reference. The total is 2 + 1 + 1 + 4 + 1 + 1 = 10 lines.
                      s.config.PosLoopOn = 1;
                      s.config.SpeedLimitOn = 1;
                      s.config.PosRegKind = kP;
                      s.config.SpeedTuneKind = 0;
                  },
                  {"У Вас ПИ-регулятор в контуре тока.", "У Вас нет ограничения тока.",
                   "У Вас ПИ-регулятор в контуре скорости.",
                   "Контур скорости настроен на показатель колебательности (Мск = 2.0000000).",
                   "У Вас П-регулятор в контуре положения.", "Ограничение скорости",
                   "Передаточное отношение редуктора Iред = 5.0000000.",
                   "Величина заданного положения Upп = 0.1000000.", "Нагрузка - абсолютно жесткая.",
                   "Величина внешнего момента Мв = 70.0000000 Нм."}},
        LinesCase{"ElasticLoadWithPositionLoopGivesTheGearRatioOnce",
                  [](DriveState& s) {
                      s.config.PosLoopOn = 1;
                      // Both the position loop and the elastic load need the gear ratio. The
                      // position part has already given it, so the load part adds only three
                      // sentences, and the total is the longest: 2 + 1 + 1 + 4 + 3 + 1 = 12 lines.
                      // Without the position loop, as in the next row, the load part gives the
                      // ratio itself.
                      s.config.ElasticLoadOn = 1;
                      s.config.PosRegKind = kPI;
                  },
                  {"У Вас ПИ-регулятор в контуре тока.", "У Вас нет ограничения тока.",
                   "У Вас ПИ-регулятор в контуре скорости.",
                   "Контур скорости настроен на симметричный оптимум (Мск = 2).",
                   "У Вас ПИ-регулятор в контуре положения.", "У Вас нет ограничения скорости",
                   "Передаточное отношение редуктора Iред = 5.0000000.",
                   "Величина заданного положения Upп = 0.1000000.", "Нагрузка - упругая.",
                   "Коэффициент жесткости упругой нагрузки = 488.0000000 Нм/рад.",
                   "Коэффициент потерь в механической передаче = 0.9750000 Нмс/рад.",
                   "Величина внешнего момента Мв = 70.0000000 Нм."}},
        LinesCase{
            "ElasticLoadWithoutPositionLoop",
            [](DriveState& s) { s.config.ElasticLoadOn = 1; },
            {"У Вас ПИ-регулятор в контуре тока.", "У Вас нет ограничения тока.",
             "У Вас ПИ-регулятор в контуре скорости.",
             "Контур скорости настроен на симметричный оптимум (Мск = 2).",
             "У Вас нет контура положения.", "Величина заданной скорости Upc = 10.0000000 рад/с.",
             "Нагрузка - упругая.", "Передаточное отношение редуктора Iред = 5.0000000.",
             "Коэффициент жесткости упругой нагрузки = 488.0000000 Нм/рад.",
             "Коэффициент потерь в механической передаче = 0.9750000 Нмс/рад.",
             "Величина внешнего момента Мв = 70.0000000 Нм."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentValuesDialog, ShowsTenReadOnlyFieldsOfTheDriveParameters) {
    DriveState s = DefaultStudy();
    s.config.CurLoopOn = 0;
    s.params.Kt = 0;  // as the parameters dialog leaves it without a current loop
    const Form f = MakeCurrentValuesForm(s);
    EXPECT_EQ(f.id.value, 1104);
    EXPECT_EQ(f.caption, "Текущие параметры и настройка");
    // Control ids and texts in field order. The texts show the stored float to seven decimals:
    // 38.9 has no exact float, and the nearest one prints as 38.9000015.
    const std::vector<std::pair<int, std::string>> shown = {
        {101, "2.5300000"},  {102, "0.0173000"}, {103, "1.8600000"}, {104, "1.8600000"},
        {105, "38.9000015"}, {106, "0.0004000"}, {107, "0.0000000"}, {108, "0.0480000"},
        {109, "0.0140000"},  {110, "0.0461000"}};
    // Stops the test on a size mismatch, because the loop indexes both vectors with the same i.
    ASSERT_EQ(f.fields.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(f.fields[i].id.value, shown[i].first);
        EXPECT_EQ(f.fields[i].text, shown[i].second) << f.fields[i].label;
        EXPECT_FALSE(f.fields[i].enabled) << f.fields[i].label;
    }
    // Index 6 is control 107. Labels are compared byte for byte, so a Latin letter cannot stand in
    // for a Cyrillic one that looks the same.
    EXPECT_EQ(f.fields[6].label, "Kт =");
    EXPECT_EQ(f.fields[6].unit, "Ом");
    EXPECT_EQ(f.lines.front(), "У Вас нет контура тока (Кт = 0).");
}

// The dialog's own labels and units, which are not the parameters dialog's (Kт in "Ом", "Tэ",
// "J'n"), each over its own parameter: every parameter gets a value no other has, so a label
// paired with the wrong field shows the wrong number.
TEST(CurrentValuesDialog, LabelsEachFieldWithItsOwnTextsOverItsOwnParameter) {
    struct Shown {
        int id;
        const char* label;
        const char* unit;
        // Returns a reference so that one accessor both writes the parameter before the form is
        // built and reads it afterwards. The lambdas need their explicit float& result: without it
        // they would return float by value and not convert to this pointer type.
        float& (*param)(DriveParams&);
    };
    const Shown shown[] = {
        {101, "Rя =", "Ом", [](DriveParams& p) -> float& { return p.Ra; }},
        {102, "Tэ =", "с", [](DriveParams& p) -> float& { return p.Te; }},
        {103, "Km =", "Нм/А", [](DriveParams& p) -> float& { return p.Km; }},
        {104, "Kw =", "Вс/рад", [](DriveParams& p) -> float& { return p.Kw; }},
        {105, "Ky =", "", [](DriveParams& p) -> float& { return p.Ky; }},
        {106, "Ty =", "с", [](DriveParams& p) -> float& { return p.Ty; }},
        {107, "Kт =", "Ом", [](DriveParams& p) -> float& { return p.Kt; }},
        {108, "Kc =", "Вс/рад", [](DriveParams& p) -> float& { return p.Kc; }},
        {109, "Jd =", "кг*м^2", [](DriveParams& p) -> float& { return p.Jd; }},
        {110, "J'n =", "кг*м^2", [](DriveParams& p) -> float& { return p.Jn; }},
    };
    DriveState s = DefaultStudy();
    // Runs 1.5, 3.5 and so on up to 19.5 for the tenth parameter. All are exact in a float, so no
    // two can print alike.
    float value = 1.5f;
    for (const Shown& c : shown) {
        c.param(s.params) = value;
        value += 2.0f;
    }
    // Built only after all parameters are set, since the texts are made from the state passed in.
    const Form f = MakeCurrentValuesForm(s);
    ASSERT_EQ(f.fields.size(), std::size(shown));
    for (size_t i = 0; i < std::size(shown); ++i) {
        const Shown& c = shown[i];
        EXPECT_EQ(f.fields[i].id, ControlId{c.id});
        EXPECT_EQ(f.fields[i].label, c.label) << c.id;
        EXPECT_EQ(f.fields[i].unit, c.unit) << c.id;
        // The expected text goes through FormatField, so this checks only the pairing of field and
        // parameter; the literals in the previous test pin the number format.
        EXPECT_EQ(f.fields[i].text, FormatField(c.param(s.params))) << c.id;
    }
}

// Every configuration the setup dialog can leave gives one line per topic: between 7 and 12.
TEST(ConfigurationSentences, EveryConfigurationTellsEachTopicOnce) {
    // Six on/off flags give 64 masks, and the regulator and tuning kinds multiply them by 3 * 2 *
    // 2 * 2, for 1536 configurations.
    for (int bits = 0; bits < 1 << 6; ++bits)
        for (std::int16_t cur : {kPI, kP, kRelay})
            for (std::int16_t speed : {kPI, kP})
                for (std::int16_t tune : {0, 1})
                    for (std::int16_t pos : {kPI, kP}) {
                        LoopConfig c;
                        c.PosLoopOn = bits & 1;
                        c.CurLoopOn = (bits >> 1) & 1;
                        c.ExtTorqueOn = (bits >> 2) & 1;
                        c.ElasticLoadOn = (bits >> 3) & 1;
                        c.CurLimitOn = (bits >> 4) & 1;
                        c.SpeedLimitOn = (bits >> 5) & 1;
                        c.CurRegKind = cur;
                        c.SpeedRegKind = speed;
                        c.SpeedTuneKind = tune;
                        c.PosRegKind = pos;
                        const size_t n = DescribeConfiguration(c).size();
                        // The terms follow the order of the sentences: current loop, speed
                        // regulator, tuning, position loop, load, torque. The two limits and the
                        // external torque change only the wording, so they have no term. An
                        // elastic load without a position loop but with a current loop gives 2 + 1
                        // + 1 + 2 + 4 + 1 = 11.
                        const size_t expected = (c.CurLoopOn ? 2 : 1) + 1 + 1 +
                                                (c.PosLoopOn ? 4 : 2) +
                                                (c.ElasticLoadOn ? (c.PosLoopOn ? 3 : 4) : 1) + 1;
                        EXPECT_EQ(n, expected) << bits << " " << cur << speed << tune << pos;
                        // Fixed bounds that do not depend on the formula above, so a mistaken edit
                        // to both the formula and the sentences can still be caught.
                        EXPECT_GE(n, 7u);
                        EXPECT_LE(n, 12u);
                    }
}

TEST(CurrentValuesCommand, OkAndCancelChangeNothing) {
    for (bool ok : {true, false}) {
        DriveState s = DefaultStudy();
        // Taken before the command runs; the byte comparisons below need an untouched copy.
        const DriveState before = s;
        ScriptedConversation talk;
        // Even texts changed behind the read-only fields are not read back.
        talk.then([ok](Form& f) {
            for (FormField& field : f.fields) field.text = "99";
            return ok;
        });
        // The result reports only how the form was closed, 1 for OK and 0 for cancel, and not
        // whether anything changed.
        EXPECT_EQ(RunCurrentValuesCommand(s, talk), ok ? 1 : 0);
        // Comparing bytes is stricter than comparing values: even a zero that changed its sign
        // would fail.
        EXPECT_EQ(std::memcmp(&s.params, &before.params, sizeof s.params), 0);
        EXPECT_EQ(std::memcmp(&s.config, &before.config, sizeof s.config), 0);
        EXPECT_EQ(std::memcmp(&s.regs, &before.regs, sizeof s.regs), 0);
        // The form must appear exactly once, and the assertion also guards the index below.
        ASSERT_EQ(talk.shown.size(), 1u);
        EXPECT_EQ(talk.shown[0].id.value, 1104);
    }
}

}  // namespace
}  // namespace keldan
