/*
 * Turns the position design's values into form data and reads the answers back, without talking to
 * the person itself. The design loop behind TunePositionLoop makes a form, has the conversation
 * fill it, and passes it to the matching Apply function. Number forms are applied to a working
 * copy of the drive, from which the design rule then computes; the two radio forms carry only a 0
 * or 1 that selects the next step. Number fields are found again by control id, so a Make function
 * and its Apply function must use the same ids.
 */
#include "commands/PositionDialogs.h"

#include <string>
#include <string_view>

#include "commands/FormFields.h"
#include "core/SettingLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

constexpr std::string_view kCaption = KELDAN_TEXT("Контур положения");

// A design value's field, labelled from the settings table.
FormField designField(ControlId id, const SettingLabel& s, const PositionDesign& d,
                      bool enabled = true) {
    // The table entry holds a pointer to member, so the label, the unit and the value shown all
    // come from one SettingLabel and cannot drift apart.
    return NumberField(id, std::string(s.label), std::string(s.unit), d.*(s.design), enabled);
}

Form positionForm(DialogId id) {
    Form f;
    f.id = id;
    f.caption = kCaption;
    return f;
}

// The frequencies the quality factor and the crossover must stay clear of. Wn means something
// only for an elastic load; for a rigid one the field stays empty.
void addSeparationBounds(Form& f, const DriveState& state) {
    f.fields.push_back(designField(kSpeedCrossoverField, setting::Wcs, state.design, false));
    FormField wn = designField(kLoadFrequencyField, setting::Wn, state.design, false);
    // The text is cleared before push_back copies the field into the form; clearing it afterwards
    // would leave the form's copy showing a number.
    if (!state.config.ElasticLoadOn) wn.text.clear();
    f.fields.push_back(wn);
}

// OK stores 1 when the second button is checked, else 0.
void applyChoice(const Form& form, std::int16_t& choice) {
    // A form without a radio group leaves the answer as it was.
    if (form.choice) choice = form.choice->selected != 0 ? 1 : 0;
}

}  // namespace

Form MakePositionModeForm(std::int16_t choice) {
    Form f = positionForm(kPositionModeDialog);
    f.choice = TwoWayChoice(KELDAN_TEXT("Задание исходных данных"), kFirstRadio,
                            KELDAN_TEXT("По величине добротности привода"), kSecondRadio,
                            KELDAN_TEXT("По величине макс. динамической ошибки"), choice);
    return f;
}

// The stored answer steers the design: 0 goes on to the quality factor dialog, 1 to the dynamic
// error dialog.
void ApplyPositionModeForm(const Form& form, std::int16_t& choice) {
    applyChoice(form, choice);
}

Form MakeQualityFactorForm(const DriveState& state) {
    Form f = positionForm(kQualityFactorDialog);
    addSeparationBounds(f, state);
    f.fields.push_back(designField(kQualityFactorField, setting::Dobr, state.design));
    return f;
}

// Control ids are unique only within a dialog: 103 is Dobr here but Wcp in the crossover dialog,
// so this needs the form made by MakeQualityFactorForm.
void ApplyQualityFactorForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kQualityFactorField, state.design.Dobr);
}

Form MakeDynamicErrorForm(const DriveState& state) {
    Form f = positionForm(kDynamicErrorDialog);
    f.fields.push_back(designField(kErrorField, setting::Epos, state.design));
    f.fields.push_back(designField(kMaxSpeedField, setting::Vmax, state.design));
    f.fields.push_back(designField(kMaxAccelerationField, setting::Amax, state.design));
    return f;
}

void ApplyDynamicErrorForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kErrorField, state.design.Epos);
    ReadNumber(form, kMaxSpeedField, state.design.Vmax);
    ReadNumber(form, kMaxAccelerationField, state.design.Amax);
}

Form MakeAdditionalDataForm(std::int16_t choice) {
    Form f = positionForm(kAdditionalDataDialog);
    f.choice =
        TwoWayChoice(KELDAN_TEXT("Задание дополнительных данных"), kFirstRadio,
                     KELDAN_TEXT("По величине частоты среза контура положения"), kSecondRadio,
                     KELDAN_TEXT("По величине показателя колебательности"), choice);
    return f;
}

// Here 0 leads to the crossover dialog and 1 to the oscillation index dialog.
void ApplyAdditionalDataForm(const Form& form, std::int16_t& choice) {
    applyChoice(form, choice);
}

Form MakeCrossoverForm(const DriveState& state) {
    Form f = positionForm(kCrossoverDialog);
    addSeparationBounds(f, state);
    f.fields.push_back(designField(kCrossoverField, setting::Wcp, state.design));
    return f;
}

void ApplyCrossoverForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kCrossoverField, state.design.Wcp);
}

Form MakeOscillationIndexForm(const DriveState& state) {
    Form f = positionForm(kOscillationIndexDialog);
    f.statics.emplace_back(KELDAN_TEXT(
        "Для устойчивости и стабильности системы диапазон величины показателя колебательности - "
        "]1...1.3]."));
    // The range above is only displayed. Whatever number is typed goes into the working copy, and
    // DesignForOscillationIndex gives the verdict on it.
    f.fields.push_back(designField(kOscillationIndexField, setting::Mp, state.design));
    return f;
}

void ApplyOscillationIndexForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kOscillationIndexField, state.design.Mp);
}

}  // namespace keldan
