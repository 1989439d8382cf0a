#include "commands/PositionTuning.h"

#include <string>

#include "commands/PositionDialogs.h"
#include "commands/TuningText.h"
#include "core/PositionRules.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

enum class Step { Mode, QualityFactor, DynamicError, AdditionalData, Crossover, OscillationIndex };

// What a step leads to: the next step, a designed regulator, or the end of the design because a
// dialog was cancelled or the data were refused.
struct Next {
    enum class Kind { Go, Designed, Stopped } kind;
    Step step = Step::Mode;
};
constexpr Next go(Step s) {
    return {Next::Kind::Go, s};
}
constexpr Next kDesigned{Next::Kind::Designed};
constexpr Next kStopped{Next::Kind::Stopped};

void appendFrequencies(std::string& text, const DriveState& s, TextId wcsText, TextId wnText) {
    AppendValue(text, wcsText, s.design.Wcs);
    if (s.config.ElasticLoadOn) AppendValue(text, wnText, s.design.Wn);
}

// The bounds are printed as computed, in double, not as stored floats.
std::string separationWarning(const DriveState& s) {
    std::string text;
    appendFrequencies(text, s, str::SeparationWcs, str::SeparationWn);
    AppendText(text, str::SeparationWcsRule);
    AppendValue(text, str::SeparationWcsBound, double(s.design.Wcs) / 3.0);
    if (s.config.ElasticLoadOn) {
        AppendText(text, str::SeparationWnRule);
        AppendValue(text, str::SeparationWnBound, double(s.design.Wn) / 2.0);
    }
    AppendText(text, str::SeparationReason);
    return text;
}

// Opens a dialog on `state`; on OK its answers land in the returned copy, from which the step
// computes, so that a refused step stores nothing.
template <typename Make, typename Apply>
bool openDialog(const DriveState& state, Conversation& talk, Make make, Apply apply,
                DriveState& work) {
    Form form = make(state);
    if (!talk.fill(form)) return false;
    work = state;
    apply(form, work);
    return true;
}

// Stores what a design step computed. Designed and Rejected land in the state; a refusal is
// warned of and stores nothing.
bool landed(const PositionStep& step, DriveState& state, Conversation& talk) {
    if (step.verdict == PositionVerdict::Refused) {
        RefuseTuning(talk, step.refusal);
        return false;
    }
    step.settings.StoreIn(state);
    return true;
}

// Step 1: which data the P regulator is designed from.
Next chooseMode(DriveState& state, Conversation& talk) {
    Form form = MakePositionModeForm(state);
    if (!talk.fill(form)) return kStopped;
    ApplyPositionModeForm(form, state);
    return go(state.Choice == 0 ? Step::QualityFactor : Step::DynamicError);
}

// Step 2: P regulator for a quality factor the person gives.
Next designByQualityFactor(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeQualityFactorForm, ApplyQualityFactorForm, work))
        return kStopped;
    const PositionStep step = DesignForQualityFactor(work);
    if (!landed(step, state, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        talk.warn(LoadString(str::Attention), separationWarning(state));
        return go(Step::Mode);
    }
    std::string text;
    AppendText(text, str::PosRegPDesigned);
    AppendValue(text, str::PosRegPGain, state.regs.Kpp);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

// Step 3: P regulator for the quality factor that the allowed dynamic error demands.
Next designByDynamicError(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeDynamicErrorForm, ApplyDynamicErrorForm, work))
        return kStopped;
    const PositionStep step = DesignForDynamicError(work);
    if (!landed(step, state, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        std::string text = separationWarning(state);
        AppendText(text, str::OnlyPIPositionRegulator);
        AppendText(text, str::NeedAdditionalData);
        talk.warn(LoadString(str::Attention), text);
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendText(text, str::PosRegPDesigned);
    AppendValue(text, str::PosRegPGain, state.regs.Kpp);
    AppendValue(text, str::QualityFactorDobr, state.design.Dobr);
    appendFrequencies(text, state, str::SeparationWcs, str::SeparationWn);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

// Step 4: which additional datum the PI regulator is designed from. The choice is shared with
// other dialogs, so it is reset and this dialog always opens on its first button.
Next chooseAdditionalData(DriveState& state, Conversation& talk) {
    state.Choice = 0;
    Form form = MakeAdditionalDataForm(state);
    if (!talk.fill(form)) return kStopped;
    ApplyAdditionalDataForm(form, state);
    return go(state.Choice == 0 ? Step::Crossover : Step::OscillationIndex);
}

// Step 5: PI regulator for a given crossover Wcp.
Next designByCrossover(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeCrossoverForm, ApplyCrossoverForm, work)) return kStopped;
    const PositionStep step = DesignForCrossover(work);
    if (!landed(step, state, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        std::string text;
        AppendValue(text, str::RangeMp, state.design.Mp);
        for (TextId id :
             {str::RangeStability, str::RangeLimits, str::RangeRaiseCrossover, str::RangeUseIndex})
            AppendText(text, id);
        talk.warn(LoadString(str::Attention), text);
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendValue(text, str::CrossoverMp, state.design.Mp);
    AppendText(text, str::CrossoverPosRegPI);
    AppendValue(text, str::CrossoverKpp, state.regs.Kpp);
    AppendValue(text, str::CrossoverTp, state.regs.Tp);
    appendFrequencies(text, state, str::CrossoverWcs, str::CrossoverWn);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

// Step 6: PI regulator for a given oscillation index Mp.
Next designByOscillationIndex(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeOscillationIndexForm, ApplyOscillationIndexForm, work))
        return kStopped;
    const PositionStep step = DesignForOscillationIndex(work);
    if (step.verdict == PositionVerdict::RefusedIndex) {
        talk.warn(LoadString(str::Attention), RefusalText(step.refusal));
        return go(Step::AdditionalData);
    }
    if (!landed(step, state, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        talk.warn(LoadString(str::Attention), separationWarning(state));
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendValue(text, str::IndexWcp, state.design.Wcp);
    AppendText(text, str::IndexPosRegPI);
    AppendValue(text, str::IndexKpp, state.regs.Kpp);
    AppendValue(text, str::IndexTp, state.regs.Tp);
    appendFrequencies(text, state, str::IndexWcs, str::IndexWn);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

Next runStep(Step step, DriveState& state, Conversation& talk) {
    switch (step) {
        case Step::Mode:
            return chooseMode(state, talk);
        case Step::QualityFactor:
            return designByQualityFactor(state, talk);
        case Step::DynamicError:
            return designByDynamicError(state, talk);
        case Step::AdditionalData:
            return chooseAdditionalData(state, talk);
        case Step::Crossover:
            return designByCrossover(state, talk);
        case Step::OscillationIndex:
            return designByOscillationIndex(state, talk);
    }
    return kStopped;
}

}  // namespace

// The design loops over its dialogs until a regulator is designed or a dialog is cancelled: a
// warning leads back to the choice of the mode (step 1) or of the additional data (step 4).
std::int16_t TunePositionLoop(DriveState& state, Conversation& talk) {
    Next next = go(Step::Mode);
    while (next.kind == Next::Kind::Go) next = runStep(next.step, state, talk);
    return next.kind == Next::Kind::Designed ? 1 : 0;
}

}  // namespace keldan
