#include "commands/ParamsDialog.h"

#include <string>

#include "commands/FormFields.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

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
            return c.CurLoopOn;
        case param::Upc.id:
            return !c.PosLoopOn || c.SpeedLimitOn;
        case param::Upp.id:
            return c.PosLoopOn;
        case param::Ired.id:
            return c.PosLoopOn || c.ElasticLoadOn;
        case param::Cn.id:
        case param::Xn.id:
            return c.ElasticLoadOn;
        case param::Upt.id:
            return c.CurLoopOn && c.CurLimitOn;
        case param::Mv.id:
            return c.ExtTorqueOn;
        default:
            return true;
    }
}

}  // namespace

Form MakeParamsForm(const DriveState& state) {
    Form f;
    f.id = kParamsDialog;
    f.caption = KELDAN_TEXT("Ввод параметров");
    for (const ParamLabel* p : kParamsInTabOrder)
        f.fields.push_back(NumberField(p->id, std::string(p->label), std::string(p->unit),
                                       state.params.*(p->field), editable(p->id, state.config)));
    return f;
}

void ApplyParamsForm(const Form& form, DriveState& state) {
    for (const ParamLabel* p : kParamsInTabOrder) ReadNumber(form, p->id, state.params.*(p->field));
    UpdateDerivedQuantities(state.params);
    if (!state.config.ExtTorqueOn) state.params.Mv = 0;
}

std::int16_t RunParamsCommand(DriveState& state, Conversation& talk) {
    if (!state.config.CurLoopOn) state.params.Kt = 0;
    Form f = MakeParamsForm(state);
    if (!talk.fill(f)) return 0;
    ApplyParamsForm(f, state);
    return 1;
}

}  // namespace keldan
