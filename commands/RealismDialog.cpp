/*
 * Lets the person edit the drive's realism options as one set that is stored whole or not at all.
 * RunRealismCommand builds the form from the current options, reads the filled form into a
 * separate RealismOptions, and has that checked for values and combinations that make no sense.
 * Only a set without objection replaces the one in the state. Parsing and checking both start from
 * the options as they were when the dialog opened, so the state must not be written before both
 * are done.
 */
#include "commands/RealismDialog.h"

#include <cmath>

#include "commands/FormFields.h"
#include "core/DigitalController.h"
#include "core/NumberText.h"
#include "core/RealismLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// Gives an owned string, because the labels are stored in the form and the message formats need
// c_str(). A temporary made inside a FormatC call lives until that call has returned.
std::string Text(TextId id) {
    return std::string(LoadString(id));
}

// A seed the field can hold exactly: a whole number from 0 to kLargestSeed.
bool IsSeed(float typed) {
    // A typed 2.5 fails because trunc gives 2, and a NaN fails the comparisons. The range test
    // also keeps the later cast to uint32_t defined.
    return typed >= 0 && typed <= realism::kLargestSeed && std::trunc(typed) == typed;
}

}  // namespace

Form MakeRealismForm(const DriveDescription& state) {
    Form f;
    f.id = kRealismDialog;
    f.caption = Text(str::RealismCaption);
    f.statics.push_back(Text(str::RealismConverterNote));
    f.statics.push_back(Text(str::RealismFrictionNote));
    f.statics.push_back(Text(str::RealismDigitalNote));
    f.statics.push_back(Text(str::RealismEncoderNote));
    for (const RealismLabel* p : kRealismParams)
        f.fields.push_back(NumberField(p->id, std::string(p->label()), std::string(p->unit()),
                                       state.realism.*(p->field)));
    // The seed is an integer in the options but passes through the form as a float, hence the
    // casts here and on reading, and the upper limit in IsSeed.
    f.fields.push_back(NumberField(realism::kSeedField, Text(str::RealismSeedLabel), std::string(),
                                   float(state.realism.seed)));
    f.choice = TwoWayChoice(Text(str::RealismLoadHeading), kLoadModelButton,
                            Text(str::RealismLoadPartsModel), kTwoMassButton,
                            Text(str::RealismLoadTwoMass), state.realism.twoMassLoad ? 1 : 0);
    // These groups are told apart on reading by the id of their first button, so their order here
    // is free but those ids must stay distinct.
    f.moreChoices.push_back(TwoWayChoice(
        Text(str::RealismRuleHeading), realism::kRuleTustinButton, Text(str::RealismRuleTustin),
        realism::kRuleForwardButton, Text(str::RealismRuleForward),
        state.realism.rule == DiscretisationRule::Forward ? 1 : 0));
    f.moreChoices.push_back(TwoWayChoice(Text(str::RealismDelayHeading), realism::kDelayOffButton,
                                         Text(str::RealismDelayOff), realism::kDelayOnButton,
                                         Text(str::RealismDelayOn),
                                         state.realism.computationDelay ? 1 : 0));
    return f;
}

RealismOptions RealismOfForm(const Form& form, const RealismOptions& opened) {
    // Starting from the opened options is what lets an unreadable field or an absent radio group
    // keep its earlier value.
    RealismOptions r = opened;
    for (const RealismLabel* p : kRealismParams) ReadNumber(form, p->id, r.*(p->field));
    float seed = float(opened.seed);
    ReadNumber(form, realism::kSeedField, seed);
    // A number that is no seed, such as 2.5, is dropped here and the old seed stays in the result.
    // Unbuildable therefore has to look at the form again to report it.
    if (IsSeed(seed)) r.seed = std::uint32_t(seed);
    if (form.choice) r.twoMassLoad = form.choice->selected == 1;
    for (const FormChoice& c : form.moreChoices) {
        if (c.firstId == realism::kRuleTustinButton)
            r.rule = c.selected == 1 ? DiscretisationRule::Forward : DiscretisationRule::Tustin;
        else if (c.firstId == realism::kDelayOffButton)
            r.computationDelay = c.selected == 1;
    }
    return r;
}

namespace {

// The first reason the options cannot be a drive's, as the warning says it; empty if none.
std::string Unbuildable(const Form& form, const RealismOptions& opened, const RealismOptions& r) {
    // A limit below 0 is no converter's; -0 is 0, the unlimited converter.
    if (r.Ud < 0) return FormatC(Text(str::RealismUdNegative).c_str(), double(r.Ud));
    // Friction takes energy out of the drive: a negative one would feed it.
    for (const RealismLabel* p : {&realism::Bd, &realism::Bn, &realism::Mc}) {
        const float value = r.*(p->field);
        if (value < 0) {
            // The name is passed twice and then the value, so the placeholders of the message text
            // must keep that order.
            const std::string name(p->name());
            return FormatC(Text(str::RealismFrictionNegative).c_str(), name.c_str(), name.c_str(),
                           double(value));
        }
    }
    // A period, a count of lines and a noise's RMS are sizes.
    for (const RealismLabel* p : {&realism::Ts, &realism::N, &realism::noise}) {
        const float value = r.*(p->field);
        if (value < 0) {
            const std::string name(p->name());
            return FormatC(Text(str::RealismValueNegative).c_str(), name.c_str(), name.c_str(),
                           double(value));
        }
    }
    if (std::trunc(r.N) != r.N)
        return FormatC(Text(str::RealismLinesNotWhole).c_str(), double(r.N));
    // Reads the typed seed afresh, since r already holds the old seed in place of a bad one.
    float seed = float(opened.seed);
    ReadNumber(form, realism::kSeedField, seed);
    if (!IsSeed(seed)) return FormatC(Text(str::RealismSeedNotWhole).c_str(), double(seed));
    // A period of exactly 0 passes, as it stands for the continuous controller; only a positive
    // period below the minimum is refused.
    if (r.Ts > 0 && r.Ts < kSmallestSamplingPeriod)
        return FormatC(Text(str::SamplingTooShort).c_str(), double(r.Ts),
                       double(kSmallestSamplingPeriod));
    // The speed is the encoder's difference over a period: a continuous controller has none.
    if (r.N > 0 && r.Ts == 0)
        return FormatC(Text(str::RealismEncoderNotSampled).c_str(), double(r.N));
    // Negative line counts were refused above, so N == 0 is the one case without an encoder. For
    // example, noise 0.1 with N = 0 ends here.
    if (r.noise > 0 && r.N == 0)
        return FormatC(Text(str::RealismNoiseWithoutEncoder).c_str(), double(r.noise));
    return {};
}

}  // namespace

std::int16_t RunRealismCommand(DriveDescription& state, Conversation& talk) {
    Form f = MakeRealismForm(state);
    if (!talk.fill(f)) return 0;
    const RealismOptions r = RealismOfForm(f, state.realism);
    // A warning returns 0 just as Cancel does, so the caller cannot tell the two apart from the
    // result.
    if (const std::string why = Unbuildable(f, state.realism, r); !why.empty()) {
        talk.warn(LoadString(str::Attention), why);
        return 0;
    }
    state.realism = r;
    return 1;
}

}  // namespace keldan
