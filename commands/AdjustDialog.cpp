/*
 * Lets the user correct regulator settings by hand: a form is built from the tuning, handed to the
 * conversation, and written back only if it was accepted. Index i means the same setting in
 * kAdjustedSettings, in the form and in the control ids, so building and reading must walk it
 * alike. The reciprocals are derived state, recomputed after the fields are read.
 */
#include "commands/AdjustDialog.h"

#include <string>

#include "commands/FormFields.h"
#include "core/Rounding.h"
#include "core/SettingLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

float integralCoefficient(float timeConstant) {
    // Divides in double and rounds once on storing: 0.5 gives 2.
    return timeConstant == 0.0f ? 0.0f : StoreFloat(1.0 / timeConstant);
}

// Kpc is always editable; the others where their regulator exists in the configuration.
bool editable(ControlId id, const LoopConfig& c) {
    const bool currentRegulator = c.CurLoopOn && c.CurRegKind != kRelay;
    switch (id.value) {
        case adjust::Kpt.value:
            return currentRegulator;
        case adjust::Tt.value:
            return currentRegulator && c.CurRegKind == kPI;
        case adjust::Tc.value:
            return c.SpeedRegKind == kPI;
        case adjust::Kpp.value:
            return c.PosLoopOn;
        case adjust::Tp.value:
            return c.PosLoopOn && c.PosRegKind == kPI;
        default:
            return true;
    }
}

}  // namespace

Form MakeAdjustForm(const DriveDescription& drive, const DriveTuning& tuning) {
    Form f;
    f.id = kAdjustDialog;
    f.caption = KELDAN_TEXT("Подстройка регуляторов");
    for (int i = 0; i < kAdjustCount; ++i) {
        const SettingLabel& s = *kAdjustedSettings[i];
        // Relies on the ids being consecutive in table order: i = 3 gives 104, Tc.
        const ControlId id{adjust::Kpt.value + i};
        f.fields.push_back(NumberField(id, std::string(s.label), std::string(s.unit),
                                       tuning.regs.*(s.regulator), editable(id, drive.config)));
    }
    return f;
}

void ApplyAdjustForm(const Form& form, DriveTuning& state) {
    RegulatorSettings& r = state.regs;
    for (int i = 0; i < kAdjustCount; ++i)
        ReadNumber(form, ControlId{adjust::Kpt.value + i}, r.*(kAdjustedSettings[i]->regulator));
    r.InvTt = integralCoefficient(r.Tt);
    r.InvTc = integralCoefficient(r.Tc);
    r.InvTp = integralCoefficient(r.Tp);
}

std::int16_t RunAdjustCommand(const DriveDescription& drive, DriveTuning& tuning,
                              Conversation& talk) {
    Form f = MakeAdjustForm(drive, tuning);
    // The edits live in f until here, so a cancelled dialog leaves the tuning untouched.
    if (!talk.fill(f)) return 0;
    ApplyAdjustForm(f, tuning);
    return 1;
}

}  // namespace keldan
