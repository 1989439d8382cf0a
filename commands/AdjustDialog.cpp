#include "commands/AdjustDialog.h"

#include <string>

#include "commands/FormFields.h"
#include "core/Rounding.h"
#include "core/SettingLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

float integralCoefficient(float timeConstant) {
    return timeConstant == 0.0f ? 0.0f : StoreFloat(1.0 / timeConstant);
}

// Kpc is always editable; the others where their regulator exists in the configuration.
bool editable(int id, const LoopConfig& c) {
    const bool currentRegulator = c.CurLoopOn && c.CurRegKind != kRelay;
    switch (id) {
        case adjust::Kpt:
            return currentRegulator;
        case adjust::Tt:
            return currentRegulator && c.CurRegKind == kPI;
        case adjust::Tc:
            return c.SpeedRegKind == kPI;
        case adjust::Kpp:
            return c.PosLoopOn;
        case adjust::Tp:
            return c.PosLoopOn && c.PosRegKind == kPI;
        default:
            return true;
    }
}

}  // namespace

Form MakeAdjustForm(const DriveState& state) {
    Form f;
    f.id = kAdjustDialog;
    f.caption = KELDAN_TEXT("Подстройка регуляторов");
    for (int i = 0; i < kAdjustCount; ++i) {
        const SettingLabel& s = *kAdjustedSettings[i];
        const int id = adjust::Kpt + i;
        f.fields.push_back(NumberField(id, std::string(s.label), std::string(s.unit),
                                       state.regs.*(s.regulator), editable(id, state.config)));
    }
    return f;
}

void ApplyAdjustForm(const Form& form, DriveState& state) {
    RegulatorSettings& r = state.regs;
    for (int i = 0; i < kAdjustCount; ++i)
        ReadNumber(form, adjust::Kpt + i, r.*(kAdjustedSettings[i]->regulator));
    r.InvTt = integralCoefficient(r.Tt);
    r.InvTc = integralCoefficient(r.Tc);
    r.InvTp = integralCoefficient(r.Tp);
}

std::int16_t RunAdjustCommand(DriveState& state, Conversation& talk) {
    Form f = MakeAdjustForm(state);
    if (!talk.fill(f)) return 0;
    ApplyAdjustForm(f, state);
    return 1;
}

}  // namespace keldan
