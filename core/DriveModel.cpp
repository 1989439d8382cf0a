#include "core/DriveModel.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/DivisorCheck.h"
#include "core/ModelShape.h"
#include "core/ParamLabels.h"
#include "core/Rounding.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// Every store rounds once, as StoreFloat does.
constexpr auto f = StoreFloat;
inline bool on(std::int16_t flag) {
    return flag != 0;
}

std::string Quotient(std::string_view a, std::string_view b) {
    return std::string(a) + " / " + std::string(b);
}

std::string Product(std::string_view a, std::string_view b) {
    return std::string(a) + " * " + std::string(b);
}

// Checks a value as it is computed, when there is a check to answer to; its name is only spelt
// out for a value that fails.
class Checks {
  public:
    explicit Checks(DivisorCheck* check) : check_(check) {}
    template <class Name>
    void divisor(double value, Name&& name) {
        if (pending() && !(std::isfinite(value) && value != 0.0)) check_->require(value, name());
    }
    template <class Name>
    void finite(double value, Name&& name) {
        if (pending() && !std::isfinite(value)) check_->requireFinite(value, name());
    }

  private:
    bool pending() const { return check_ != nullptr && check_->ok(); }
    DivisorCheck* check_;
};

// A PI regulator of gain K, integral coefficient 1/T and feedback gain Kfb on its error
// reference - Kfb*feedback. The weights that can overflow are checked by the formula the
// settings dialog's symbols spell: K / T, K * Kfb / T, K * Kfb.
RegulatorWeights PIWeights(float K, float invT, float Kfb, TextId gainText, TextId timeText,
                           std::string_view feedback, Checks& checks) {
    const RegulatorWeights a{f(double(K) * invT), K, f(-double(K) * Kfb * invT),
                             f(-double(K) * Kfb)};
    const auto gain = [&] { return SymbolInText(gainText); };
    const auto gainFeedback = [&] { return Product(gain(), feedback); };
    checks.finite(a.reference, [&] { return Quotient(gain(), SymbolInText(timeText)); });
    checks.finite(a.feedback, [&] { return Quotient(gainFeedback(), SymbolInText(timeText)); });
    checks.finite(a.feedbackRate, gainFeedback);
    return a;
}

// The limiter at the start of a run: the rule the run's limiters follow.
float Limited(float unlimited, float limit, std::int16_t limitOn) {
    const float m = std::fabs(unlimited);
    if (on(limitOn) && m >= limit)
        return rates::PinnedOutput<rates::RunArithmetic>(limit, unlimited, m);
    return unlimited;
}

// Every divisor of the model's coefficients and of the rows' scaling, in the configuration at
// hand, by the name the person knows it by; named before any coefficient built from them.
void RequireDivisors(const DriveParams& p, const LoopConfig& c, Checks& checks) {
    const auto name = [](const ParamLabel& label) { return [&] { return label.name(); }; };
    // The typed inertias are named before their sum.
    checks.finite(p.Jd, name(param::Jd));
    checks.finite(p.Jn, name(param::Jn));
    checks.divisor(p.J, InertiaSumName);
    if (!UsesRelayCurrentModel(c)) {
        checks.divisor(p.Te, name(param::Te));
        checks.divisor(double(p.Ra) * p.Te,
                       [] { return Product(param::Ra.name(), param::Te.name()); });
        checks.divisor(p.Ty, name(param::Ty));
    } else {
        checks.divisor(p.Kt, name(param::Kt));
    }
    if (on(c.ElasticLoadOn)) checks.divisor(p.Jn, name(param::Jn));
    if (on(c.PosLoopOn) || on(c.ElasticLoadOn)) {
        checks.divisor(p.Ired, name(param::Ired));
        // A row divides the angle by Ired: a denormal one passes as nonzero but overflows there.
        checks.divisor(1.0f / p.Ired, [] { return Quotient("1", param::Ired.name()); });
    }
}

// The coefficients, each checked as it is computed: finite parameters can still overflow one
// (Km/J with a tiny J), and the run would then diverge from its start.
ModelCoefficients Coefficients(const DriveState& s, Checks& checks) {
    const DriveParams& p = s.params;
    const LoopConfig& c = s.config;
    const RegulatorSettings& r = s.regs;
    const bool relay = UsesRelayCurrentModel(c);
    const auto J = [] { return "(" + InertiaSumName() + ")"; };
    const auto RaTe = [] { return "(" + Product(param::Ra.name(), param::Te.name()) + ")"; };
    ModelCoefficients k;

    if (on(c.ElasticLoadOn) && s.realism.twoMassLoad) {
        // The two-mass system: the load reaches the motor through the coupling alone.
        checks.divisor(p.Jd, [] { return param::Jd.name(); });
        const auto Jd = [] { return std::string(param::Jd.name()); };
        k.kwM = f(-1.0 / p.Jd);
        checks.finite(k.kwM, [&] { return Quotient("1", Jd()); });
        k.kwI = f(double(p.Km) / p.Jd);
        checks.finite(k.kwI, [&] { return Quotient(param::Km.name(), Jd()); });
    } else {
        k.kwM = f(-1.0 / p.J);
        checks.finite(k.kwM, [&] { return Quotient("1", J()); });
        k.kwI = f(double(p.Km) / p.J);
        checks.finite(k.kwI, [&] { return Quotient(param::Km.name(), J()); });
    }
    if (!relay) {
        k.kUy = f(double(p.Ky) / p.Ty);
        checks.finite(k.kUy, [] { return Quotient(param::Ky.name(), param::Ty.name()); });
        k.kUU = f(-1.0 / p.Ty);
        checks.finite(k.kUU, [] { return Quotient("1", param::Ty.name()); });
        k.kII = f(-1.0 / p.Te);
        checks.finite(k.kII, [] { return Quotient("1", param::Te.name()); });
        k.kIU = f(1.0 / (double(p.Ra) * p.Te));
        checks.finite(k.kIU, [&] { return Quotient("1", RaTe()); });
        k.kIw = f(-double(p.Kw) / (double(p.Ra) * p.Te));
        checks.finite(k.kIw, [&] { return Quotient(param::Kw.name(), RaTe()); });
    } else {
        // The ideal current loop reads the current as Urt/Kt.
        checks.divisor(1.0f / p.Kt, [] { return Quotient("1", param::Kt.name()); });
    }
    k.Kt = p.Kt;

    if (on(c.CurLoopOn) && !relay)
        k.CurReg = PIWeights(r.Kpt, r.InvTt, p.Kt, str::CurRegPGain, str::CurRegPITt,
                             param::Kt.name(), checks);
    k.SpeedReg = PIWeights(r.Kpc, r.InvTc, p.Kc, str::SpeedRegPGain, str::SpeedRegPITc,
                           param::Kc.name(), checks);
    if (on(c.PosLoopOn))  // unity position feedback: the error is Upp - phi
        k.PosReg =
            PIWeights(r.Kpp, r.InvTp, 1.0f, str::CrossoverKpp, str::CrossoverTp, "1", checks);

    // The speed reference, or with a position loop the speed limit, and the current limit are
    // products of typed values, and can overflow as well.
    if (!on(c.PosLoopOn) || on(c.SpeedLimitOn))
        checks.finite(p.UpcKc, [] { return Product(param::Upc.name(), param::Kc.name()); });
    if (on(c.CurLoopOn) && on(c.CurLimitOn))
        checks.finite(p.UptKt, [] { return Product(param::Upt.name(), param::Kt.name()); });
    k.currentLimit = p.UptKt;
    k.speedLimit = p.UpcKc;
    k.Bd = s.realism.Bd;
    k.Mc = s.realism.Mc;
    if (on(c.ElasticLoadOn) && s.realism.Bn != 0) {
        k.knB = f(-double(s.realism.Bn) / p.Jn);
        checks.finite(k.knB, [] { return Quotient(KELDAN_TEXT("B'н"), param::Jn.name()); });
    }
    // The ideal current loop has no converter to limit.
    if (!relay && s.realism.Ud > 0) k.converterLimit = s.realism.Ud;
    if (on(c.PosLoopOn))
        k.positionReference = p.Upp;
    else
        k.speedReference = p.UpcKc;

    if (on(c.ElasticLoadOn)) {
        k.knphi = f(double(p.Cn) / p.Jn);
        checks.finite(k.knphi, [] { return Quotient(param::Cn.name(), param::Jn.name()); });
        k.knphin = f(-double(p.Cn) / p.Jn);
        k.knw = f(double(p.Xn) / p.Jn);
        checks.finite(k.knw, [] { return Quotient(param::Xn.name(), param::Jn.name()); });
        k.knwn = f(-double(p.Xn) / p.Jn);
        k.knM = f(-1.0 / p.Jn);
        checks.finite(k.knM, [] { return Quotient("1", param::Jn.name()); });
        k.Cn = p.Cn;
        k.Xn = p.Xn;
    }
    return k;
}

// The regulators' proportional response to the references switched on with the drive at rest.
StateVector InitialState(const DriveState& s) {
    const DriveParams& p = s.params;
    const LoopConfig& c = s.config;
    const RegulatorSettings& r = s.regs;
    StateVector X{};
    if (on(c.PosLoopOn)) {
        X[sv::UrsUnlim] = f(double(r.Kpp) * p.Upp);
        X[sv::Urs] = Limited(X[sv::UrsUnlim], p.UpcKc, c.SpeedLimitOn);
        X[sv::UrtUnlim] = f(double(r.Kpc) * X[sv::Urs]);
    } else {
        X[sv::UrtUnlim] = f(double(r.Kpc) * p.UpcKc);
    }
    if (!on(c.CurLoopOn)) {
        X[sv::Urt] = X[sv::UrtUnlim];
        X[sv::Uy] = X[sv::UrtUnlim];
    } else {
        X[sv::Urt] = Limited(X[sv::UrtUnlim], p.UptKt, c.CurLimitOn);
        if (UsesRelayCurrentModel(c)) {  // the current has already reached its reference
            X[sv::Uy] = X[sv::Urt];
            X[sv::Ua] = X[sv::Uy];
            X[sv::Ia] = f(double(X[sv::Ua]) / p.Kt);
        } else {
            X[sv::Uy] = f(double(r.Kpt) * X[sv::Urt]);
        }
    }
    return X;
}

DriveModel Build(const DriveState& s, DivisorCheck* check) {
    Checks checks(check);
    RequireDivisors(s.params, s.config, checks);
    DriveModel model;
    model.coeffs = Coefficients(s, checks);
    model.ModelState = InitialState(s);
    model.StateCount = on(s.config.ElasticLoadOn) ? kElasticLoadCount
                       : on(s.config.PosLoopOn)   ? kRigidPositionLoopCount
                                                  : kRigidSpeedLoopCount;
    return model;
}

}  // namespace

bool UsesRelayCurrentModel(const LoopConfig& config) {
    return on(config.CurLoopOn) && config.CurRegKind == kRelay;
}

RuleResult<DriveModel> InitModel(const DriveState& state) {
    DivisorCheck check;
    DriveModel model = Build(state, &check);
    if (!check.ok()) return check.failed();
    return model;
}

DriveModel UncheckedModel(const DriveState& state) {
    return Build(state, nullptr);
}

}  // namespace keldan
