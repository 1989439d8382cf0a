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
bool editable(ParamId id, const LoopConfig& c) {
    const bool relay = c.CurRegKind == kRelay;
    switch (id.value) {
        case param::Ra.id.value:
        case param::Te.id.value:
        case param::Kw.id.value:
        case param::Ky.id.value:
        case param::Ty.id.value:
            return !relay;
        case param::Kt.id.value:
            return c.CurLoopOn;
        case param::Upc.id.value:
            return !c.PosLoopOn || c.SpeedLimitOn;
        case param::Upp.id.value:
            return c.PosLoopOn;
        case param::Ired.id.value:
            return c.PosLoopOn || c.ElasticLoadOn;
        case param::Cn.id.value:
        case param::Xn.id.value:
            return c.ElasticLoadOn;
        case param::Upt.id.value:
            return c.CurLoopOn && c.CurLimitOn;
        case param::Mv.id.value:
            return c.ExtTorqueOn;
        default:
            return true;
    }
}

}  // namespace

Form MakeParamsForm(const DriveDescription& state) {
    Form f;
    f.id = kParamsDialog;
    f.caption = KELDAN_TEXT("Ввод параметров");
    for (const ParamLabel* p : kParamsInTabOrder)
        f.fields.push_back(NumberField(p->control(), std::string(p->label), std::string(p->unit),
                                       state.params.*(p->field), editable(p->id, state.config)));
    return f;
}

void ApplyParamsForm(const Form& form, DriveDescription& state) {
    for (const ParamLabel* p : kParamsInTabOrder)
        ReadNumber(form, p->control(), state.params.*(p->field));
    UpdateDerivedQuantities(state.params);
    if (!state.config.ExtTorqueOn) state.params.Mv = 0;
}

std::int16_t RunParamsCommand(DriveDescription& state, Conversation& talk) {
    if (!state.config.CurLoopOn) state.params.Kt = 0;
    Form f = MakeParamsForm(state);
    if (!talk.fill(f)) return 0;
    ApplyParamsForm(f, state);
    return 1;
}

}  // namespace keldan
