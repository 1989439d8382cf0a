#include "core/DriveModel.h"

#include <cmath>

#include "core/ModelShape.h"
#include "core/Rounding.h"

namespace keldan {
namespace {

// Every store rounds once, as StoreFloat does.
constexpr auto f = StoreFloat;
inline bool on(std::int16_t flag) {
    return flag != 0;
}

// The weighted sum of a regulator's four signals, accumulated term by term in single precision:
// rounding after each term is what the drive's tables were computed with.
float WeightedSum(const RegulatorCoeffs& a, const RegulatorInputs& b) {
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) sum = f(double(sum) + double(a[i]) * b[i]);
    return sum;
}

// A PI regulator of gain K, integral coefficient 1/T and feedback gain Kfb on its error
// reference - Kfb*feedback.
RegulatorCoeffs PICoeffs(float K, float invT, float Kfb) {
    return {f(double(K) * invT), K, f(-double(K) * Kfb * invT), f(-double(K) * Kfb)};
}

// The limiter at the start of a run: the same rule as in RegulatorBlock.
float Limited(float unlimited, float limit, std::int16_t limitOn) {
    const float m = std::fabs(unlimited);
    if (on(limitOn) && m >= limit) return rates::PinnedOutput(limit, unlimited, m);
    return unlimited;
}

}  // namespace

bool UsesRelayCurrentModel(const LoopConfig& config) {
    return on(config.CurLoopOn) && config.CurRegKind == kRelay;
}

void InitModel(const DriveState& state, DriveModel& model) {
    const DriveParams& p = state.params;
    const LoopConfig& c = state.config;
    const RegulatorSettings& r = state.regs;
    ModelCoefficients& k = model.coeffs;
    StateVector& X = model.ModelState;
    const bool relay = UsesRelayCurrentModel(c);

    if (on(c.CurLoopOn) && !relay) k.CurRegCoeffs = PICoeffs(r.Kpt, r.InvTt, p.Kt);
    k.SpeedRegCoeffs = PICoeffs(r.Kpc, r.InvTc, p.Kc);
    k.kwM = f(-1.0 / p.J);
    k.kwI = f(double(p.Km) / p.J);
    if (!relay) {
        k.kUy = f(double(p.Ky) / p.Ty);
        k.kIw = f(-double(p.Kw) / (double(p.Ra) * p.Te));
        k.kII = f(-1.0 / p.Te);
        k.kIU = f(1.0 / (double(p.Ra) * p.Te));
        k.kUU = f(-1.0 / p.Ty);
    }
    X[sv::w] = 0;
    X[sv::phi] = 0;

    if (on(c.PosLoopOn)) {
        // Unity position feedback: the error is Upp - phi.
        k.PosRegCoeffs = PICoeffs(r.Kpp, r.InvTp, 1.0f);
        model.PosRegInputs[0] = p.Upp;
        model.PosRegInputs[1] = 0;
        X[sv::UrsUnlim] = f(double(r.Kpp) * p.Upp);
        X[sv::Urs] = Limited(X[sv::UrsUnlim], p.UpcKc, c.SpeedLimitOn);
        X[sv::UrtUnlim] = f(double(r.Kpc) * X[sv::Urs]);
        model.StateCount = kRigidPositionLoopCount;
    } else {
        model.SpeedRegInputs[0] = p.UpcKc;
        model.SpeedRegInputs[1] = 0;
        X[sv::UrtUnlim] = f(double(r.Kpc) * p.UpcKc);
        X[sv::UrsUnlim] = 0;
        X[sv::Urs] = 0;
        model.StateCount = kRigidSpeedLoopCount;
    }

    if (!on(c.CurLoopOn)) {
        X[sv::Urt] = X[sv::UrtUnlim];
        X[sv::Uy] = X[sv::UrtUnlim];
        X[sv::Ia] = 0;
        X[sv::Ua] = 0;
    } else {
        X[sv::Urt] = Limited(X[sv::UrtUnlim], p.UptKt, c.CurLimitOn);
        if (relay) {  // the current has already reached its reference
            X[sv::Uy] = X[sv::Urt];
            X[sv::Ua] = X[sv::Uy];
            X[sv::Ia] = f(double(X[sv::Ua]) / p.Kt);
        } else {
            X[sv::Uy] = f(double(r.Kpt) * X[sv::Urt]);
            X[sv::Ua] = 0;
            X[sv::Ia] = 0;
        }
    }

    if (on(c.ElasticLoadOn)) {
        k.ElasticCoeffs = {f(double(p.Cn) / p.Jn), f(-double(p.Cn) / p.Jn), f(double(p.Xn) / p.Jn),
                           f(-double(p.Xn) / p.Jn)};
        k.knM = f(-1.0 / p.Jn);
        model.StateCount = kElasticLoadCount;
    }
    X[sv::wn] = 0;
    X[sv::phin] = 0;
}

// Compiled as the run's own loops are, so the rates are the run's to the last bit.
KELDAN_SCALAR_CODE_BEGIN
void ModelDerivatives(const DriveState& state, DriveModel& model, float Mapp) {
    const rates::RateConstants constants = rates::MakeRateConstants(state.params, model);
    StateVector& X = model.ModelState;
    const StateVector& R = model.ModelRates;
    model.Mload = WithModelShape(state.config, [&](auto shape) {
        return rates::EvaluateRates<decltype(shape)>(constants, Mapp, model.ModelState,
                                                     model.ModelRates);
    });
    // The regulators' variable inputs, as the evaluation used them.
    if (state.config.PosLoopOn) {
        model.PosRegInputs[2] = X[sv::phi];
        model.PosRegInputs[3] = X[sv::w];
        model.PosRegInputs[4] = X[sv::UrsUnlim];
        model.SpeedRegInputs[0] = X[sv::Urs];
        model.SpeedRegInputs[1] = R[sv::Urs];
    }
    model.SpeedRegInputs[2] = X[sv::w];
    model.SpeedRegInputs[3] = R[sv::w];
    model.SpeedRegInputs[4] = X[sv::UrtUnlim];
}
KELDAN_SCALAR_CODE_END

RegulatorRates RegulatorBlock(const RegulatorCoeffs& a, const RegulatorInputs& b, float limit,
                              std::int16_t limitOn) {
    RegulatorRates out;
    const float m = std::fabs(b[4]);
    if (!on(limitOn) || !(m >= limit)) {  // a NaN output compares false: not saturated
        out.unlimitedRate = WeightedSum(a, b);
        out.limitedRate = out.unlimitedRate;
        return out;
    }
    // Saturated: the integral terms drop out, so the integral action stops; the limited output
    // is pinned to the limit with the sign of the unlimited one.
    out.unlimitedRate = f(double(a[1]) * b[1] + double(a[3]) * b[3]);
    out.limitedRate = 0;
    out.saturated = true;
    out.limitedValue = rates::PinnedOutput(limit, b[4], m);
    return out;
}

}  // namespace keldan
