#include "commands/RelayDialog.h"

#include "commands/FormFields.h"

namespace keldan {

Form MakeRelayForm(const DriveState& state) {
    Form f;
    f.id = kRelayDialog;
    f.caption = "Релейный регулятор тока";
    f.fields.push_back(
        NumberField(kRelayBandField, "Величина полосы пропускания", "", state.design.Wcs));
    return f;
}

void ApplyRelayForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kRelayBandField, state.design.Wcs);
}

}  // namespace keldan
