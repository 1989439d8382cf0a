/*
 * Carries the pass band of the relay current regulator between design.Wcs and the single field of
 * its dialog, one function filling the field and the other reading it back.
 */
#include "commands/RelayDialog.h"

#include "commands/FormFields.h"
#include "resources/StringTable.h"

namespace keldan {

Form MakeRelayForm(const DriveState& state) {
    Form f;
    f.id = kRelayDialog;
    f.caption = KELDAN_TEXT("Релейный регулятор тока");
    f.fields.push_back(NumberField(kRelayBandField, KELDAN_TEXT("Величина полосы пропускания"), "",
                                   state.design.Wcs));
    return f;
}

void ApplyRelayForm(const Form& form, DriveTuning& state) {
    ReadNumber(form, kRelayBandField, state.design.Wcs);
}

}  // namespace keldan
