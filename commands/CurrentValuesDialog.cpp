/*
 * Shows the drive's present parameters and a description of its configuration in a form that
 * changes nothing. MakeCurrentValuesForm fills ten numeric fields from a table, then turns each
 * sentence from DescribeConfiguration into a line of text. The sentences decide which lines appear
 * and in what order; this code supplies only their wording and numbers. RunCurrentValuesCommand
 * hands the finished form to the conversation.
 */
#include "commands/CurrentValuesDialog.h"

#include <string>
#include <string_view>

#include "commands/FormFields.h"
#include "core/ConfigurationSentences.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

std::string text(TextId id) {
    return std::string(LoadString(id));
}

// The string-table text itself is the format, so a text used here must have a place for exactly
// one double. A sentence without a number goes through text() instead, which does no formatting.
std::string withValue(TextId id, float value) {
    return FormatC(text(id).c_str(), double(value));
}

// Two string-table texts that make one line, the second a format for `value`.
std::string joined(TextId head, TextId tail, float value) {
    // The halves are joined before formatting, so the head is part of the format too: a conversion
    // in it would take the value meant for the tail.
    return FormatC((text(head) + text(tail)).c_str(), double(value));
}

// The dialog's line for a sentence, from the string table.
std::string sentenceLine(ConfigSentence sentence, const DriveParams& p) {
    using S = ConfigSentence;
    // There is no default case, which lets a compiler that checks enum switches point out a
    // sentence added without a line here.
    switch (sentence) {
        case S::NoCurrentLoop:
            return text(TextId{1215});
        case S::CurrentRegP:
            return text(TextId{1216});
        case S::CurrentRegPI:
            return text(TextId{1217});
        case S::CurrentRegRelay:
            return text(TextId{1218});
        case S::NoCurrentLimit:
            return text(TextId{1219});
        case S::CurrentLimit:
            return withValue(TextId{1220}, p.Upt);
        case S::SpeedRegP:
            return text(TextId{1221});
        case S::SpeedRegPI:
            return text(TextId{1222});
        case S::ModularOptimumWithoutCurrentLoop:
            return text(TextId{1223});
        case S::ModularOptimum:
            return text(TextId{1224});
        case S::RelayOscillationIndex:
            return withValue(TextId{1225}, p.Msk);
        // Texts 1226 and 1229 are shared heads, each followed by one of two tails: the oscillation
        // index tail carries Msk, the optimum tail has no number. Rewording a head changes both of
        // its sentences.
        case S::PCurrentOscillationIndex:
            return joined(TextId{1226}, TextId{1227}, p.Msk);
        case S::PCurrentModularOptimum:
            return text(TextId{1226}) + text(TextId{1228});
        case S::PiCurrentOscillationIndex:
            return joined(TextId{1229}, TextId{1230}, p.Msk);
        case S::PiCurrentSymmetricOptimum:
            return text(TextId{1229}) + text(TextId{1231});
        case S::NoPositionLoop:
            return text(TextId{1232});
        case S::SpeedReference:
            return withValue(TextId{1233}, p.Upc);
        case S::PositionRegPI:
            return text(TextId{1234});
        case S::PositionRegP:
            return text(TextId{1235});
        case S::NoSpeedLimit:
            return text(TextId{1236});
        case S::SpeedLimit:
            return text(TextId{1237});
        // The same Ired is shown here and under LoadGearRatio, with a different text for each.
        case S::PositionGearRatio:
            return withValue(TextId{1238}, p.Ired);
        case S::PositionReference:
            return withValue(TextId{1239}, p.Upp);
        case S::RigidLoad:
            return text(TextId{1240});
        case S::ElasticLoad:
            return text(TextId{1241});
        case S::LoadGearRatio:
            return withValue(TextId{1242}, p.Ired);
        case S::Stiffness:
            return withValue(TextId{1243}, p.Cn);
        case S::Losses:
            return withValue(TextId{1244}, p.Xn);
        case S::NoExternalTorque:
            return text(TextId{1245});
        case S::ExternalTorque:
            return withValue(TextId{1246}, p.Mv);
    }
    // Reached only by a value that no case handles. The caller still appends the result, so such a
    // sentence shows as an empty line.
    return {};
}

// The ten read-only fields. Their labels and units are this dialog's own, as the program has
// always shown them, and differ from the parameters dialog's on purpose: other letters ("Tэ",
// "Jd", "J'n"), other units ("Нм/А", and Kт in "Ом" where the parameters dialog says "В/А").
// Only the field each shows comes from the parameter table.
struct CurrentValueField {
    ControlId id;
    std::string_view label;
    std::string_view unit;
    // Leads to the DriveParams member through its `field`, a pointer to member that is applied to
    // the current parameters when the form is built.
    const ParamLabel* param;
};
// The array order is the order of the fields in the form. A row pairs its label and unit with a
// parameter by hand, so changing the pointer alone would show another value under the old label.
constexpr CurrentValueField kFields[] = {
    {ControlId{101}, KELDAN_TEXT("Rя ="), KELDAN_TEXT("Ом"), &param::Ra},
    {ControlId{102}, KELDAN_TEXT("Tэ ="), KELDAN_TEXT("с"), &param::Te},
    {ControlId{103}, "Km =", KELDAN_TEXT("Нм/А"), &param::Km},
    {ControlId{104}, "Kw =", KELDAN_TEXT("Вс/рад"), &param::Kw},
    {ControlId{105}, "Ky =", "", &param::Ky},
    {ControlId{106}, "Ty =", KELDAN_TEXT("с"), &param::Ty},
    {ControlId{107}, KELDAN_TEXT("Kт ="), KELDAN_TEXT("Ом"), &param::Kt},
    {ControlId{108}, "Kc =", KELDAN_TEXT("Вс/рад"), &param::Kc},
    {ControlId{109}, "Jd =", KELDAN_TEXT("кг*м^2"), &param::Jd},
    {ControlId{110}, "J'n =", KELDAN_TEXT("кг*м^2"), &param::Jn},
};

}  // namespace

// Takes a snapshot: numbers are copied or formatted now, so a form built earlier does not follow
// later changes of the state.
Form MakeCurrentValuesForm(const DriveState& state) {
    const DriveParams& p = state.params;
    Form f;
    f.id = kCurrentValuesDialog;
    f.caption = KELDAN_TEXT("Текущие параметры и настройка");
    for (const CurrentValueField& c : kFields)
        f.fields.push_back(NumberField(c.id, std::string(c.label), std::string(c.unit),
                                       p.*(c.param->field), false));
    // The configuration selects the sentences, while the numbers in them come from the parameters,
    // so both must belong to the same state.
    for (ConfigSentence s : DescribeConfiguration(state.config))
        f.lines.push_back(sentenceLine(s, p));
    return f;
}

// Returns 1 for OK and 0 for Cancel. The form is a local copy that is not read back and the state
// is const, so neither answer alters the drive.
std::int16_t RunCurrentValuesCommand(const DriveState& state, Conversation& talk) {
    Form f = MakeCurrentValuesForm(state);
    return talk.fill(f) ? 1 : 0;
}

}  // namespace keldan
