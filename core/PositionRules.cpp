#include "core/PositionRules.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ParamLabels.h"
#include "core/Rounding.h"
#include "core/SettingLabels.h"

namespace keldan {
namespace {

// The upper end of the oscillation index's range ]1, 1.3] is the double 1.3, so the float
// nearest to it (1.29999995) lies inside.
constexpr double kMaxOscillationIndex = 1.3;

// A P regulator has no time constant: the gain rule's factor Tp is then 1, which changes no bit.
constexpr double kNoTimeConstant = 1.0;

// Names of the loop gains a refused design step reports, in the warnings' own genitive style;
// the settings and design values are named by their table (core/SettingLabels.h).
constexpr std::string_view kSpeedLoopGain =
    KELDAN_TEXT("коэффициента усиления скоростного контура");
constexpr std::string_view kPosLoopGain = KELDAN_TEXT("коэффициента усиления контура положения");
// The divisor of Mp = 1/(1 - Amax/(Epos*Wcp^2)), by the crossover dialogs' fields.
constexpr std::string_view kMpDivisor = KELDAN_TEXT("1 - макс. ускорение/(ошибка*частота среза^2)");
// A P regulator's gain has the quality factor's sign, a PI regulator's time constant the
// crossover's: the loop needs both positive.
constexpr std::string_view kQualityFactorRule = KELDAN_TEXT("добротность > 0");
constexpr std::string_view kDynamicErrorRule = KELDAN_TEXT("макс. скорость/ошибка > 0");
constexpr std::string_view kCrossoverRule = KELDAN_TEXT("частота среза > 0");

PositionStep refused(const DivisorCheck& check) {
    return {PositionVerdict::Refused, {}, check.failed()};
}

// What a step stores, designed or rejected, lands in the record and in a message: extreme but
// finite data can overflow a value the step computes, and then the data are refused instead.
// Values the step only carries over from the record `s` are not its to refuse. The settings the
// messages print come first, by their symbols there: the P design's message prints Kpp as the
// dialog does, the PI design's otherwise.
PositionStep finiteOrRefused(PositionVerdict verdict, const DriveState& s,
                             const PositionLoopSettings& settings) {
    const PositionLoopSettings before = PositionLoopSettings::Of(s);
    const std::string tp(setting::Tp.printedName());
    DivisorCheck check;
    const auto computed = [&](float value, float earlier, std::string_view name) {
        if (std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(earlier))
            check.requireFinite(value, name);
    };
    const RegulatorSettings& r = settings.regs;
    const PositionDesign& d = settings.design;
    computed(r.Kpp, before.regs.Kpp,
             settings.PosRegKind == kPI ? setting::Kpp.printedName() : setting::Kpp.name());
    computed(r.Tp, before.regs.Tp, tp);
    computed(r.InvTp, before.regs.InvTp, "1/" + tp);
    computed(settings.gains.PosLoopGain, before.gains.PosLoopGain, kPosLoopGain);
    computed(d.Dobr, before.design.Dobr, setting::Dobr.refusalName());
    computed(d.Wcp, before.design.Wcp, setting::Wcp.refusalName());
    computed(d.Mp, before.design.Mp, setting::Mp.refusalName());
    if (!check.ok()) return refused(check);
    return {verdict, settings, {}};
}
PositionStep rejected(const DriveState& s, const PositionLoopSettings& settings) {
    return finiteOrRefused(PositionVerdict::Rejected, s, settings);
}
PositionStep designed(const DriveState& s, const PositionLoopSettings& settings) {
    return finiteOrRefused(PositionVerdict::Designed, s, settings);
}

// The divisors of the gain rule: the speed-loop factors that the current/speed tuning put into
// Kpc are divided out again.
void requireGainDivisors(const DriveState& s, DivisorCheck& check) {
    check.require(s.regs.Kpc, setting::Kpc.name());
    if (!s.config.CurLoopOn) {
        check.require(s.params.Ky, param::Ky.name());
    } else if (s.config.CurRegKind == kRelay) {
        check.require(s.params.Km, param::Km.name());
    } else {
        check.require(s.regs.Kpt, setting::Kpt.name());
        check.require(s.params.Ky, param::Ky.name());
    }
}

// Kpp from the open-loop gain PosLoopGain; `timeConstant` is Tp for a PI regulator. Each
// assignment is rounded when stored, as a later one reads it, so that with consistent data a P
// design gives Dobr*Kc and a PI design (Amax/Epos)*Tp*Kc up to those roundings.
float positionRegulatorGain(const DriveState& s, double posLoopGain, double timeConstant) {
    const DriveParams& p = s.params;
    const RegulatorSettings& r = s.regs;
    const double g = posLoopGain;
    float kpp = 0;
    if (!s.config.CurLoopOn) {
        kpp = StoreFloat(g * p.Kw * timeConstant / (double(r.Kpc) * p.Ky));
    } else if (s.config.CurRegKind == kRelay) {
        kpp = StoreFloat(g * timeConstant * p.Kt * p.J / (double(p.Km) * r.Kpc));
    } else {
        kpp = StoreFloat(g * p.Kw * timeConstant / (double(r.Kpc) * r.Kpt * p.Ky));
        if (r.Tt != 0) kpp = StoreFloat(double(r.Tt) * kpp);
    }
    if (r.Tc != 0) kpp = StoreFloat(double(r.Tc) * kpp);
    return kpp;
}

// The position loop must stay below a third of the speed-loop crossover and half the load's
// natural frequency, or the loops interact. Equality passes; a value that is not a number fails.
bool clearOfInnerLoops(const PositionDesign& d, float value) {
    return double(d.Wcs) / 3.0 >= value && double(d.Wn) / 2.0 >= value;
}

bool insideOscillationRange(float mp) {
    return mp <= kMaxOscillationIndex && 1.0 < mp;
}

// The P regulator for the quality factor in `out.design.Dobr`; `rule` is how that factor was
// given, for the warning when it is not positive.
PositionStep designPRegulator(const DriveState& s, PositionLoopSettings out,
                              std::string_view rule) {
    if (!clearOfInnerLoops(out.design, out.design.Dobr)) return rejected(s, out);
    DivisorCheck check;
    requireGainDivisors(s, check);
    if (!check.ok()) return refused(check);
    out.gains.PosLoopGain = StoreFloat(double(out.gains.SpeedLoopGain) * out.design.Dobr);
    out.regs.Tp = 0;
    out.regs.InvTp = 0;
    out.regs.Kpp = positionRegulatorGain(s, out.gains.PosLoopGain, kNoTimeConstant);
    out.PosRegKind = kP;
    const PositionStep step = designed(s, out);
    if (step.verdict != PositionVerdict::Designed) return step;
    // A factor of 0 or below passes the separation test, but would leave the drive standing or
    // push it away from the reference.
    check.requireRule(out.design.Dobr > 0, setting::Kpp.name(), out.regs.Kpp, rule);
    if (!check.ok()) return refused(check);
    return step;
}

// The open-loop gain of a PI design, SpeedLoopGain*Amax/Epos.
bool piOpenLoopGain(PositionLoopSettings& out, DivisorCheck& check) {
    check.require(out.design.Epos, setting::Epos.refusalName());
    check.require(out.gains.SpeedLoopGain, kSpeedLoopGain);
    if (!check.ok()) return false;
    out.gains.PosLoopGain =
        StoreFloat(double(out.gains.SpeedLoopGain) * out.design.Amax / out.design.Epos);
    return true;
}

// The PI regulator once Tp and InvTp are stored.
PositionStep designedPI(const DriveState& s, PositionLoopSettings out) {
    out.regs.Kpp = positionRegulatorGain(s, out.gains.PosLoopGain, out.regs.Tp);
    out.PosRegKind = kPI;
    return designed(s, out);
}

}  // namespace

PositionLoopSettings PositionLoopSettings::Of(const DriveState& s) {
    return {s.gains, s.regs, s.design, s.config.PosRegKind};
}

void PositionLoopSettings::StoreIn(DriveTuning& tuning, LoopConfig& config) const {
    tuning.gains = gains;
    tuning.regs = regs;
    tuning.design = design;
    config.PosRegKind = PosRegKind;
}

PositionStep DesignForQualityFactor(const DriveState& s) {
    return designPRegulator(s, PositionLoopSettings::Of(s), kQualityFactorRule);
}

// An Epos of 0 would make Dobr infinite (or not a number): it is refused before Dobr is computed.
PositionStep DesignForDynamicError(const DriveState& s) {
    PositionLoopSettings out = PositionLoopSettings::Of(s);
    DivisorCheck check;
    check.require(out.design.Epos, setting::Epos.refusalName());
    if (!check.ok()) return refused(check);
    out.design.Dobr = StoreFloat(double(out.design.Vmax) / out.design.Epos);
    return designPRegulator(s, out, kDynamicErrorRule);
}

// Wcs and Wn are shown for reference only: Wcp is not tested against them.
PositionStep DesignForCrossover(const DriveState& s) {
    PositionLoopSettings out = PositionLoopSettings::Of(s);
    PositionDesign& d = out.design;
    TuningGains& g = out.gains;
    RegulatorSettings& r = out.regs;
    DivisorCheck check;
    if (!piOpenLoopGain(out, check)) return refused(check);
    // A crossover of 0 makes this infinite and Mp -0, an infinite one makes it 0 and Mp 1: the
    // range test turns both down. Only 0/0 or infinity/infinity leave Mp undefined.
    const double demand = g.PosLoopGain / (double(g.SpeedLoopGain) * d.Wcp * d.Wcp);
    if (std::isnan(demand)) {
        check.require(d.Wcp, setting::Wcp.refusalName());
        check.require(g.PosLoopGain, kPosLoopGain);
        return refused(check);
    }
    // Mp = 1/(1 - Amax/(Epos*Wcp^2)) for consistent data; Amax = Epos*Wcp^2 leaves no index.
    if (demand == 1.0) return {PositionVerdict::Refused, {}, Refusal{std::string(kMpDivisor)}};
    d.Mp = StoreFloat(1.0 / (1.0 - demand));
    if (!insideOscillationRange(d.Mp)) return rejected(s, out);
    check.require(g.PosLoopGain, kPosLoopGain);
    requireGainDivisors(s, check);
    if (check.ok()) {
        r.Tp = StoreFloat(double(d.Wcp) * g.SpeedLoopGain / g.PosLoopGain);  // Tp = Wcp*Epos/Amax
        check.require(r.Tp, setting::Tp.name());
        // The index only sees the crossover squared: a negative one passes the range test.
        if (std::isfinite(r.Tp))
            check.requireRule(r.Tp > 0, setting::Tp.printedName(), r.Tp, kCrossoverRule);
    }
    if (!check.ok()) return refused(check);
    r.InvTp = StoreFloat(1.0 / r.Tp);
    return designedPI(s, out);
}

// An index that gives no real time constant (not above 1, or not finite, or data of the wrong
// sign) fails like a crossover that is too high.
PositionStep DesignForOscillationIndex(const DriveState& s) {
    PositionLoopSettings out = PositionLoopSettings::Of(s);
    PositionDesign& d = out.design;
    TuningGains& g = out.gains;
    RegulatorSettings& r = out.regs;
    DivisorCheck check;
    // The index is the dialog's own figure: one not above 1 is refused before anything is
    // computed from it, and the person may give another.
    check.requireAboveOne(d.Mp, setting::Mp.printedName());
    if (!check.ok()) return {PositionVerdict::RefusedIndex, {}, check.failed()};
    if (!piOpenLoopGain(out, check)) return refused(check);
    const bool indexAboveOne = double(d.Mp) > 1.0 && std::isfinite(d.Mp);
    double radicand = 0;
    if (indexAboveOne) {
        check.require(d.Amax, setting::Amax.refusalName());
        check.require(g.PosLoopGain, kPosLoopGain);
        if (!check.ok()) return refused(check);
        radicand = double(g.SpeedLoopGain) * d.Mp / ((double(d.Mp) - 1.0) * g.PosLoopGain);
    }
    if (!(radicand > 0)) return rejected(s, out);
    const float tp = StoreFloat(std::sqrt(radicand));  // Tp = sqrt(Mp*Epos/((Mp-1)*Amax))
    check.require(tp, setting::Tp.name());
    if (!check.ok()) return refused(check);
    r.Tp = tp;
    r.InvTp = StoreFloat(1.0 / r.Tp);
    d.Wcp = StoreFloat(double(d.Mp) / ((double(d.Mp) - 1.0) * r.Tp));
    if (!clearOfInnerLoops(d, d.Wcp)) return rejected(s, out);
    requireGainDivisors(s, check);
    if (!check.ok()) return refused(check);
    return designedPI(s, out);
}

}  // namespace keldan
