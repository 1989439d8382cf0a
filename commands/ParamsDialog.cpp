#include "commands/ParamsDialog.h"

#include <string>

#include "commands/FormFields.h"
#include "core/ParamLabels.h"

namespace keldan {
namespace {

struct ParamSlot {
    const ParamLabel& label;
    float DriveParams::*field;
};

// Tab order: row by row, left column first. OK reads in the same order.
const ParamSlot kSlots[] = {
    {param::Ra, &DriveParams::Ra},     {param::Te, &DriveParams::Te},
    {param::Km, &DriveParams::Km},     {param::Kw, &DriveParams::Kw},
    {param::Ky, &DriveParams::Ky},     {param::Ty, &DriveParams::Ty},
    {param::Kt, &DriveParams::Kt},     {param::Kc, &DriveParams::Kc},
    {param::Jd, &DriveParams::Jd},     {param::Jn, &DriveParams::Jn},
    {param::Upc, &DriveParams::Upc},   {param::Upp, &DriveParams::Upp},
    {param::Ired, &DriveParams::Ired}, {param::Cn, &DriveParams::Cn},
    {param::Xn, &DriveParams::Xn},     {param::Upt, &DriveParams::Upt},
    {param::Mv, &DriveParams::Mv},     {param::Msk, &DriveParams::Msk},
};

// Whether the person may edit a parameter in this configuration. Upc is the speed reference
// without a position loop and the speed limit with one, so it is editable wherever the drive
// uses it; Ired scales the result columns of a rigid load under a position loop and of an
// elastic load, so likewise.
bool editable(int id, const LoopConfig& c) {
    const bool relay = c.CurRegKind == kRelay;
    switch (id) {
        case param::Ra.id:
        case param::Te.id:
        case param::Kw.id:
        case param::Ky.id:
        case param::Ty.id:
            return !relay;
        case param::Kt.id:
            return c.CurLoopOn != 0;
        case param::Upc.id:
            return c.PosLoopOn == 0 || c.SpeedLimitOn == 1;
        case param::Upp.id:
            return c.PosLoopOn != 0;
        case param::Ired.id:
            return c.PosLoopOn != 0 || c.ElasticLoadOn != 0;
        case param::Cn.id:
        case param::Xn.id:
            return c.ElasticLoadOn != 0;
        case param::Upt.id:
            return c.CurLoopOn != 0 && c.CurLimitOn != 0;
        case param::Mv.id:
            return c.ExtTorqueOn != 0;
        default:
            return true;
    }
}

}  // namespace

Form MakeParamsForm(DriveState& state) {
    if (state.config.CurLoopOn == 0) state.params.Kt = 0;
    Form f;
    f.id = kParamsDialog;
    f.caption = "Ввод параметров";
    for (const ParamSlot& s : kSlots)
        f.fields.push_back(NumberField(s.label.id, std::string(s.label.label),
                                       std::string(s.label.unit), state.params.*s.field,
                                       editable(s.label.id, state.config)));
    return f;
}

void ApplyParamsForm(const Form& form, DriveState& state) {
    for (const ParamSlot& s : kSlots) ReadNumber(form, s.label.id, state.params.*s.field);
    UpdateDerivedQuantities(state.params);
    if (state.config.ExtTorqueOn == 0) state.params.Mv = 0;
}

std::int16_t RunParamsCommand(DriveState& state, Conversation& talk) {
    Form f = MakeParamsForm(state);
    if (!talk.fill(f)) return 0;
    ApplyParamsForm(f, state);
    return 1;
}

}  // namespace keldan
