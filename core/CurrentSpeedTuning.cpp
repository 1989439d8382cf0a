#include "core/CurrentSpeedTuning.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/ParamLabels.h"
#include "core/Rounding.h"
#include "core/SettingLabels.h"
#include "core/TuningCriterion.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

inline double sq(double v) {
    return v * v;
}

// Names of divisors that are sums or differences of parameters.
constexpr std::string_view kTeTy = KELDAN_TEXT("Тэ + Ty");
constexpr std::string_view kMskMinusOne = KELDAN_TEXT("Mск - 1");
constexpr std::string_view kTm = "Tm";
constexpr std::string_view kBand = KELDAN_TEXT("полосы пропускания");
constexpr std::string_view kCurLoopGain = KELDAN_TEXT("коэффициента усиления токового контура");
constexpr std::string_view kCurLoopGainTm =
    KELDAN_TEXT("коэффициента усиления токового контура, умноженного на Tm");
constexpr std::string_view kSpeedLoopGain =
    KELDAN_TEXT("коэффициента усиления скоростного контура");

// Without a current loop the P speed regulator's loop gain is (Tm + Ty)^2/(2*Tm*(Тэ + Ty)) - 1:
// for a light drive (Tm below about 2*Тэ) it is negative or zero, and the drive would settle
// away from the reference, on the wrong side of it.
constexpr std::string_view kNoCurrentLoopPSpeedRule = KELDAN_TEXT("(Tm + Ty)^2 > 2*Tm*(Тэ + Ty)");

// Tm = J*Ra/(Km*Kw) with J = Jd + Jn. The values the person typed are named before Tm itself,
// which can still vanish or overflow when it is rounded to a float.
void requireMechanicalTimeConstant(const DriveParams& p, DivisorCheck& check) {
    check.requireFinite(p.Jd, param::Jd.name());
    check.requireFinite(p.Jn, param::Jn.name());
    check.require(p.J, InertiaSumName());
    check.require(p.Ra, param::Ra.name());
    check.require(p.Km, param::Km.name());
    check.require(p.Kw, param::Kw.name());
    check.require(p.Tm, kTm);
    // A negative inertia or resistance (or a torque and a back-EMF constant of opposite signs)
    // turns every rule's signs round: the regulators would push the drive away.
    check.requireNotNegative(p.J, InertiaSumName());
    check.requireNotNegative(p.Ra, param::Ra.name());
    check.requireNotNegative(p.Tm, kTm);
}

// The rules lump the converter's and the armature's lags into the next loop: neither may be
// negative.
void requireLagsNotNegative(const DriveParams& p, DivisorCheck& check) {
    check.requireNotNegative(p.Te, param::Te.name());
    check.requireNotNegative(p.Ty, param::Ty.name());
}

// The oscillation-index rules divide by Mск - 1, and their time constant and gain have its sign:
// the index must lie above 1 (it is at least 1 by definition).
void requireOscillationIndex(const DriveParams& p, DivisorCheck& check) {
    check.require(double(p.Msk) - 1.0, kMskMinusOne);
    check.require(p.Msk, param::Msk.name());
    check.requireAboveOne(p.Msk, param::Msk.name());
}

}  // namespace

std::optional<Refusal> CheckMechanicalTimeConstant(const DriveParams& p) {
    DivisorCheck check;
    requireMechanicalTimeConstant(p, check);
    if (check.ok()) return std::nullopt;
    return check.failed();
}

namespace {

// Case A: no current loop; the speed regulator drives the converter.
void tuneWithoutCurrentLoop(const DriveState& s, CurrentSpeedSettings& out, DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = out.regs;
    TuningGains& g = out.gains;
    requireMechanicalTimeConstant(p, check);
    check.require(double(p.Te) + p.Ty, kTeTy);
    check.require(p.Kc, param::Kc.name());
    check.require(p.Ky, param::Ky.name());
    requireLagsNotNegative(p, check);
    if (s.config.SpeedRegKind == kP) {  // A1
        g.SpeedLoopGain =
            StoreFloat(sq(double(p.Tm) + p.Ty) / (2.0 * p.Tm * (double(p.Te) + p.Ty)) - 1.0);
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kw / (double(p.Kc) * p.Ky));
        r.Tc = 0;
        r.InvTc = 0;
        out.Wcs = StoreFloat((double(p.Tm) + p.Ty) / (2.0 * p.Tm * (double(p.Te) + p.Ty)));
    } else {  // A2
        r.Tc = p.Tm;
        r.InvTc = StoreFloat(1.0 / r.Tc);
        g.SpeedLoopGain = StoreFloat(1.0 / (2.0 * (double(p.Te) + p.Ty)));
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kw * r.Tc / (double(p.Kc) * p.Ky));
        out.Wcs = StoreFloat(1.0 / (2.0 * (double(p.Te) + p.Ty)));
    }
}

// Case B: P current regulator.
void tuneWithPCurrentRegulator(const DriveState& s, CurrentSpeedSettings& out,
                               DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = out.regs;
    TuningGains& g = out.gains;
    check.require(p.Ty, param::Ty.name());
    check.require(p.Te, param::Te.name());
    check.require(p.Kt, param::Kt.name());
    check.require(p.Ky, param::Ky.name());
    g.CurLoopGain = StoreFloat(sq(double(p.Ty) + p.Te) / (2.0 * p.Ty * p.Te) - 1.0);
    r.Kpt = StoreFloat(double(g.CurLoopGain) * p.Ra / (double(p.Kt) * p.Ky));
    g.CurLoopGainTm = StoreFloat(double(g.CurLoopGain) * p.Tm);
    r.InvTt = 0;
    r.Tt = 0;
    check.require(p.Ra, param::Ra.name());  // Kpt divides the speed gain
    check.require(p.Kc, param::Kc.name());
    requireMechanicalTimeConstant(p, check);
    check.require(double(p.Te) + p.Ty, kTeTy);
    requireLagsNotNegative(p, check);
    if (s.config.SpeedRegKind == kP) {  // B1
        r.Tc = 0;
        r.InvTc = 0;
        g.SpeedLoopGain = StoreFloat(
            sq(double(g.CurLoopGainTm) + p.Tm + p.Ty) / (2.0 * p.Tm * (double(p.Te) + p.Ty)) - 1.0);
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kw / (double(p.Kc) * p.Ky * r.Kpt));
    } else if (SpeedLoopCriterion(s.config) == TuningCriterion::OscillationIndex) {  // B2
        requireOscillationIndex(p, check);
        r.Tc =
            StoreFloat(4.0 * p.Msk * p.Ty * p.Te / ((double(p.Msk) - 1.0) * (double(p.Ty) + p.Te)));
        r.InvTc = StoreFloat(1.0 / r.Tc);
        g.SpeedLoopGain = StoreFloat((double(p.Msk) - 1.0) * sq(double(p.Ty) + p.Te) *
                                     (double(g.CurLoopGainTm) + p.Tm + p.Ty) /
                                     (16.0 * p.Msk * sq(p.Ty) * sq(p.Te)));
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kw * r.Tc / (double(p.Kc) * r.Kpt * p.Ky));
    } else {  // B3, modular optimum
        r.Tc = StoreFloat(double(p.Ty) + p.Tm + g.CurLoopGainTm);
        check.require(r.Tc, setting::Tc.name());
        r.InvTc = StoreFloat(1.0 / r.Tc);
        g.SpeedLoopGain = StoreFloat((double(p.Ty) + p.Te) / (4.0 * p.Ty * p.Te));
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kw * r.Tc / (double(p.Kc) * r.Kpt * p.Ky));
    }
    out.Wcs =
        StoreFloat((double(p.Ty) + p.Tm + g.CurLoopGainTm) / (2.0 * p.Tm * (double(p.Te) + p.Ty)));
}

// Case C: PI current regulator.
void tuneWithPICurrentRegulator(const DriveState& s, CurrentSpeedSettings& out,
                                DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = out.regs;
    TuningGains& g = out.gains;
    check.require(p.Te, param::Te.name());
    check.require(p.Kt, param::Kt.name());
    check.require(p.Ky, param::Ky.name());
    check.require(p.Ty, param::Ty.name());
    r.Tt = p.Te;
    r.InvTt = StoreFloat(1.0 / r.Tt);
    r.Kpt = StoreFloat(double(p.Ra) * r.Tt / (double(p.Kt) * p.Ky * 2.0 * p.Ty));
    g.CurLoopGain = StoreFloat(1.0 / (2.0 * p.Ty));
    g.CurLoopGainTm = StoreFloat(double(g.CurLoopGain) * p.Tm);
    check.require(p.Ra, param::Ra.name());  // Kpt divides the speed gain
    check.require(p.Kc, param::Kc.name());
    requireMechanicalTimeConstant(p, check);
    requireLagsNotNegative(p, check);
    if (s.config.SpeedRegKind == kP) {  // C1
        r.Tc = 0;
        r.InvTc = 0;
        g.SpeedLoopGain = StoreFloat(double(p.Tm) / (8.0 * sq(p.Ty)));
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kw * r.Tt / (double(p.Kc) * p.Ky * r.Kpt));
    } else {
        if (SpeedLoopCriterion(s.config) == TuningCriterion::SymmetricOptimum) {  // C2
            r.Tc = StoreFloat(8.0 * p.Ty);
            r.InvTc = StoreFloat(1.0 / r.Tc);
            g.SpeedLoopGain = StoreFloat(2.0 * (1.0 + g.CurLoopGainTm) / sq(r.Tc));
        } else {  // C3, oscillation index
            requireOscillationIndex(p, check);
            r.Tc = StoreFloat(4.0 * p.Msk * p.Ty / (double(p.Msk) - 1.0));
            r.InvTc = StoreFloat(1.0 / r.Tc);
            g.SpeedLoopGain =
                StoreFloat((1.0 + g.CurLoopGainTm) * p.Msk / ((double(p.Msk) - 1.0) * sq(r.Tc)));
        }
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kw * r.Tc * r.Tt /
                           (double(p.Kc) * r.Kpt * p.Ky));
    }
    out.Wcs = StoreFloat((1.0 + g.CurLoopGainTm) / (2.0 * p.Tm));
}

// Case D: relay current regulator at the pass band the person entered into Wcs.
void tuneWithRelayCurrentRegulator(const DriveState& s, CurrentSpeedSettings& out,
                                   DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = out.regs;
    TuningGains& g = out.gains;
    check.require(s.design.Wcs, kBand);
    check.requireNotNegative(s.design.Wcs, kBand);
    check.require(p.Km, param::Km.name());
    check.require(p.Kc, param::Kc.name());
    if (s.config.SpeedRegKind == kP) {  // D1
        r.Tc = 0;
        r.InvTc = 0;
        g.SpeedLoopGain = s.design.Wcs;
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kt * p.J / (double(p.Km) * p.Kc));
    } else {  // D2
        requireOscillationIndex(p, check);
        r.Tc = StoreFloat(double(p.Msk) / ((double(p.Msk) - 1.0) * s.design.Wcs));
        r.InvTc = StoreFloat(1.0 / r.Tc);
        g.SpeedLoopGain = StoreFloat(sq(s.design.Wcs) * (double(p.Msk) - 1.0) / p.Msk);
        r.Kpc = StoreFloat(double(g.SpeedLoopGain) * p.Kt * p.J * r.Tc / (double(p.Km) * p.Kc));
    }
}

// Extreme but finite data can overflow a setting even where no divisor is zero: every value the
// tuning stores must be finite, or it refuses the data. The settings the messages print come
// first, each before what is computed from it, by the symbols the messages print them with.
void requireFiniteSettings(const CurrentSpeedSettings& out, DivisorCheck& check) {
    const RegulatorSettings& r = out.regs;
    const TuningGains& g = out.gains;
    const std::string tt(setting::Tt.printedName());
    const std::string tc(setting::Tc.printedName());
    check.requireFinite(r.Kpt, setting::Kpt.printedName());
    check.requireFinite(r.Tt, tt);
    check.requireFinite(r.Tc, tc);  // Kpc is computed from it
    check.requireFinite(r.Kpc, setting::Kpc.printedName());
    check.requireFinite(r.InvTt, "1/" + tt);
    check.requireFinite(r.InvTc, "1/" + tc);
    check.requireFinite(g.CurLoopGain, kCurLoopGain);
    check.requireFinite(g.CurLoopGainTm, kCurLoopGainTm);
    check.requireFinite(g.SpeedLoopGain, kSpeedLoopGain);
    check.requireFinite(out.Wcs, setting::Wcs.refusalName());
}

// Of the rules' loop gains only that of the P speed regulator without a current loop can come
// out negative or zero for a drive whose lags, inertia and resistance are not negative (with a P
// current regulator the same form is at least Ty/Тэ > 0, whatever Tm). Checked on
// the finite settings, so that the warning prints them.
void requirePositiveSpeedLoopGain(const DriveState& s, const CurrentSpeedSettings& out,
                                  DivisorCheck& check) {
    if (s.config.CurLoopOn || s.config.SpeedRegKind != kP) return;
    check.requireRule(out.gains.SpeedLoopGain > 0, setting::Kpc.printedName(), out.regs.Kpc,
                      kNoCurrentLoopPSpeedRule);
}

}  // namespace

RuleResult<float> LoadNaturalFrequency(const DriveParams& p, const LoopConfig& c) {
    if (!c.ElasticLoadOn) return kRigidLoadWn;
    DivisorCheck check;
    check.require(p.Jn, param::Jn.name());
    if (!check.ok()) return check.failed();
    // Stiffness and inertia of opposite signs leave no real root; a quotient past the float
    // range leaves no finite one.
    const double radicand = double(p.Cn) / p.Jn;
    const float wn = StoreFloat(std::sqrt(radicand));
    if (!(radicand >= 0) || !std::isfinite(wn))
        return Refusal{std::string(param::Cn.name()) + "/" + std::string(param::Jn.name()),
                       std::isfinite(radicand) && radicand >= 0};
    return wn;
}

RuleResult<CurrentSpeedSettings> TuneCurrentAndSpeedLoops(const DriveState& s) {
    CurrentSpeedSettings out{s.regs, s.gains, s.design.Wcs};
    DivisorCheck check;
    const LoopConfig& c = s.config;
    if (!c.CurLoopOn)
        tuneWithoutCurrentLoop(s, out, check);
    else if (c.CurRegKind == kP)
        tuneWithPCurrentRegulator(s, out, check);
    else if (c.CurRegKind == kPI)
        tuneWithPICurrentRegulator(s, out, check);
    else
        tuneWithRelayCurrentRegulator(s, out, check);
    if (check.ok()) requireFiniteSettings(out, check);
    if (check.ok()) requirePositiveSpeedLoopGain(s, out, check);
    if (!check.ok()) return check.failed();
    return out;
}

}  // namespace keldan
