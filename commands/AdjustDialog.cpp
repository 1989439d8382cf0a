#include "commands/AdjustDialog.h"

#include "commands/FormFields.h"
#include "core/Rounding.h"

namespace keldan {
namespace {

float integralCoefficient(float timeConstant) {
    return timeConstant == 0.0f ? 0.0f : StoreFloat(1.0 / timeConstant);
}

}  // namespace

Form MakeAdjustForm(const DriveState& state) {
    const LoopConfig& c = state.config;
    const RegulatorSettings& r = state.regs;
    const bool currentRegulator = c.CurLoopOn && c.CurRegKind != kRelay;
    Form f;
    f.id = kAdjustDialog;
    f.caption = "Подстройка регуляторов";
    f.fields = {
        NumberField(adjust::Kpt, "Kрт =", "", r.Kpt, currentRegulator),
        NumberField(adjust::Tt, "Tт =", "", r.Tt, currentRegulator && c.CurRegKind == kPI),
        NumberField(adjust::Kpc, "Kрс =", "", r.Kpc, true),
        NumberField(adjust::Tc, "Tс =", "", r.Tc, c.SpeedRegKind == kPI),
        NumberField(adjust::Kpp, "Kрп =", "", r.Kpp, c.PosLoopOn),
        NumberField(adjust::Tp, "Tп =", "", r.Tp, c.PosLoopOn && c.PosRegKind == kPI),
    };
    return f;
}

void ApplyAdjustForm(const Form& form, DriveTuning& state) {
    RegulatorSettings& r = state.regs;
    ReadNumber(form, adjust::Kpt, r.Kpt);
    ReadNumber(form, adjust::Tt, r.Tt);
    ReadNumber(form, adjust::Kpc, r.Kpc);
    ReadNumber(form, adjust::Tc, r.Tc);
    ReadNumber(form, adjust::Kpp, r.Kpp);
    ReadNumber(form, adjust::Tp, r.Tp);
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
