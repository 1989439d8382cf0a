#include "commands/PositionDialogs.h"

#include <string>
#include <string_view>

#include "commands/FormFields.h"

namespace keldan {
namespace {

constexpr std::string_view kCaption = "Контур положения";
constexpr std::string_view kRadPerSecond = "рад/с";
constexpr std::string_view kSpeedCrossoverLabel = "Частота среза скоростного контура";
constexpr std::string_view kLoadFrequencyLabel = "Частота колебаний упругой нагрузки";

Form positionForm(DialogId id) {
    Form f;
    f.id = id;
    f.caption = kCaption;
    return f;
}

// The frequencies the quality factor and the crossover must stay clear of. Wn means something
// only for an elastic load; for a rigid one the field stays empty.
void addSeparationBounds(Form& f, const DriveState& state) {
    f.fields.push_back(NumberField(kSpeedCrossoverField, std::string(kSpeedCrossoverLabel),
                                   std::string(kRadPerSecond), state.design.Wcs, false));
    FormField wn = NumberField(kLoadFrequencyField, std::string(kLoadFrequencyLabel),
                               std::string(kRadPerSecond), state.design.Wn, false);
    if (!state.config.ElasticLoadOn) wn.text.clear();
    f.fields.push_back(wn);
}

// OK stores 1 when the second button is checked, else 0.
void applyChoice(const Form& form, ShellWorkingState& state) {
    if (form.choice) state.Choice = form.choice->selected != 0 ? 1 : 0;
}

}  // namespace

Form MakePositionModeForm(const DriveState& state) {
    Form f = positionForm(kPositionModeDialog);
    f.choice =
        TwoWayChoice("Задание исходных данных", kFirstRadio, "По величине добротности привода",
                     kSecondRadio, "По величине макс. динамической ошибки", state.Choice);
    return f;
}

void ApplyPositionModeForm(const Form& form, ShellWorkingState& state) {
    applyChoice(form, state);
}

Form MakeQualityFactorForm(const DriveState& state) {
    Form f = positionForm(kQualityFactorDialog);
    addSeparationBounds(f, state);
    f.fields.push_back(NumberField(kQualityFactorField, "Добротность", "", state.design.Dobr));
    return f;
}

void ApplyQualityFactorForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kQualityFactorField, state.design.Dobr);
}

Form MakeDynamicErrorForm(const DriveState& state) {
    Form f = positionForm(kDynamicErrorDialog);
    f.fields.push_back(NumberField(kErrorField, "Ошибка", "рад", state.design.Epos));
    f.fields.push_back(NumberField(kMaxSpeedField, "Макс. скорость", "рад/c", state.design.Vmax));
    f.fields.push_back(
        NumberField(kMaxAccelerationField, "Макс. ускорение", "рад/с^2", state.design.Amax));
    return f;
}

void ApplyDynamicErrorForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kErrorField, state.design.Epos);
    ReadNumber(form, kMaxSpeedField, state.design.Vmax);
    ReadNumber(form, kMaxAccelerationField, state.design.Amax);
}

Form MakeAdditionalDataForm(const DriveState& state) {
    Form f = positionForm(kAdditionalDataDialog);
    f.choice = TwoWayChoice("Задание дополнительных данных", kFirstRadio,
                            "По величине частоты среза контура положения", kSecondRadio,
                            "По величине показателя колебательности", state.Choice);
    return f;
}

void ApplyAdditionalDataForm(const Form& form, ShellWorkingState& state) {
    applyChoice(form, state);
}

Form MakeCrossoverForm(const DriveState& state) {
    Form f = positionForm(kCrossoverDialog);
    addSeparationBounds(f, state);
    f.fields.push_back(NumberField(kCrossoverField, "Частота среза", "", state.design.Wcp));
    return f;
}

void ApplyCrossoverForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kCrossoverField, state.design.Wcp);
}

Form MakeOscillationIndexForm(const DriveState& state) {
    Form f = positionForm(kOscillationIndexDialog);
    f.statics.emplace_back(
        "Для устойчивости и стабильности системы диапазон величины показателя колебательности - "
        "]1...1.3].");
    f.fields.push_back(
        NumberField(kOscillationIndexField, "Показатель колебательности", "", state.design.Mp));
    return f;
}

void ApplyOscillationIndexForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kOscillationIndexField, state.design.Mp);
}

}  // namespace keldan
