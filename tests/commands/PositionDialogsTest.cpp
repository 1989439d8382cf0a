/*
 * Builds the forms of the position-loop dialogs from a drive state or a radio choice, then
 * compares what they show with tables of expected texts. Other tests edit a built form as a person
 * would and pass it to its apply function, reading the result back from the state or the choice.
 * Each test starts from a state or choice of its own, so the tests need no order among themselves.
 * No conversation or command runs here; the forms are plain data throughout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/PositionDialogs.h"
#include "core/DriveState.h"
#include "core/NumberText.h"

namespace keldan {
namespace {

constexpr const char* kCaption = "Контур положения";
constexpr const char* kRadPerSecond = "рад/с";

// The field's text is left out because it depends on the drive state; the tests further down check
// it.
struct ExpectedField {
    ControlId id;
    const char* label;
    const char* unit;
    bool enabled;
};

// Both lists are in display order, since they are compared index by index; swapping two entries
// fails the test even if the set is the same.
struct FieldFormCase {
    const char* name;
    DialogId dialog;
    std::function<Form(const DriveState&)> make;
    std::vector<const char*> statics;
    std::vector<ExpectedField> fields;
};

class PositionNumberDialogs : public ::testing::TestWithParam<FieldFormCase> {};

TEST_P(PositionNumberDialogs, ShowTheirCaptionTextsAndFieldsInOrder) {
    const FieldFormCase& c = GetParam();
    DriveState s = MakeStartupState();
    // With an elastic load Wn has a text to show, yet the table still expects its field closed for
    // input.
    s.config.ElasticLoadOn = 1;
    const Form f = c.make(s);
    EXPECT_EQ(f.id, c.dialog);
    EXPECT_EQ(f.caption, kCaption);
    // The sizes are asserted, not just expected, so that a shorter form ends the test before the
    // loop indexes past its end.
    ASSERT_EQ(f.statics.size(), c.statics.size());
    for (std::size_t i = 0; i < c.statics.size(); ++i) EXPECT_EQ(f.statics[i], c.statics[i]);
    EXPECT_FALSE(f.choice);
    ASSERT_EQ(f.fields.size(), c.fields.size());
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        EXPECT_EQ(f.fields[i].id, c.fields[i].id) << i;
        EXPECT_EQ(f.fields[i].label, c.fields[i].label) << i;
        EXPECT_EQ(f.fields[i].unit, c.fields[i].unit) << i;
        EXPECT_EQ(f.fields[i].enabled, c.fields[i].enabled) << i;
    }
}

// Copied into the cases of both the quality factor and the crossover dialog, so a change here
// alters what is expected of both.
const ExpectedField kWcsShown{kSpeedCrossoverField, "Частота среза скоростного контура",
                              kRadPerSecond, false};
const ExpectedField kWnShown{kLoadFrequencyField, "Частота колебаний упругой нагрузки",
                             kRadPerSecond, false};

// The name of each case becomes the suffix of its test name, so it must be unique in this list and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    PositionDialogs, PositionNumberDialogs,
    ::testing::Values(
        FieldFormCase{"QualityFactor",
                      kQualityFactorDialog,
                      MakeQualityFactorForm,
                      {},
                      {kWcsShown, kWnShown, {kQualityFactorField, "Добротность", "", true}}},
        FieldFormCase{"DynamicError",
                      kDynamicErrorDialog,
                      MakeDynamicErrorForm,
                      {},
                      {{kErrorField, "Ошибка", "рад", true},
                       {kMaxSpeedField, "Макс. скорость", "рад/c", true},
                       {kMaxAccelerationField, "Макс. ускорение", "рад/с^2", true}}},
        FieldFormCase{"Crossover",
                      kCrossoverDialog,
                      MakeCrossoverForm,
                      {},
                      {kWcsShown, kWnShown, {kCrossoverField, "Частота среза", "", true}}},
        FieldFormCase{"OscillationIndex",
                      kOscillationIndexDialog,
                      MakeOscillationIndexForm,
                      {"Для устойчивости и стабильности системы диапазон величины показателя "
                       "колебательности - ]1...1.3]."},
                      {{kOscillationIndexField, "Показатель колебательности", "", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The unit of the maximum speed is written with a Latin c, unlike every other "рад/с".
TEST(PositionDialogFields, MaximumSpeedUnitKeepsItsLatinLetter) {
    // The two letters look alike on screen, so the last byte is compared: Latin c is one byte,
    // while the Cyrillic letter takes two in UTF-8 and ends in 0x81.
    const Form f = MakeDynamicErrorForm(MakeStartupState());
    EXPECT_EQ(f.field(kMaxSpeedField)->unit.back(), 'c');
    EXPECT_NE(f.field(kMaxSpeedField)->unit, kRadPerSecond);
}

// 1106 and 1109 show Wcs and, only with an elastic load, Wn; both are for reference.
struct BoundsCase {
    // 0 means no elastic load; 1 and 2 must both make Wn appear.
    std::int16_t elastic;
    const char* wn;
};

class PositionBoundsShown : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(PositionBoundsShown, WnOnlyWithAnElasticLoad) {
    DriveState s = MakeStartupState();
    s.design.Wcs = 636.3763f;
    // The float nearest to 102.887 prints with seven decimals as 102.8870010, the literal the
    // cases expect. The text of Wcs is instead computed by FormatField, so it follows any change
    // of format.
    s.design.Wn = 102.887f;
    s.config.ElasticLoadOn = GetParam().elastic;
    for (const Form& f : {MakeQualityFactorForm(s), MakeCrossoverForm(s)}) {
        EXPECT_EQ(f.field(kSpeedCrossoverField)->text, FormatField(636.3763f)) << f.id;
        EXPECT_EQ(f.field(kLoadFrequencyField)->text, GetParam().wn) << f.id;
    }
}

INSTANTIATE_TEST_SUITE_P(PositionLoads, PositionBoundsShown,
                         ::testing::Values(BoundsCase{0, ""}, BoundsCase{1, "102.8870010"},
                                           BoundsCase{2, "102.8870010"}));

// What each dialog shows when it opens and what OK stores: a text without a number leaves its
// value, the read-only fields are never read back.
TEST(PositionDialogFields, OpenOnTheStoredValues) {
    DriveState s = MakeStartupState();
    // Seven decimals expose float rounding: 31.4 has no exact float, and its nearest one prints as
    // 31.3999996.
    EXPECT_EQ(MakeQualityFactorForm(s).field(kQualityFactorField)->text, "31.3999996");
    const Form error = MakeDynamicErrorForm(s);
    EXPECT_EQ(error.field(kErrorField)->text, "0.0200000");
    EXPECT_EQ(error.field(kMaxSpeedField)->text, "1.0000000");
    EXPECT_EQ(error.field(kMaxAccelerationField)->text, "1.0000000");
    EXPECT_EQ(MakeCrossoverForm(s).field(kCrossoverField)->text, "31.3999996");
    EXPECT_EQ(MakeOscillationIndexForm(s).field(kOscillationIndexField)->text, "1.1000000");
}

TEST(PositionDialogFields, OkStoresTheEditableFieldsOnly) {
    DriveState s = MakeStartupState();
    s.config.ElasticLoadOn = 1;
    s.design.Wn = 102.887f;

    Form quality = MakeQualityFactorForm(s);
    // The typed 1 and 2 differ from the stored 628 and 102.887, so reading either closed field
    // back would show in the checks below.
    quality.field(kSpeedCrossoverField)->text = "1";
    quality.field(kLoadFrequencyField)->text = "2";
    // The spaces around the number and the decimal comma are both accepted: " 60,5 " is stored as
    // 60.5.
    quality.field(kQualityFactorField)->text = " 60,5 ";
    ApplyQualityFactorForm(quality, s);
    EXPECT_EQ(s.design.Dobr, 60.5f);
    EXPECT_EQ(s.design.Wcs, 628.0f);
    EXPECT_EQ(s.design.Wn, 102.887f);

    Form error = MakeDynamicErrorForm(s);
    error.field(kErrorField)->text = "0.005";
    // Applying works field by field: this text leaves Vmax at its startup 1, while the fields
    // before and after it are still stored. Keeping the dialog open on such a text is not the
    // apply function's work.
    error.field(kMaxSpeedField)->text = "fast";
    error.field(kMaxAccelerationField)->text = "2.5";
    ApplyDynamicErrorForm(error, s);
    EXPECT_EQ(s.design.Epos, 0.005f);
    EXPECT_EQ(s.design.Vmax, 1.0f);
    EXPECT_EQ(s.design.Amax, 2.5f);

    Form crossover = MakeCrossoverForm(s);
    crossover.field(kCrossoverField)->text = "14.7196";
    ApplyCrossoverForm(crossover, s);
    EXPECT_EQ(s.design.Wcp, 14.7196f);
    // Dobr still holds the 60.5 stored by the first block, although both dialogs open on the same
    // startup number; the blocks share one state, so their order matters.
    EXPECT_EQ(s.design.Dobr, 60.5f);

    Form index = MakeOscillationIndexForm(s);
    // An empty text keeps the startup 1.1; the same form is then filled in and applied again,
    // showing that the value can still change.
    index.field(kOscillationIndexField)->text = "";
    ApplyOscillationIndexForm(index, s);
    EXPECT_EQ(s.design.Mp, 1.1f);
    index.field(kOscillationIndexField)->text = "1.25";
    ApplyOscillationIndexForm(index, s);
    EXPECT_EQ(s.design.Mp, 1.25f);
}

// --- The two radio dialogs ----------------------------------------------------------------

struct RadioCase {
    const char* name;
    DialogId dialog;
    // Making a form takes the choice by value, and only applying it can write the choice back
    // through the reference.
    std::function<Form(std::int16_t choice)> make;
    std::function<void(const Form&, std::int16_t& choice)> apply;
    const char* heading;
    const char* first;
    const char* second;
};

class PositionRadioDialogs : public ::testing::TestWithParam<RadioCase> {};

TEST_P(PositionRadioDialogs, ShowTheirPairAndOpenOnTheSharedChoice) {
    const RadioCase& c = GetParam();
    for (std::int16_t choice : {0, 1}) {
        const Form f = c.make(choice);
        EXPECT_EQ(f.id, c.dialog);
        EXPECT_EQ(f.caption, kCaption);
        EXPECT_TRUE(f.fields.empty());
        // Asserted because the lines below dereference the choice, which a form with number fields
        // leaves unset.
        ASSERT_TRUE(f.choice);
        EXPECT_EQ(f.choice->heading, c.heading);
        // Both dialogs use the same two button ids, so only the dialog id and the texts tell them
        // apart.
        EXPECT_EQ(f.choice->firstId, kFirstRadio);
        EXPECT_EQ(f.choice->first, c.first);
        EXPECT_EQ(f.choice->secondId, kSecondRadio);
        EXPECT_EQ(f.choice->second, c.second);
        EXPECT_EQ(f.choice->selected, choice);
    }
}

TEST_P(PositionRadioDialogs, OkStoresTheCheckedButton) {
    const RadioCase& c = GetParam();
    for (int selected : {0, 1}) {
        // The choice starts as the opposite of the button to be checked, for example 1 when 0 is
        // selected, so an apply function that stored nothing would fail.
        std::int16_t choice = std::int16_t(1 - selected);
        Form f = c.make(choice);
        f.choice->selected = selected;
        c.apply(f, choice);
        EXPECT_EQ(choice, selected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PositionDialogs, PositionRadioDialogs,
    ::testing::Values(RadioCase{"Mode", kPositionModeDialog, MakePositionModeForm,
                                ApplyPositionModeForm, "Задание исходных данных",
                                "По величине добротности привода",
                                "По величине макс. динамической ошибки"},
                      RadioCase{"AdditionalData", kAdditionalDataDialog, MakeAdditionalDataForm,
                                ApplyAdditionalDataForm, "Задание дополнительных данных",
                                "По величине частоты среза контура положения",
                                "По величине показателя колебательности"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
