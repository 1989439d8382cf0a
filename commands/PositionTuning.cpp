#include "commands/PositionTuning.h"

#include <cmath>
#include <string>
#include <string_view>

#include "commands/PositionDialogs.h"
#include "commands/TuningText.h"
#include "core/DivisorCheck.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

inline float f(double v) {
    return static_cast<float>(v);
}

// The upper end of the oscillation index's range ]1, 1.3] is the double 1.3, so the float
// nearest to it (1.29999995) lies inside.
constexpr double kMaxOscillationIndex = 1.3;

// A P regulator has no time constant: the gain rule's factor Tp is then 1, which changes no bit.
constexpr double kNoTimeConstant = 1.0;

// Names of the values a refused design step reports, in the warnings' own genitive style.
constexpr ParamLabel kKpcLabel{0, "Kрс =", ""};
constexpr ParamLabel kKptLabel{0, "Kрт =", ""};
constexpr ParamLabel kTpLabel{0, "Tп =", ""};
constexpr std::string_view kEpos = "ошибки";
constexpr std::string_view kAmax = "макс. ускорения";
constexpr std::string_view kWcp = "частоты среза";
constexpr std::string_view kSpeedLoopGain = "коэффициента усиления скоростного контура";
constexpr std::string_view kPosLoopGain = "коэффициента усиления контура положения";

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

// The divisors of the gain rule: the speed-loop factors that the current/speed tuning put into
// Kpc are divided out again.
void requireGainDivisors(const DriveState& s, DivisorCheck& check) {
    check.require(s.regs.Kpc, kKpcLabel.name());
    if (s.config.CurLoopOn == 0) {
        check.require(s.params.Ky, param::Ky.name());
    } else if (s.config.CurRegKind == kRelay) {
        check.require(s.params.Km, param::Km.name());
    } else {
        check.require(s.regs.Kpt, kKptLabel.name());
        check.require(s.params.Ky, param::Ky.name());
    }
}

// Kpp from the open-loop gain PosLoopGain; `timeConstant` is Tp for a PI regulator. Each
// assignment is rounded when stored, as a later one reads it, so that with consistent data a P
// design gives Dobr*Kc and a PI design (Amax/Epos)*Tp*Kc up to those roundings.
float positionRegulatorGain(const DriveState& s, double timeConstant) {
    const DriveParams& p = s.params;
    const RegulatorSettings& r = s.regs;
    const double g = s.gains.PosLoopGain;
    float kpp = 0;
    if (s.config.CurLoopOn == 0) {
        kpp = f(g * p.Kw * timeConstant / (double(r.Kpc) * p.Ky));
    } else if (s.config.CurRegKind == kRelay) {
        kpp = f(g * timeConstant * p.Kt * p.J / (double(p.Km) * r.Kpc));
    } else {
        kpp = f(g * p.Kw * timeConstant / (double(r.Kpc) * r.Kpt * p.Ky));
        if (r.Tt != 0) kpp = f(double(r.Tt) * kpp);
    }
    if (r.Tc != 0) kpp = f(double(r.Tc) * kpp);
    return kpp;
}

// The position loop must stay below a third of the speed-loop crossover and half the load's
// natural frequency, or the loops interact. Equality passes; a value that is not a number fails.
bool clearOfInnerLoops(const DriveState& s, float value) {
    return double(s.design.Wcs) / 3.0 >= value && double(s.design.Wn) / 2.0 >= value;
}

bool insideOscillationRange(float mp) {
    return mp <= kMaxOscillationIndex && 1.0 < mp;
}

void appendFrequencies(std::string& text, const DriveState& s, int wcsText, int wnText) {
    AppendValue(text, wcsText, s.design.Wcs);
    if (s.config.ElasticLoadOn == 1) AppendValue(text, wnText, s.design.Wn);
}

// The bounds are printed as computed, in double, not as stored floats.
std::string separationWarning(const DriveState& s) {
    std::string text;
    appendFrequencies(text, s, 1276, 1277);
    AppendText(text, 1278);
    AppendValue(text, 1279, double(s.design.Wcs) / 3.0);
    if (s.config.ElasticLoadOn == 1) {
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

// Step 1: which data the P regulator is designed from.
Next chooseMode(DriveState& state, Conversation& talk) {
    Form form = MakePositionModeForm(state);
    if (!talk.fill(form)) return kStopped;
    ApplyPositionModeForm(form, state);
    return go(state.Choice == 0 ? Step::QualityFactor : Step::DynamicError);
}

// The P regulator for the quality factor in Dobr, once Dobr has passed the separation test.
bool designPRegulator(DriveState& work, Conversation& talk) {
    DivisorCheck check;
    requireGainDivisors(work, check);
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return false;
    }
    work.gains.PosLoopGain = f(double(work.gains.SpeedLoopGain) * work.design.Dobr);
    work.regs.Tp = 0;
    work.regs.InvTp = 0;
    work.regs.Kpp = positionRegulatorGain(work, kNoTimeConstant);
    work.config.PosRegKind = kP;
    return true;
}

// Step 2: P regulator for a quality factor the person gives.
Next designByQualityFactor(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeQualityFactorForm, ApplyQualityFactorForm, work))
        return kStopped;
    if (!clearOfInnerLoops(work, work.design.Dobr)) {
        state = work;
        talk.warn(Text(str::Attention), separationWarning(state));
        return go(Step::Mode);
    }
    if (!designPRegulator(work, talk)) return kStopped;
    state = work;
    std::string text;
    AppendText(text, 1274);
    AppendValue(text, 1275, state.regs.Kpp);
    talk.tell(Text(str::Information), text);
    return kDesigned;
}

// Step 3: P regulator for the quality factor that the allowed dynamic error demands. An Epos of
// 0 makes Dobr infinite (or not a number), which the separation test turns down.
Next designByDynamicError(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeDynamicErrorForm, ApplyDynamicErrorForm, work))
        return kStopped;
    work.design.Dobr = f(double(work.design.Vmax) / work.design.Epos);
    if (!clearOfInnerLoops(work, work.design.Dobr)) {
        state = work;
        std::string text = separationWarning(state);
        AppendText(text, 1284);
        AppendText(text, 1285);
        talk.warn(Text(str::Attention), text);
        return go(Step::AdditionalData);
    }
    if (!designPRegulator(work, talk)) return kStopped;
    state = work;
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

// Step 5: PI regulator for a given crossover Wcp; the oscillation index it gives must lie in
// ]1, 1.3]. Wcs and Wn are shown for reference only: Wcp is not tested against them.
Next designByCrossover(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeCrossoverForm, ApplyCrossoverForm, work)) return kStopped;
    PositionDesign& d = work.design;
    TuningGains& g = work.gains;
    DivisorCheck check;
    check.require(d.Epos, kEpos);
    check.require(g.SpeedLoopGain, kSpeedLoopGain);
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return kStopped;
    }
    g.PosLoopGain = f(double(g.SpeedLoopGain) * d.Amax / d.Epos);
    // A crossover of 0 makes this infinite and Mp -0, an infinite one makes it 0 and Mp 1: the
    // range test turns both down. Only 0/0 or infinity/infinity leave Mp undefined.
    const double demand = g.PosLoopGain / (double(g.SpeedLoopGain) * d.Wcp * d.Wcp);
    if (std::isnan(demand)) {
        check.require(d.Wcp, kWcp);
        check.require(g.PosLoopGain, kPosLoopGain);
        RefuseTuning(talk, check.failed());
        return kStopped;
    }
    d.Mp = f(1.0 / (1.0 - demand));  // Mp = 1/(1 - Amax/(Epos*Wcp^2)) for consistent data
    if (!insideOscillationRange(d.Mp)) {
        state = work;
        std::string text;
        AppendValue(text, 1292, state.design.Mp);
        for (int id : {1293, 1294, 1295, 1296}) AppendText(text, id);
        talk.warn(Text(str::Attention), text);
        return go(Step::AdditionalData);
    }
    check.require(g.PosLoopGain, kPosLoopGain);
    requireGainDivisors(work, check);
    RegulatorSettings& r = work.regs;
    if (check.ok()) {
        r.Tp = f(double(d.Wcp) * g.SpeedLoopGain / g.PosLoopGain);  // Tp = Wcp*Epos/Amax
        check.require(r.Tp, kTpLabel.name());
    }
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return kStopped;
    }
    r.InvTp = f(1.0 / r.Tp);
    r.Kpp = positionRegulatorGain(work, r.Tp);
    work.config.PosRegKind = kPI;
    state = work;
    std::string text;
    AppendValue(text, 1286, state.design.Mp);
    AppendText(text, 1287);
    AppendValue(text, 1288, state.regs.Kpp);
    AppendValue(text, 1289, state.regs.Tp);
    appendFrequencies(text, state, 1290, 1291);
    talk.tell(Text(str::Information), text);
    return kDesigned;
}

// Step 6: PI regulator for a given oscillation index Mp; the crossover Wcp it gives must pass
// the separation test. An index that gives no real time constant (not above 1, or not finite,
// or data of the wrong sign) leaves Tp, InvTp and Wcp as they were and fails like a crossover
// that is too high.
Next designByOscillationIndex(DriveState& state, Conversation& talk) {
    DriveState work;
    if (!openDialog(state, talk, MakeOscillationIndexForm, ApplyOscillationIndexForm, work))
        return kStopped;
    PositionDesign& d = work.design;
    TuningGains& g = work.gains;
    RegulatorSettings& r = work.regs;
    DivisorCheck check;
    check.require(d.Epos, kEpos);
    check.require(g.SpeedLoopGain, kSpeedLoopGain);
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return kStopped;
    }
    g.PosLoopGain = f(double(g.SpeedLoopGain) * d.Amax / d.Epos);
    const bool indexAboveOne = double(d.Mp) > 1.0 && std::isfinite(d.Mp);
    double radicand = 0;
    if (indexAboveOne) {
        check.require(d.Amax, kAmax);
        check.require(g.PosLoopGain, kPosLoopGain);
        if (!check.ok()) {
            RefuseTuning(talk, check.failed());
            return kStopped;
        }
        radicand = double(g.SpeedLoopGain) * d.Mp / ((double(d.Mp) - 1.0) * g.PosLoopGain);
    }
    if (!(radicand > 0)) {
        state = work;
        talk.warn(Text(str::Attention), separationWarning(state));
        return go(Step::AdditionalData);
    }
    r.Tp = f(std::sqrt(radicand));  // Tp = sqrt(Mp*Epos/((Mp-1)*Amax))
    check.require(r.Tp, kTpLabel.name());
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return kStopped;
    }
    r.InvTp = f(1.0 / r.Tp);
    d.Wcp = f(double(d.Mp) / ((double(d.Mp) - 1.0) * r.Tp));
    if (!clearOfInnerLoops(work, d.Wcp)) {
        state = work;
        talk.warn(Text(str::Attention), separationWarning(state));
        return go(Step::AdditionalData);
    }
    requireGainDivisors(work, check);
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return kStopped;
    }
    r.Kpp = positionRegulatorGain(work, r.Tp);
    work.config.PosRegKind = kPI;
    state = work;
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
