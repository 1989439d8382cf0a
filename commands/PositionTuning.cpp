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

void appendFrequencies(std::string& text, const DriveState& s, int wcsText, int wnText) {
    AppendValue(text, wcsText, s.design.Wcs);
    if (s.config.ElasticLoadOn) AppendValue(text, wnText, s.design.Wn);
}

// The bounds are printed as computed, in double, not as stored floats.
std::string separationWarning(const DriveState& s) {
    std::string text;
    appendFrequencies(text, s, 1276, 1277);
    AppendText(text, 1278);
    AppendValue(text, 1279, double(s.design.Wcs) / 3.0);
    if (s.config.ElasticLoadOn) {
        AppendText(text, 1280);
        AppendValue(text, 1281, double(s.design.Wn) / 2.0);
    }
    AppendText(text, 1282);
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
        talk.warn(Text(str::Attention), separationWarning(state));
        return go(Step::Mode);
    }
    std::string text;
    AppendText(text, 1274);
    AppendValue(text, 1275, state.regs.Kpp);
    talk.tell(Text(str::Information), text);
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
        AppendText(text, 1284);
        AppendText(text, 1285);
        talk.warn(Text(str::Attention), text);
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendText(text, 1274);
    AppendValue(text, 1275, state.regs.Kpp);
    AppendValue(text, 1283, state.design.Dobr);
    appendFrequencies(text, state, 1276, 1277);
    talk.tell(Text(str::Information), text);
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
        AppendValue(text, 1292, state.design.Mp);
        for (int id : {1293, 1294, 1295, 1296}) AppendText(text, id);
        talk.warn(Text(str::Attention), text);
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendValue(text, 1286, state.design.Mp);
    AppendText(text, 1287);
    AppendValue(text, 1288, state.regs.Kpp);
    AppendValue(text, 1289, state.regs.Tp);
    appendFrequencies(text, state, 1290, 1291);
    talk.tell(Text(str::Information), text);
    return kDesigned;
}

// Step 6: PI regulator for a given oscillation index Mp.
Next designByOscillationIndex(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeOscillationIndexForm, ApplyOscillationIndexForm, work))
        return kStopped;
    const PositionStep step = DesignForOscillationIndex(work);
    if (!landed(step, state, talk)) return kStopped;
    if (step.verdict == PositionVerdict::Rejected) {
        talk.warn(Text(str::Attention), separationWarning(state));
        return go(Step::AdditionalData);
    }
    std::string text;
    AppendValue(text, 1297, state.design.Wcp);
    AppendText(text, 1298);
    AppendValue(text, 1299, state.regs.Kpp);
    AppendValue(text, 1300, state.regs.Tp);
    appendFrequencies(text, state, 1301, 1302);
    talk.tell(Text(str::Information), text);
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
