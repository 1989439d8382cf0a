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

// What the design reads and writes: the drive whole as its dialogs and rules read it, and what
// it stores, the tuning, the regulator's kind, and the shell's two-way answer.
struct Design {
    DriveDescription& drive;
    DriveTuning& tuning;
    std::int16_t& choice;

    DriveState view() const { return DriveState{drive, tuning, {}}; }
};

void appendFrequencies(std::string& text, const Design& d, TextId wcsText, TextId wnText) {
    AppendValue(text, wcsText, d.tuning.design.Wcs);
    if (d.drive.config.ElasticLoadOn) AppendValue(text, wnText, d.tuning.design.Wn);
}

// The bounds are printed as computed, in double, not as stored floats.
std::string separationWarning(const Design& d) {
    std::string text;
    appendFrequencies(text, d, str::SeparationWcs, str::SeparationWn);
    AppendText(text, str::SeparationWcsRule);
    AppendValue(text, str::SeparationWcsBound, double(d.tuning.design.Wcs) / 3.0);
    if (d.drive.config.ElasticLoadOn) {
        AppendText(text, str::SeparationWnRule);
        AppendValue(text, str::SeparationWnBound, double(d.tuning.design.Wn) / 2.0);
    }
    AppendText(text, str::SeparationReason);
    return text;
}

// Opens a dialog on the drive; on OK its answers land in the returned copy, from which the step
// computes, so that a refused step stores nothing.
template <typename Make, typename Apply>
bool openDialog(const Design& d, Conversation& talk, Make make, Apply apply, DriveState& work) {
    Form form = make(d.view());
    if (!talk.fill(form)) return false;
    work = d.view();
    apply(form, work);
    return true;
}

// Stores what a design step computed. Designed and Rejected land in the tuning at once; a
// refusal is warned of and stores nothing.
bool landed(const PositionStep& step, Design& d, Conversation& talk) {
    if (step.verdict == PositionVerdict::Refused) {
        RefuseTuning(talk, step.refusal);
        return false;
    }
    step.settings.StoreIn(d.tuning, d.drive.config);
    return true;
}

// Step 1: which data the P regulator is designed from.
Next chooseMode(Design& d, Conversation& talk) {
    std::int16_t& choice = d.choice;
    Form form = MakePositionModeForm(choice);
    if (!talk.fill(form)) return kStopped;
    ApplyPositionModeForm(form, choice);
    return go(choice == 0 ? Step::QualityFactor : Step::DynamicError);
}

// Step 2: P regulator for a quality factor the person gives.
Next designByQualityFactor(Design& d, Conversation& talk) {
    DriveState work;
    if (!openDialog(d, talk, MakeQualityFactorForm, ApplyQualityFactorForm, work)) return kStopped;
    const PositionStep step = DesignForQualityFactor(work);
    if (!landed(step, d, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        talk.warn(LoadString(str::Attention), separationWarning(d));
        return go(Step::Mode);
    }
    std::string text;
    AppendText(text, str::PosRegPDesigned);
    AppendValue(text, str::PosRegPGain, d.tuning.regs.Kpp);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

// Step 3: P regulator for the quality factor that the allowed dynamic error demands.
Next designByDynamicError(Design& d, Conversation& talk) {
    DriveState work;
    if (!openDialog(d, talk, MakeDynamicErrorForm, ApplyDynamicErrorForm, work)) return kStopped;
    const PositionStep step = DesignForDynamicError(work);
    if (!landed(step, d, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        std::string text = separationWarning(d);
        AppendText(text, str::OnlyPIPositionRegulator);
        AppendText(text, str::NeedAdditionalData);
        talk.warn(LoadString(str::Attention), text);
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendText(text, str::PosRegPDesigned);
    AppendValue(text, str::PosRegPGain, d.tuning.regs.Kpp);
    AppendValue(text, str::QualityFactorDobr, d.tuning.design.Dobr);
    appendFrequencies(text, d, str::SeparationWcs, str::SeparationWn);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

// Step 4: which additional datum the PI regulator is designed from. The choice is shared with
// other dialogs, so it is reset and this dialog always opens on its first button.
Next chooseAdditionalData(Design& d, Conversation& talk) {
    std::int16_t& choice = d.choice;
    choice = 0;
    Form form = MakeAdditionalDataForm(choice);
    if (!talk.fill(form)) return kStopped;
    ApplyAdditionalDataForm(form, choice);
    return go(choice == 0 ? Step::Crossover : Step::OscillationIndex);
}

// Step 5: PI regulator for a given crossover Wcp.
Next designByCrossover(Design& d, Conversation& talk) {
    DriveState work;
    if (!openDialog(d, talk, MakeCrossoverForm, ApplyCrossoverForm, work)) return kStopped;
    const PositionStep step = DesignForCrossover(work);
    if (!landed(step, d, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        std::string text;
        AppendValue(text, str::RangeMp, d.tuning.design.Mp);
        for (TextId id :
             {str::RangeStability, str::RangeLimits, str::RangeRaiseCrossover, str::RangeUseIndex})
            AppendText(text, id);
        talk.warn(LoadString(str::Attention), text);
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendValue(text, str::CrossoverMp, d.tuning.design.Mp);
    AppendText(text, str::CrossoverPosRegPI);
    AppendValue(text, str::CrossoverKpp, d.tuning.regs.Kpp);
    AppendValue(text, str::CrossoverTp, d.tuning.regs.Tp);
    appendFrequencies(text, d, str::CrossoverWcs, str::CrossoverWn);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

// Step 6: PI regulator for a given oscillation index Mp.
Next designByOscillationIndex(Design& d, Conversation& talk) {
    DriveState work;
    if (!openDialog(d, talk, MakeOscillationIndexForm, ApplyOscillationIndexForm, work))
        return kStopped;
    const PositionStep step = DesignForOscillationIndex(work);
    if (step.verdict == PositionVerdict::RefusedIndex) {
        talk.warn(LoadString(str::Attention), RefusalText(step.refusal));
        return go(Step::AdditionalData);
    }
    if (!landed(step, d, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        talk.warn(LoadString(str::Attention), separationWarning(d));
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendValue(text, str::IndexWcp, d.tuning.design.Wcp);
    AppendText(text, str::IndexPosRegPI);
    AppendValue(text, str::IndexKpp, d.tuning.regs.Kpp);
    AppendValue(text, str::IndexTp, d.tuning.regs.Tp);
    appendFrequencies(text, d, str::IndexWcs, str::IndexWn);
    talk.tell(LoadString(str::Information), text);
    return kDesigned;
}

Next runStep(Step step, Design& d, Conversation& talk) {
    switch (step) {
        case Step::Mode:
            return chooseMode(d, talk);
        case Step::QualityFactor:
            return designByQualityFactor(d, talk);
        case Step::DynamicError:
            return designByDynamicError(d, talk);
        case Step::AdditionalData:
            return chooseAdditionalData(d, talk);
        case Step::Crossover:
            return designByCrossover(d, talk);
        case Step::OscillationIndex:
            return designByOscillationIndex(d, talk);
    }
    return kStopped;
}

}  // namespace

// The design loops over its dialogs until a regulator is designed or a dialog is cancelled: a
// warning leads back to the choice of the mode (step 1) or of the additional data (step 4).
std::int16_t TunePositionLoop(DriveDescription& drive, DriveTuning& tuning, std::int16_t& choice,
                              Conversation& talk) {
    Design d{drive, tuning, choice};
    Next next = go(Step::Mode);
    while (next.kind == Next::Kind::Go) next = runStep(next.step, d, talk);
    return next.kind == Next::Kind::Designed ? 1 : 0;
}

}  // namespace keldan
