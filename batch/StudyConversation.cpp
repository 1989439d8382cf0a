/*
 * Plays the part of the user for one variant of a study. A command hands in a form; fill types the
 * variant's answers into a copy, has the copy checked as the window would, and passes it back only
 * if every field is accepted. Position dialogs take a detour through attempt tracking, because the
 * design reopens them after a warning. A refusal leaves its message behind for the runner to
 * print, so the reason should be read before the next command can overwrite it.
 */
#include "batch/StudyConversation.h"

#include "batch/SetupAnswers.h"

#include <ostream>

#include "commands/AdjustDialog.h"
#include "commands/FormCheck.h"
#include "commands/IntegrationDialog.h"
#include "commands/ParamsDialog.h"
#include "commands/PositionDialogs.h"
#include "commands/RealismDialog.h"
#include "commands/RelayDialog.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

// Message texts keep the string table's line ends, "\r\n" and sometimes "\n\r"; a terminal
// wants plain "\n".
std::string terminalText(std::string_view text) {
    // A mixed pair counts as one line end, two equal characters as two: "\r\n\r\n" gives two line
    // ends, and so does "\n\n". A lone '\r' becomes '\n'.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '\r' || c == '\n') && i + 1 < text.size() &&
            (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) {
            out += '\n';
            // Skips the second half of the pair, which would otherwise add an empty line.
            ++i;
        } else {
            out += c == '\r' ? '\n' : c;
        }
    }
    return out;
}

}  // namespace

void StudyConversation::print(std::string_view caption, std::string_view text) {
    if (quiet_) return;
    out_ << "[" << caption << "]\n" << terminalText(text) << "\n\n";
}

bool StudyConversation::ask(std::string_view caption, std::string_view text) {
    print(caption, text);
    return true;
}

void StudyConversation::tell(std::string_view caption, std::string_view text) {
    print(caption, text);
}

// The warning is stored even when quiet suppresses the printing, since the runner reports it after
// a refusal. lastWarning_ keeps it apart from reason_, which other refusals overwrite.
void StudyConversation::warn(std::string_view caption, std::string_view text) {
    print(caption, text);
    lastWarning_ = terminalText(text);
    reason_ = lastWarning_;
}

// An absent answer succeeds and leaves the value the dialog opened with, even if the field is
// disabled. Only an answer that was given needs a field open for input.
bool StudyConversation::type(Form& form, ControlId fieldId, const TypedNumber& text) {
    if (!text) return true;
    FormField* f = form.field(fieldId);
    if (f == nullptr || !f->enabled) {
        reason_ = KELDAN_TR("Поле \"") +
                  (f ? std::string(Translated(std::string_view(f->label)))
                     : std::to_string(fieldId.value)) +
                  KELDAN_TR("\" диалога \"") +
                  std::string(Translated(std::string_view(form.caption))) +
                  KELDAN_TR("\" закрыто для ввода в этой настройке.");
        return false;
    }
    f->text = *text;
    return true;
}

bool StudyConversation::fillPosition(Form& form) {
    // insert reports false when this dialog was already shown in the current attempt. For example,
    // mode, crossover, mode again: the third dialog moves on to attempt 1.
    if (!positionDialogsShown_.insert(form.id).second) {
        const auto next = variant_.tuningAttempt(attempt_ + 1);
        if (!next) {
            reason_ = lastWarning_.empty()
                          ? KELDAN_TR("Контур положения не рассчитан с данными исследования.")
                          : lastWarning_;
            // Returning false cancels the dialog; answering it again from the same attempt would
            // bring the same warning back without end.
            return false;
        }
        ++attempt_;
        // The whole set of answers is replaced, so a relay dialog opened after this also reads its
        // band from the new attempt.
        tuning_ = *next;
        // The reopened dialog counts as shown in the new attempt. Emptying the set instead would
        // let it open once more before the next attempt is taken.
        positionDialogsShown_ = {form.id};
    }
    const PositionAnswers& p = tuning_.position;
    switch (form.id.value) {
        case kPositionModeDialog.value:
            if (p.mode && form.choice) form.choice->selected = *p.mode;
            return true;
        case kQualityFactorDialog.value:
            return type(form, kQualityFactorField, p.Dobr);
        case kDynamicErrorDialog.value:
            // The chain stops at the first closed field, so reason_ names that one.
            return type(form, kErrorField, p.Epos) && type(form, kMaxSpeedField, p.Vmax) &&
                   type(form, kMaxAccelerationField, p.Amax);
        case kAdditionalDataDialog.value:
            if (p.additional && form.choice) form.choice->selected = *p.additional;
            return true;
        case kCrossoverDialog.value:
            return type(form, kCrossoverField, p.Wcp);
        case kOscillationIndexDialog.value:
            return type(form, kOscillationIndexField, p.Mp);
        default:
            // typeAnswers sends just the six dialogs handled above; a new position dialog needs a
            // case in both switches.
            return false;
    }
}

// The study's texts are checked when the file is read; a sweep's values are typed later, and a
// value no field takes (beyond the float range, or rounding to 0) is refused here as the window
// would refuse it: the dialog is cancelled with the window's warning as the reason.
bool StudyConversation::fill(Form& form) {
    // Typing goes into a copy, so a refusal halfway through leaves the caller's form as it was,
    // and the untouched form is there to compare with.
    Form typed = form;
    if (!typeAnswers(typed)) return false;
    if (const std::optional<RefusedField> refused = FirstRefusedField(form, typed)) {
        warn(LoadString(str::Attention), refused->message);
        return false;
    }
    form = std::move(typed);
    return true;
}

bool StudyConversation::typeAnswers(Form& form) {
    switch (form.id.value) {
        case kParamsDialog.value:
            // Parameters are matched by position: variant_.params must follow the order of the
            // form's fields.
            for (int i = 0; i < kParamCount; ++i)
                if (!type(form, form.fields[i].id, variant_.params[i])) return false;
            return true;
        case kRelayDialog.value:
            return type(form, kRelayBandField, tuning_.relayBand);
        case kAdjustDialog.value:
            // Relies on the adjustment fields having consecutive ids that start at Kpt, in the
            // order of variant_.adjustments.
            for (int i = 0; i < kAdjustCount; ++i)
                if (!type(form, ControlId{adjust::Kpt.value + i}, variant_.adjustments[i]))
                    return false;
            return true;
        case kRealismDialog.value:
            for (int i = 0; i < kRealismParamCount; ++i)
                if (!type(form, kRealismParams[i]->id, variant_.realism[i])) return false;
            if (variant_.twoMassLoad && form.choice) form.choice->selected = *variant_.twoMassLoad;
            if (!type(form, realism::kSeedField, variant_.seed)) return false;
            // The further choices are recognised by the id of their first button, so their order
            // in the form does not matter.
            for (FormChoice& c : form.moreChoices) {
                if (c.firstId == realism::kRuleTustinButton && variant_.rule)
                    c.selected = *variant_.rule;
                if (c.firstId == realism::kDelayOffButton && variant_.computationDelay)
                    c.selected = *variant_.computationDelay;
            }
            return true;
        case kIntegrationDialog.value:
            if (!type(form, kIntTimeField, variant_.IntTime) ||
                !type(form, kIntParamField, variant_.IntParam))
                return false;
            if (variant_.method && form.choice) form.choice->selected = *variant_.method;
            return true;
        case kPositionModeDialog.value:
        case kQualityFactorDialog.value:
        case kDynamicErrorDialog.value:
        case kAdditionalDataDialog.value:
        case kCrossoverDialog.value:
        case kOscillationIndexDialog.value:
            return fillPosition(form);
        default:
            reason_ = KELDAN_TR("Диалог ") + std::to_string(form.id.value) +
                      KELDAN_TR(" не предусмотрен в исследовании.");
            return false;
    }
}

// Unlike other refusals, this one sets studyFault_, which makes the runner return kBadStudy
// instead of kCommandRefused.
bool StudyConversation::setup(SetupDialog& dialog) {
    if (AnswerSetup(dialog, variant_, reason_)) return true;
    studyFault_ = true;
    return false;
}

}  // namespace keldan::batch
