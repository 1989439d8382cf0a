#include "commands/RealismDialog.h"

#include "commands/FormFields.h"
#include "core/NumberText.h"
#include "core/RealismLabels.h"
#include "resources/StringTable.h"

namespace keldan {

Form MakeRealismForm(const DriveDescription& state) {
    Form f;
    f.id = kRealismDialog;
    f.caption = std::string(LoadString(str::RealismCaption));
    f.statics.emplace_back(LoadString(str::RealismConverterNote));
    f.statics.emplace_back(LoadString(str::RealismFrictionNote));
    for (const RealismLabel* p : kRealismParams)
        f.fields.push_back(NumberField(p->id, std::string(p->label()), std::string(p->unit()),
                                       state.realism.*(p->field)));
    f.choice = TwoWayChoice(std::string(LoadString(str::RealismLoadHeading)), kLoadModelButton,
                            std::string(LoadString(str::RealismLoadPartsModel)), kTwoMassButton,
                            std::string(LoadString(str::RealismLoadTwoMass)),
                            state.realism.twoMassLoad ? 1 : 0);
    return f;
}

RealismOptions RealismOfForm(const Form& form, const RealismOptions& opened) {
    RealismOptions r = opened;
    for (const RealismLabel* p : kRealismParams) ReadNumber(form, p->id, r.*(p->field));
    if (form.choice) r.twoMassLoad = form.choice->selected == 1;
    return r;
}

std::int16_t RunRealismCommand(DriveDescription& state, Conversation& talk) {
    Form f = MakeRealismForm(state);
    if (!talk.fill(f)) return 0;
    const RealismOptions r = RealismOfForm(f, state.realism);
    // A limit below 0 is no converter's; -0 is 0, the unlimited converter.
    if (r.Ud < 0) {
        talk.warn(LoadString(str::Attention),
                  FormatC(std::string(LoadString(str::RealismUdNegative)).c_str(), double(r.Ud)));
        return 0;
    }
    // Friction takes energy out of the drive: a negative one would feed it.
    for (const RealismLabel* p : {&realism::Bd, &realism::Bn, &realism::Mc}) {
        const float value = r.*(p->field);
        if (value < 0) {
            const std::string name(p->name());
            talk.warn(LoadString(str::Attention),
                      FormatC(std::string(LoadString(str::RealismFrictionNegative)).c_str(),
                              name.c_str(), name.c_str(), double(value)));
            return 0;
        }
    }
    state.realism = r;
    return 1;
}

}  // namespace keldan
