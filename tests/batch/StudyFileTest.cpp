/*
 * Study texts go through ParseStudy, and the tests look either at the variants it builds or at the
 * exact message it refuses with. A parsed value stays text, kept at its field's place in an array,
 * while flags and kinds become the numbers of the setup dialog. The refused texts form one table:
 * each row is parsed and, if that succeeds, checked with CheckStudyAgainstDialogs, and both steps
 * report through the same error string. No study is run here and no file is opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "batch/Study.h"
#include "batch/StudyCheck.h"
#include "batch/StudyJson.h"

namespace keldan::batch {
namespace {

// A top-level object is a study of one variant and a top-level array is a list, yet both arrive in
// the same variants vector. Code behind the parser therefore has one shape to handle.
TEST(StudyFile, OneVariantOrAListOfThem) {
    std::string error;
    const auto one = ParseStudy(R"({"params": {"Ra": 2.5, "Te": " 0,02"}})", error);
    ASSERT_TRUE(one) << error;
    ASSERT_EQ(one->variants.size(), 1u);
    // The index is the parameter's place in kParamsInTabOrder: Ra is 0 and Te is 1. A field the
    // study leaves out holds no value at all, which is different from an empty text, so the dialog
    // keeps what it opened with.
    EXPECT_EQ(one->variants[0].params[0], "2.5");    // typed as the shortest text
    EXPECT_EQ(one->variants[0].params[1], " 0,02");  // typed as it stands
    EXPECT_FALSE(one->variants[0].params[2]);        // untouched field
    EXPECT_FALSE(one->variants[0].adjust);

    const auto two = ParseStudy(
        R"([{"setup": {"CurRegKind": "relay", "PosLoopOn": true}, "adjust": {}},
            {"integration": {"method": "rk4", "IntTime": 0.1}, "tuning": {"Wcs": 700}}])",
        error);
    ASSERT_TRUE(two) << error;
    ASSERT_EQ(two->variants.size(), 2u);
    // Names and JSON booleans are stored as the setup dialog's numbers: "relay" becomes 2 and true
    // becomes 1. In the second variant "rk4" becomes method 1 in the same way.
    EXPECT_EQ(two->variants[0].setup[kCurRegKind], 2);
    EXPECT_EQ(two->variants[0].setup[kPosLoopOn], 1);
    // The presence of the group counts, not its contents: an empty "adjust" asks for the
    // adjustment step, while the study above has no such group and leaves the flag false.
    EXPECT_TRUE(two->variants[0].adjust);
    EXPECT_EQ(two->variants[1].method, 1);
    EXPECT_EQ(two->variants[1].IntTime, "0.1");
    // The key tuning.Wcs is stored in relayBand, and the JSON number 700 turns into the text "700"
    // just as a parameter does.
    EXPECT_EQ(two->variants[1].relayBand, "700");
}

// A key is repeated only within one object: each variant and each group has keys of its own.
TEST(StudyFile, SameKeyInDifferentObjectsIsNoRepeat) {
    std::string error;
    const auto study = ParseStudy(
        R"([{"params": {"Ra": 1}, "adjust": {"Kpc": 3}}, {"params": {"Ra": 2}, "adjust": {}}])",
        error);
    ASSERT_TRUE(study) << error;
    ASSERT_EQ(study->variants.size(), 2u);
    EXPECT_EQ(study->variants[0].params[0], "1");
    EXPECT_EQ(study->variants[1].params[0], "2");
    // The place of Kpc among the adjustments is 2. The second variant's empty group must not
    // disturb this value, nor take it over.
    EXPECT_EQ(study->variants[0].adjustments[2], "3");
}

// Files no person writes as a study, refused before they cost much: a list past the most
// variants one run takes, and nesting far deeper than any study has.
TEST(StudyFile, ListsAndNestingBeyondTheLimitsAreRefused) {
    std::string list = "[";
    // The bound is inclusive, so the list gets one variant more than kMaxStudyVariants. The first
    // element goes in without a comma, which keeps the JSON well formed and leaves the length as
    // its one fault.
    for (size_t i = 0; i <= kMaxStudyVariants; ++i) list += i ? ",{}" : "{}";
    list += "]";
    std::string error;
    EXPECT_FALSE(ParseStudy(list, error));
    EXPECT_EQ(error, "в списке больше 100000 вариантов.");
    // The text ends in ",{}]". Position size - 4 is that last comma, and three characters from
    // there remove ",{}" while the closing bracket stays.
    list.erase(list.size() - 4, 3);  // one variant fewer: exactly the limit
    const auto most = ParseStudy(list, error);
    ASSERT_TRUE(most) << error;
    EXPECT_EQ(most->variants.size(), kMaxStudyVariants);

    // The brackets are balanced, so depth is what gets the text refused. The row
    // NestingBeyondAnyStudy below nests 9 levels, stays under the limit of 64 and so gets as far
    // as the complaint about the value's type.
    const std::string deep = "{\"params\": " + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_FALSE(ParseStudy(deep, error));
    EXPECT_EQ(error, "вложенность глубже 64 уровней.");
}

struct BadStudy {
    // Also the suffix of the generated test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* text;
    const char* message;  // the whole message
};

// Each row becomes a test of its own, so a failure shows the row's name and the other rows still
// run.
class BadStudyFiles : public ::testing::TestWithParam<BadStudy> {};

TEST_P(BadStudyFiles, AreRefusedNamingTheKeyAndTheProblem) {
    std::string error;
    const auto study = ParseStudy(GetParam().text, error);
    // The && keeps the dialog check away from a study that failed to parse, and the error then
    // comes from whichever step refused. A text of the wrong form stops in ParseStudy; a criterion
    // the configuration does not offer parses well and is refused by the check.
    const bool accepted = study && CheckStudyAgainstDialogs(*study, error);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(error, GetParam().message);
}

// Messages about a variant in a list start with its number counted from 1, but a number beyond the
// range of double gets no such prefix even there. In NotJson the text is 11 bytes long, so the
// fault is reported at byte 12, where the value is missing. UnknownKey spells Ra with a Cyrillic
// letter: keys that look alike do not match. A JSON number passes the same range check as typed
// text, after being rewritten in its shortest form, which is why -5e38 is quoted as -5e+38.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStudyFiles,
    ::testing::Values(
        BadStudy{"NotJson", R"({"params": )", "файл не является текстом JSON (байт 12)."},
        BadStudy{"NumberBeyondDouble", R"({"params": {"Ra": 1e400}})",
                 "число 1e400 вне диапазона чисел."},
        BadStudy{"NegativeNumberBeyondDouble", R"([{}, {"tuning": {"Wcs": -2.5E+999}}])",
                 "число -2.5E+999 вне диапазона чисел."},
        BadStudy{"RepeatedKey", R"({"params": {"Ra": 1, "Te": 0.02, "Ra": 2}})",
                 "ключ params.Ra повторяется."},
        BadStudy{"RepeatedKeyInSecondVariant",
                 R"([{}, {"setup": {"PosLoopOn": 1, "PosLoopOn": 0}}])",
                 "вариант 2: ключ setup.PosLoopOn повторяется."},
        BadStudy{"RepeatedGroup", R"({"params": {"Ra": 1}, "params": {"Te": 1}})",
                 "ключ params повторяется."},
        BadStudy{"ListInAList", "[{}, [{}]]",
                 "вариант 2: вариант должен быть объектом с группами."},
        BadStudy{"NestingBeyondAnyStudy", R"({"params": {"Ra": [[[[{"a": [[1]]}]]]]}})",
                 "params.Ra: значение должно быть числом."},
        BadStudy{"EmptyList", "[]", "список вариантов пуст."},
        BadStudy{"VariantNotObject", "[1]", "вариант 1: вариант должен быть объектом с группами."},
        BadStudy{"UnknownGroup", R"({"setpu": {}})",
                 "неизвестная группа setpu (setup, params, tuning, adjust или integration)."},
        BadStudy{"GroupNotObject", R"({"params": [1]})", "params: группа должна быть объектом."},
        BadStudy{"UnknownKey", R"({"params": {"Rа": 1}})", "неизвестный ключ params.Rа."},
        BadStudy{"UnknownKeyInSecondVariant", R"([{}, {"integration": {"steps": 1}}])",
                 "вариант 2: неизвестный ключ integration.steps."},
        BadStudy{"WrongTypeForNumber", R"({"params": {"Ra": true}})",
                 "params.Ra: значение должно быть числом."},
        BadStudy{"NotANumber", R"({"params": {"Ra": "abc"}})",
                 "params.Ra: текст \"abc\" не принят: это не число."},
        BadStudy{"EmptyText", R"({"params": {"Ra": " "}})",
                 "params.Ra: текст \" \" не принят: в поле нет числа."},
        // what a field once stored as the number the text begins with
        BadStudy{"TextAfterTheNumber", R"([{}, {"params": {"Jd": "7abc"}}])",
                 "вариант 2: params.Jd: текст \"7abc\" не принят: после числа стоят другие "
                 "знаки."},
        BadStudy{"TwoDecimalCommas", R"({"tuning": {"Dobr": "1,2,3"}})",
                 "tuning.Dobr: текст \"1,2,3\" не принят: после числа стоят другие знаки."},
        BadStudy{"Hexadecimal", R"({"tuning": {"Wcs": "0x10"}})",
                 "tuning.Wcs: текст \"0x10\" не принят: шестнадцатеричная запись не "
                 "принимается."},
        BadStudy{"NotANumberWord", R"({"params": {"Mv": "nan"}})",
                 "params.Mv: текст \"nan\" не принят: это не конечное число."},
        BadStudy{"InfinityWord", R"({"tuning": {"Wcp": "-Infinity"}})",
                 "tuning.Wcp: текст \"-Infinity\" не принят: это не конечное число."},
        BadStudy{"TextBeyondFloatRange", R"({"adjust": {"Kpc": "1e39"}})",
                 "adjust.Kpc: текст \"1e39\" не принят: число по модулю больше наибольшего "
                 "допустимого (3.4e+38)."},
        BadStudy{"JsonNumberBeyondFloatRange", R"({"integration": {"IntTime": -5e38}})",
                 "integration.IntTime: текст \"-5e+38\" не принят: число по модулю больше "
                 "наибольшего допустимого (3.4e+38)."},
        BadStudy{"TextRoundingToZero", R"({"integration": {"IntParam": "1e-50"}})",
                 "integration.IntParam: текст \"1e-50\" не принят: число не равно нулю, но по "
                 "модулю меньше наименьшего допустимого (1.4e-45) и стало бы нулем."},
        BadStudy{"JsonNumberRoundingToZero", R"({"adjust": {"Tt": -1e-50}})",
                 "adjust.Tt: текст \"-1e-50\" не принят: число не равно нулю, но по модулю "
                 "меньше наименьшего допустимого (1.4e-45) и стало бы нулем."},
        BadStudy{"FlagOutOfRange", R"({"setup": {"PosLoopOn": 2}})",
                 "setup.PosLoopOn: значение 2 вне диапазона 0...1."},
        BadStudy{"FlagWrongType", R"({"setup": {"CurLoopOn": "on"}})",
                 "setup.CurLoopOn: значение должно быть 0, 1, true или false."},
        BadStudy{"KindOutOfRange", R"({"setup": {"CurRegKind": 3}})",
                 "setup.CurRegKind: значение 3 вне диапазона 0...2."},
        BadStudy{"SpeedRegulatorIsNeverRelay", R"({"setup": {"SpeedRegKind": "relay"}})",
                 "setup.SpeedRegKind: вид регулятора \"relay\" неизвестен (PI или P)."},
        BadStudy{"KindNotInteger", R"({"setup": {"SpeedRegKind": 0.5}})",
                 "setup.SpeedRegKind: значение должно быть целым числом."},
        BadStudy{"UnknownMethod", R"({"integration": {"method": "euler"}})",
                 "integration.method: значение \"euler\" неизвестно (trapezoid или rk4)."},
        BadStudy{"ModeWrongType", R"({"tuning": {"mode": 1}})",
                 "tuning.mode: значение должно быть строкой \"quality\" или \"error\"."},
        BadStudy{"CriterionTheListDoesNotOffer",
                 R"({"setup": {"SpeedRegKind": "P", "SpeedTuneKind": 1}})",
                 "ключ setup.SpeedTuneKind: в этой настройке список критериев содержит только "
                 "0 \"modular\" (модульный оптимум)."},
        BadStudy{"DisabledParameter", R"({"params": {"Upt": 12}})",
                 "ключ params.Upt: поле \"Upт =\" закрыто для ввода в этой настройке."},
        // The second variant keeps the first one's configuration: no current loop, no Kt.
        BadStudy{"DisabledInTheConfigurationBuiltUp",
                 R"([{"setup": {"CurLoopOn": 0}}, {"params": {"Kt": 0.2}}])",
                 "вариант 2: ключ params.Kt: поле \"Kт =\" закрыто для ввода в этой "
                 "настройке."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan::batch
