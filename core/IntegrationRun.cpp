#include "core/IntegrationRun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Rounding.h"

namespace keldan {
namespace {

// Every store rounds once, as StoreFloat does.
constexpr auto f = StoreFloat;

constexpr int kRowsPerRun = kResultRows;
// Rows are due every IntTime/100.
constexpr double kRowsPerIntTime = 100.0;
// A float sum of steps grows at most twice as fast as the nominal time (each addition rounds
// up by at most half a unit of the last place), so a nominal count above this bound can never
// come in under kMaxRunSteps and needs no replay.
constexpr double kNominalStepBound = 4.0 * kMaxRunSteps;

float StepLength(const DriveState& s) {
    if (UsesRelayCurrentModel(s.config))
        return f(1.0 / (double(s.design.Wcs) * s.integration.IntParam));
    return f(double(s.params.Ty) / s.integration.IntParam);
}

KELDAN_SCALAR_CODE_BEGIN

// Replays the run's time alone: the same float additions, the same row loop. Compiled as the
// run loop is, so that the schemes' time steps inline here as they do there.
template <class Scheme>
PlanRefusal CountSteps(StepPlan& plan) {
    float t = -plan.h;
    float NextRowTime = 0;
    long steps = 0;
    for (int row = 0; row < kRowsPerRun; ++row) {
        do {
            const float next = Scheme::advance(t, plan);
            if (next == t) return PlanRefusal::TimeStalls;
            t = next;
            if (++steps > kMaxRunSteps) return PlanRefusal::TooManySteps;
        } while (t < NextRowTime);
        NextRowTime = NextRowTime + plan.RowStep;
        if (row == detail::kLastUnloadedRow) plan.referenceSteps = steps;
    }
    plan.steps = steps;
    return PlanRefusal::None;
}

KELDAN_SCALAR_CODE_END

// With a digital controller the step is shortened until a whole number of steps fills the
// sampling period: Ts/ceil(Ts/h).
PlanRefusal PlanSampling(const RealismOptions& r, float IntTime, StepPlan& plan) {
    if (r.Ts == 0) return r.N > 0 ? PlanRefusal::EncoderNotSampled : PlanRefusal::None;
    if (!(std::isfinite(r.Ts) && r.Ts >= kSmallestSamplingPeriod))
        return PlanRefusal::SamplingTooShort;
    if (r.Ts > IntTime) return PlanRefusal::SamplingBeyondSpan;
    const double perPeriod = std::ceil(double(r.Ts) / plan.h);
    if (perPeriod > kMaxRunSteps) return PlanRefusal::TooManySteps;
    plan.samplingSteps = long(perPeriod);
    plan.h = f(double(r.Ts) / perPeriod);
    return PlanRefusal::None;
}

}  // namespace

IntegrationMethod MethodOfChoice(std::int16_t choice) {
    return choice == 1 ? IntegrationMethod::RungeKutta4 : IntegrationMethod::Trapezoid;
}

PlanRefusal PlanSteps(const DriveState& state, IntegrationMethod method, StepPlan& plan) {
    plan.h = StepLength(state);
    if (!(std::isfinite(plan.h) && plan.h > 0)) return PlanRefusal::StepNotPositive;
    const float IntTime = state.integration.IntTime;
    if (!std::isfinite(IntTime)) return PlanRefusal::TimeNotFinite;
    plan.samplingSteps = 0;
    if (const PlanRefusal sampling = PlanSampling(state.realism, IntTime, plan);
        sampling != PlanRefusal::None)
        return sampling;
    plan.halfStep = f(double(plan.h) / 2);
    plan.RowStep = f(double(IntTime) / kRowsPerIntTime);
    if (double(IntTime) / plan.h > kNominalStepBound) return PlanRefusal::TooManySteps;
    return method == IntegrationMethod::RungeKutta4 ? CountSteps<detail::RungeKutta4Scheme>(plan)
                                                    : CountSteps<detail::TrapezoidScheme>(plan);
}

namespace {

// Grows `scale` to |value| where the value is a finite number.
void Widen(double& scale, double value) {
    if (std::isfinite(value)) scale = std::max(scale, std::fabs(value));
}

}  // namespace

double DivergenceScale(const DriveState& state, const DriveModel& initial) {
    const DriveParams& p = state.params;
    const LoopConfig& c = state.config;
    const StateVector& X = initial.ModelState;
    double scale = 0;
    for (const double reference : {p.Upc, p.Upp, p.Upt, p.UpcKc, p.UptKt, p.Mv})
        Widen(scale, reference);
    const double loadCurrent = double(p.Mv) / p.Km;
    Widen(scale, loadCurrent);
    Widen(scale, std::fabs(double(p.Ra) * loadCurrent) + std::fabs(double(p.Kw) * p.Upc));
    for (int i = 0; i < initial.StateCount; ++i) Widen(scale, X[i]);
    if (c.CurLoopOn) Widen(scale, double(X[sv::Urt]) / p.Kt);
    if (c.PosLoopOn) Widen(scale, double(X[sv::Urs]) / p.Kc);
    if (!UsesRelayCurrentModel(c)) Widen(scale, double(p.Ky) * X[sv::Uy]);
    return scale;
}

double DivergenceBound(const DriveState& state, const DriveModel& initial) {
    return kDivergenceFactor * DivergenceScale(state, initial);
}

double DivergenceBound(const DriveState& state) {
    return DivergenceBound(state, UncheckedModel(state));
}

int ColumnBeyondBound(const DriveState& state, const ResultRow& row, double bound) {
    const LoopConfig& c = state.config;
    const double Ired = state.params.Ired;
    const auto beyond = [&](double value) { return !(std::fabs(value) <= bound); };
    for (int col = 0; col < 4; ++col)  // w, Ia, Ua, Urt
        if (beyond(row.column(col))) return col;
    if (c.PosLoopOn) {
        if (beyond(row.Urs)) return 4;
        if (beyond(c.ElasticLoadOn ? double(row.phi) : double(row.phi) * Ired)) return 5;
    }
    if (c.ElasticLoadOn) {
        if (beyond(double(row.wLoad) * Ired)) return 6;
        if (beyond(double(row.phiLoad) * Ired)) return 7;
    }
    return -1;
}

namespace detail {

void StoreRow(const DriveState& s, const StateVector& Y, float t, ResultRow& row) {
    const LoopConfig& c = s.config;
    const float Ired = s.params.Ired;
    row.w = Y[sv::w];
    row.Ia = Y[sv::Ia];
    row.Ua = Y[sv::Ua];
    row.Urt = Y[sv::Urt];
    if (c.PosLoopOn) {
        row.Urs = Y[sv::Urs];
        // With a rigid load the shaft angle is shown at the load, through the gear.
        row.phi = c.ElasticLoadOn ? Y[sv::phi] : f(double(Y[sv::phi]) / Ired);
    }
    if (c.ElasticLoadOn) {
        row.wLoad = f(double(Y[sv::wn]) / Ired);
        row.phiLoad = f(double(Y[sv::phin]) / Ired);
    }
    row.t = t;
}

}  // namespace detail

RunOutcome IntegrateRows(const DriveState& state, const DriveModel& model, IntegrationMethod method,
                         const StepPlan& plan, ResultTable& out, RunProgress* progress) {
    NoStepObserver none;
    return IntegrateRowsObserved(state, model, method, plan, out, progress, none);
}

RunOutcome IntegrateRows(const DriveState& state, IntegrationMethod method, const StepPlan& plan,
                         ResultTable& out, RunProgress* progress) {
    return IntegrateRows(state, UncheckedModel(state), method, plan, out, progress);
}

}  // namespace keldan
