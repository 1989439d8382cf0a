/*
 * Listens in on the window's dialogs and turns what the person accepted into a study variant.
 * Between beginCommand and endCommand, fill first offers an opened study's answers, then lets the
 * person decide, and records the accepted form in pending_. Only a command that finished moves its
 * part of pending_ into answers_, so a cancelled one leaves no trace there. When a study is asked
 * for, the configuration, parameters and realism come from the drive's state, and the tuning,
 * adjustment and integration from answers_.
 */
#include "batch/StudyRecorder.h"

#include <charconv>
#include <ostream>

#include "commands/AdjustDialog.h"
#include "commands/CommandAvailability.h"
#include "commands/IntegrationDialog.h"
#include "commands/ParamsDialog.h"
#include "commands/PositionDialogs.h"
#include "commands/RelayDialog.h"
#include "core/ParamLabels.h"
#include "core/RealismLabels.h"

namespace keldan::batch {
namespace {

// The initial values' conversation prints nothing: its messages are never shown.
std::ostream& silent() {
    // A stream without a buffer discards all output. It is static because the conversation keeps a
    // reference to it.
    static std::ostream none(nullptr);
    return none;
}

// An editable field's text as the person left it; read-only fields are no answer.
TypedNumber answer(const Form& form, ControlId fieldId) {
    const FormField* f = form.field(fieldId);
    if (f == nullptr || !f->enabled) return std::nullopt;
    return f->text;
}

std::optional<int> choiceOf(const Form& form) {
    if (!form.choice) return std::nullopt;
    return form.choice->selected;
}

// Copies the group whole, absent answers included, so passing an empty Variant clears it in the
// target.
void keepTuning(const Variant& from, Variant& to) {
    to.relayBand = from.relayBand;
    to.position = from.position;
    to.laterAttempts = from.laterAttempts;
    to.attemptsListed = from.attemptsListed;
}

void keepAdjust(const Variant& from, Variant& to) {
    to.adjust = from.adjust;
    to.adjustments = from.adjustments;
}

void keepIntegration(const Variant& from, Variant& to) {
    to.IntTime = from.IntTime;
    to.IntParam = from.IntParam;
    to.method = from.method;
}

// The shortest text that reads back as the same float.
std::string shortestText(float value) {
    // For example 0.1f gives "0.1", not "0.100000001". 32 characters hold the shortest form of any
    // float, and to_chars writes no terminating zero, so the string ends at r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

void StudyRecorder::beginCommand(CommandId id) {
    command_ = id;
    pending_ = Variant{};
    positionShown_.clear();
    prefill_.reset();
    // A new conversation for each command starts again at the first tuning attempt. initial_
    // outlives opened_, so the dialogs keep offering the study's answers after the drive was
    // changed; the test of opened_ covers a study whose last variant is empty.
    if (opened_ || initial_ != Variant{})
        prefill_ = std::make_unique<StudyConversation>(initial_, silent(), true);
}

void StudyRecorder::endCommand(CommandId id, bool done) {
    prefill_.reset();
    command_ = CommandId{};
    // A command that was cancelled or failed changes neither the answers nor the opened study.
    if (!done) return;
    switch (id.value) {
        case cmd::Setup.value:
            // A new description leaves no tuning standing.
            keepTuning(Variant{}, answers_);
            // The integration answers are kept: they do not depend on the regulators.
            keepAdjust(Variant{}, answers_);
            break;
        case cmd::Params.value:
        case cmd::Realism.value:  // read from the drive when the study is saved
            // Nothing is copied, but leaving the switch still drops the opened study below, as the
            // drive has changed.
            break;
        case cmd::Tuning.value:
            keepTuning(pending_, answers_);
            keepAdjust(Variant{}, answers_);  // an adjustment belongs to the tuning before
            break;
        case cmd::Adjust.value:
            keepAdjust(pending_, answers_);
            break;
        case cmd::Integration.value:
            keepIntegration(pending_, answers_);
            break;
        default:
            return;  // saving the report or looking at results changes no answer
    }
    // From here on, study() builds a single variant from the state instead of returning the opened
    // file's variants.
    opened_.reset();
}

// The study must have at least one variant. Only the three groups kept from dialogs go into
// answers_; the rest is read from the drive when the study is saved.
void StudyRecorder::opened(const Study& study) {
    opened_ = study;
    initial_ = study.variants.back();
    answers_ = Variant{};
    keepTuning(initial_, answers_);
    keepAdjust(initial_, answers_);
    keepIntegration(initial_, answers_);
}

// An unchanged opened study comes back with all its variants; after a change only one variant is
// given.
Study StudyRecorder::study(const DriveState& state, const ShellWorkingState& working) const {
    if (opened_) return *opened_;
    Variant v = VariantOfState(state, working);
    keepTuning(answers_, v);
    keepAdjust(answers_, v);
    keepIntegration(answers_, v);
    return Study{{v}};
}

bool StudyRecorder::ask(std::string_view caption, std::string_view text) {
    return person_.ask(caption, text);
}

void StudyRecorder::tell(std::string_view caption, std::string_view text) {
    person_.tell(caption, text);
}

void StudyRecorder::warn(std::string_view caption, std::string_view text) {
    person_.warn(caption, text);
}

// Nothing is recorded here, since VariantOfState reads the accepted configuration from the drive's
// state.
bool StudyRecorder::setup(SetupDialog& dialog) {
    return person_.setup(dialog);
}

bool StudyRecorder::progress(double fraction) {
    return person_.progress(fraction);
}

bool StudyRecorder::fill(Form& form) {
    if (prefill_) {
        // If the study's answers do not fit this form, the person sees the dialog with its own
        // values and no message, because the prefill works on a copy and its conversation is
        // silent.
        Form initial = form;
        if (prefill_->fill(initial)) form = std::move(initial);
    }
    if (!person_.fill(form)) return false;
    // Recorded after the person accepted, so the values are theirs and not the prefilled ones.
    record(form);
    return true;
}

void StudyRecorder::record(const Form& form) {
    switch (form.id.value) {
        case kRelayDialog.value:
            if (command_ != cmd::Tuning) return;
            // Once a later attempt has begun, the band belongs to that attempt, just as
            // StudyConversation takes it from the current attempt on replay.
            if (pending_.attemptsListed)
                pending_.laterAttempts.back().relayBand = answer(form, kRelayBandField);
            else
                pending_.relayBand = answer(form, kRelayBandField);
            return;
        case kAdjustDialog.value:
            // The flag is what makes the runner carry out the adjustment; without it the values
            // would not be used.
            pending_.adjust = true;
            for (int i = 0; i < kAdjustCount; ++i)
                pending_.adjustments[i] = answer(form, ControlId{adjust::Kpt.value + i});
            return;
        case kIntegrationDialog.value:
            pending_.IntTime = answer(form, kIntTimeField);
            pending_.IntParam = answer(form, kIntParamField);
            pending_.method = choiceOf(form);
            return;
        case kPositionModeDialog.value:
        case kQualityFactorDialog.value:
        case kDynamicErrorDialog.value:
        case kAdditionalDataDialog.value:
        case kCrossoverDialog.value:
        case kOscillationIndexDialog.value:
            if (command_ == cmd::Tuning) recordPosition(form);
            return;
        default:
            return;
    }
}

// A dialog the design opens again after its warning begins the next attempt.
void StudyRecorder::recordPosition(const Form& form) {
    // Must keep the same rule as StudyConversation::fillPosition, or a recorded study would replay
    // its answers in the wrong attempts. With mode, crossover, mode, the second mode goes into
    // laterAttempts[0].
    if (!positionShown_.insert(form.id).second) {
        pending_.attemptsListed = true;
        pending_.laterAttempts.emplace_back();
        positionShown_ = {form.id};
    }
    // Chosen after the step above, so that a reopened dialog writes to the attempt just added.
    PositionAnswers& p =
        pending_.attemptsListed ? pending_.laterAttempts.back().position : pending_.position;
    switch (form.id.value) {
        case kPositionModeDialog.value:
            p.mode = choiceOf(form);
            break;
        case kQualityFactorDialog.value:
            p.Dobr = answer(form, kQualityFactorField);
            break;
        case kDynamicErrorDialog.value:
            p.Epos = answer(form, kErrorField);
            p.Vmax = answer(form, kMaxSpeedField);
            p.Amax = answer(form, kMaxAccelerationField);
            break;
        case kAdditionalDataDialog.value:
            p.additional = choiceOf(form);
            break;
        case kCrossoverDialog.value:
            p.Wcp = answer(form, kCrossoverField);
            break;
        case kOscillationIndexDialog.value:
            p.Mp = answer(form, kOscillationIndexField);
            break;
    }
}

// Each value left unset here means that the dialog keeps what it opens with when the study is run.
Variant VariantOfState(const DriveState& state, const ShellWorkingState& working) {
    Variant v;
    const LoopConfig& c = state.config;
    // Before the first setup the configuration is still to be defaulted: the study's setup
    // dialog then opens on the defaults, as the window's would.
    if (working.SetupDefaultsPending == 0) {
        v.setup[kPosLoopOn] = c.PosLoopOn;
        v.setup[kCurLoopOn] = c.CurLoopOn;
        v.setup[kExtTorqueOn] = c.ExtTorqueOn;
        v.setup[kElasticLoadOn] = c.ElasticLoadOn;
        v.setup[kCurRegKind] = c.CurRegKind;
        v.setup[kSpeedRegKind] = c.SpeedRegKind;
        v.setup[kSpeedTuneKind] = c.SpeedTuneKind;
        v.setup[kCurLimitOn] = c.CurLimitOn;
        v.setup[kSpeedLimitOn] = c.SpeedLimitOn;
    }
    // The form is built only to learn which parameters this configuration lets one edit. A closed
    // one must stay unset, because StudyConversation::type refuses text for a disabled field. The
    // fields and kParamsInTabOrder have to share one order.
    const Form params = MakeParamsForm(state);
    for (int i = 0; i < kParamCount; ++i)
        if (params.fields[i].enabled)
            v.params[i] = shortestText(state.params.*(kParamsInTabOrder[i]->field));
    // The drive as it is built, when any option is on: a saved study runs the model it was
    // studied with.
    const RealismOptions& r = state.realism;
    // With all options at their defaults the group is left out, which runs the same: AnswerRealism
    // resets the options before each variant.
    if (r != RealismOptions{}) {
        v.realismGiven = true;
        for (int i = 0; i < kRealismParamCount; ++i)
            v.realism[i] = shortestText(r.*(kRealismParams[i]->field));
        // Choices are stored as button positions: 1 for an option that is on and for the Forward
        // rule, 0 otherwise.
        v.twoMassLoad = r.twoMassLoad ? 1 : 0;
        v.seed = std::to_string(r.seed);
        v.rule = r.rule == DiscretisationRule::Forward ? 1 : 0;
        v.computationDelay = r.computationDelay ? 1 : 0;
    }
    return v;
}

}  // namespace keldan::batch
