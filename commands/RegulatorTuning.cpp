#include "commands/RegulatorTuning.h"

#include <cmath>
#include <string>

#include "commands/PositionTuning.h"
#include "commands/RelayDialog.h"
#include "commands/TuningText.h"
#include "core/DivisorCheck.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// The float nearest to 1e38 (bits 7E967699): a rigid load's "natural frequency", so that the
// separation bound Wn/2 of the position design never binds.
constexpr float kRigidLoadWn = 1e38f;

inline float f(double v) {
    return static_cast<float>(v);
}
inline double sq(double v) {
    return v * v;
}

// Names of divisors that are sums or differences of parameters.
constexpr std::string_view kTeTy = "Тэ + Ty";
constexpr std::string_view kMskMinusOne = "Mск - 1";
constexpr std::string_view kTm = "Tm";
constexpr std::string_view kTc = "Tс";
constexpr std::string_view kBand = "полосы пропускания";

// Tm = J*Ra/(Km*Kw) with J = Jd + Jn. The values the person typed are named before Tm itself,
// which can still vanish or overflow when it is rounded to a float.
void requireMechanicalTimeConstant(const DriveParams& p, DivisorCheck& check) {
    check.requireFinite(p.Jd, param::Jd.name());
    check.requireFinite(p.Jn, param::Jn.name());
    check.require(p.J, std::string(param::Jd.name()) + " + " + std::string(param::Jn.name()));
    check.require(p.Ra, param::Ra.name());
    check.require(p.Km, param::Km.name());
    check.require(p.Kw, param::Kw.name());
    check.require(p.Tm, kTm);
}

// Case A: no current loop; the speed regulator drives the converter.
void tuneWithoutCurrentLoop(DriveState& s, DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = s.regs;
    TuningGains& g = s.gains;
    requireMechanicalTimeConstant(p, check);
    check.require(double(p.Te) + p.Ty, kTeTy);
    check.require(p.Kc, param::Kc.name());
    check.require(p.Ky, param::Ky.name());
    if (s.config.SpeedRegKind == kP) {  // A1
        g.SpeedLoopGain = f(sq(double(p.Tm) + p.Ty) / (2.0 * p.Tm * (double(p.Te) + p.Ty)) - 1.0);
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kw / (double(p.Kc) * p.Ky));
        r.Tc = 0;
        r.InvTc = 0;
        s.design.Wcs = f((double(p.Tm) + p.Ty) / (2.0 * p.Tm * (double(p.Te) + p.Ty)));
    } else {  // A2
        r.Tc = p.Tm;
        r.InvTc = f(1.0 / r.Tc);
        g.SpeedLoopGain = f(1.0 / (2.0 * (double(p.Te) + p.Ty)));
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kw * r.Tc / (double(p.Kc) * p.Ky));
        s.design.Wcs = f(1.0 / (2.0 * (double(p.Te) + p.Ty)));
    }
}

// Case B: P current regulator.
void tuneWithPCurrentRegulator(DriveState& s, DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = s.regs;
    TuningGains& g = s.gains;
    check.require(p.Ty, param::Ty.name());
    check.require(p.Te, param::Te.name());
    check.require(p.Kt, param::Kt.name());
    check.require(p.Ky, param::Ky.name());
    g.CurLoopGain = f(sq(double(p.Ty) + p.Te) / (2.0 * p.Ty * p.Te) - 1.0);
    r.Kpt = f(double(g.CurLoopGain) * p.Ra / (double(p.Kt) * p.Ky));
    g.CurLoopGainTm = f(double(g.CurLoopGain) * p.Tm);
    r.InvTt = 0;
    r.Tt = 0;
    check.require(p.Ra, param::Ra.name());  // Kpt divides the speed gain
    check.require(p.Kc, param::Kc.name());
    requireMechanicalTimeConstant(p, check);
    check.require(double(p.Te) + p.Ty, kTeTy);
    if (s.config.SpeedRegKind == kP) {  // B1
        r.Tc = 0;
        r.InvTc = 0;
        g.SpeedLoopGain = f(
            sq(double(g.CurLoopGainTm) + p.Tm + p.Ty) / (2.0 * p.Tm * (double(p.Te) + p.Ty)) - 1.0);
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kw / (double(p.Kc) * p.Ky * r.Kpt));
    } else if (s.config.SpeedTuneKind == 0) {  // B2, oscillation index
        check.require(double(p.Msk) - 1.0, kMskMinusOne);
        check.require(p.Msk, param::Msk.name());
        r.Tc = f(4.0 * p.Msk * p.Ty * p.Te / ((double(p.Msk) - 1.0) * (double(p.Ty) + p.Te)));
        r.InvTc = f(1.0 / r.Tc);
        g.SpeedLoopGain =
            f((double(p.Msk) - 1.0) * sq(double(p.Ty) + p.Te) *
              (double(g.CurLoopGainTm) + p.Tm + p.Ty) / (16.0 * p.Msk * sq(p.Ty) * sq(p.Te)));
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kw * r.Tc / (double(p.Kc) * r.Kpt * p.Ky));
    } else {  // B3, modular optimum
        r.Tc = f(double(p.Ty) + p.Tm + g.CurLoopGainTm);
        check.require(r.Tc, kTc);
        r.InvTc = f(1.0 / r.Tc);
        g.SpeedLoopGain = f((double(p.Ty) + p.Te) / (4.0 * p.Ty * p.Te));
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kw * r.Tc / (double(p.Kc) * r.Kpt * p.Ky));
    }
    s.design.Wcs =
        f((double(p.Ty) + p.Tm + g.CurLoopGainTm) / (2.0 * p.Tm * (double(p.Te) + p.Ty)));
}

// Case C: PI current regulator.
void tuneWithPICurrentRegulator(DriveState& s, DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = s.regs;
    TuningGains& g = s.gains;
    check.require(p.Te, param::Te.name());
    check.require(p.Kt, param::Kt.name());
    check.require(p.Ky, param::Ky.name());
    check.require(p.Ty, param::Ty.name());
    r.Tt = p.Te;
    r.InvTt = f(1.0 / r.Tt);
    r.Kpt = f(double(p.Ra) * r.Tt / (double(p.Kt) * p.Ky * 2.0 * p.Ty));
    g.CurLoopGain = f(1.0 / (2.0 * p.Ty));
    g.CurLoopGainTm = f(double(g.CurLoopGain) * p.Tm);
    check.require(p.Ra, param::Ra.name());  // Kpt divides the speed gain
    check.require(p.Kc, param::Kc.name());
    requireMechanicalTimeConstant(p, check);
    if (s.config.SpeedRegKind == kP) {  // C1
        r.Tc = 0;
        r.InvTc = 0;
        g.SpeedLoopGain = f(double(p.Tm) / (8.0 * sq(p.Ty)));
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kw * r.Tt / (double(p.Kc) * p.Ky * r.Kpt));
    } else {
        if (s.config.SpeedTuneKind == 1) {  // C2, symmetric optimum
            r.Tc = f(8.0 * p.Ty);
            r.InvTc = f(1.0 / r.Tc);
            g.SpeedLoopGain = f(2.0 * (1.0 + g.CurLoopGainTm) / sq(r.Tc));
        } else {  // C3, oscillation index
            check.require(double(p.Msk) - 1.0, kMskMinusOne);
            check.require(p.Msk, param::Msk.name());
            r.Tc = f(4.0 * p.Msk * p.Ty / (double(p.Msk) - 1.0));
            r.InvTc = f(1.0 / r.Tc);
            g.SpeedLoopGain =
                f((1.0 + g.CurLoopGainTm) * p.Msk / ((double(p.Msk) - 1.0) * sq(r.Tc)));
        }
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kw * r.Tc * r.Tt / (double(p.Kc) * r.Kpt * p.Ky));
    }
    s.design.Wcs = f((1.0 + g.CurLoopGainTm) / (2.0 * p.Tm));
}

// Case D: relay current regulator at the pass band the person entered into Wcs.
void tuneWithRelayCurrentRegulator(DriveState& s, DivisorCheck& check) {
    const DriveParams& p = s.params;
    RegulatorSettings& r = s.regs;
    TuningGains& g = s.gains;
    check.require(s.design.Wcs, kBand);
    check.require(p.Km, param::Km.name());
    check.require(p.Kc, param::Kc.name());
    if (s.config.SpeedRegKind == kP) {  // D1
        r.Tc = 0;
        r.InvTc = 0;
        g.SpeedLoopGain = s.design.Wcs;
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kt * p.J / (double(p.Km) * p.Kc));
    } else {  // D2
        check.require(double(p.Msk) - 1.0, kMskMinusOne);
        check.require(p.Msk, param::Msk.name());
        r.Tc = f(double(p.Msk) / ((double(p.Msk) - 1.0) * s.design.Wcs));
        r.InvTc = f(1.0 / r.Tc);
        g.SpeedLoopGain = f(sq(s.design.Wcs) * (double(p.Msk) - 1.0) / p.Msk);
        r.Kpc = f(double(g.SpeedLoopGain) * p.Kt * p.J * r.Tc / (double(p.Km) * p.Kc));
    }
}

std::string resultMessage(const DriveState& s) {
    const LoopConfig& c = s.config;
    const RegulatorSettings& r = s.regs;
    std::string text;
    if (c.CurLoopOn == 0) {
        AppendText(text, 1255);
        if (c.SpeedRegKind == kP) {
            AppendText(text, 1256);
            AppendValue(text, 1257, r.Kpc);
        } else {
            AppendText(text, 1258);
            AppendValue(text, 1259, r.Kpc);
            AppendValue(text, 1260, r.Tc);
        }
        return text;
    }
    if (c.CurRegKind == kP) {
        AppendText(text, 1264);
        AppendValue(text, 1265, r.Kpt);
    } else if (c.CurRegKind == kPI) {
        AppendText(text, 1266);
        AppendValue(text, 1267, r.Kpt);
        AppendValue(text, 1268, r.Tt);
    } else {
        AppendText(text, 1261);
        AppendText(text, 1262);
        AppendText(text, 1263);
    }
    if (c.SpeedRegKind == kP) {
        AppendText(text, 1269);
        AppendValue(text, 1270, r.Kpc);
    } else {
        AppendText(text, 1271);
        AppendValue(text, 1272, r.Kpc);
        AppendValue(text, 1273, r.Tc);
    }
    return text;
}

}  // namespace

std::int16_t TuneRegulators(DriveState& state, Conversation& talk) {
    if (!talk.ask(Text(str::Attention), Text(str::AskTuning))) return 0;

    std::string inertia;
    AppendValue(inertia, 1253, state.params.J);
    AppendValue(inertia, 1254, state.params.Tm);
    talk.tell(Text(str::Information), inertia);

    // The design runs on a copy and lands in one piece, so refused data change nothing.
    DriveState work = state;
    DivisorCheck check;
    if (work.config.ElasticLoadOn == 1) {
        check.require(work.params.Jn, param::Jn.name());
        work.design.Wn = f(std::sqrt(double(work.params.Cn) / work.params.Jn));
    } else {
        work.design.Wn = kRigidLoadWn;
    }
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return 0;
    }

    const LoopConfig& c = work.config;
    if (c.CurLoopOn == 0) {
        tuneWithoutCurrentLoop(work, check);
    } else if (c.CurRegKind == kP) {
        tuneWithPCurrentRegulator(work, check);
    } else if (c.CurRegKind == kPI) {
        tuneWithPICurrentRegulator(work, check);
    } else {
        Form relay = MakeRelayForm(work);
        if (!talk.fill(relay)) {
            state.design.Wn = work.design.Wn;
            return 0;
        }
        ApplyRelayForm(relay, work);
        tuneWithRelayCurrentRegulator(work, check);
    }
    if (!check.ok()) {
        RefuseTuning(talk, check.failed());
        return 0;
    }
    state = work;

    talk.tell(Text(str::Information), resultMessage(state));

    if (state.config.PosLoopOn == 1 && TunePositionLoop(state, talk) == 0) return 0;

    talk.tell(Text(str::Information), Text(str::TuningDone));
    return 1;
}

}  // namespace keldan
