#include "core/TransientFigures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace keldan {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Where the straight line through (t0, y0) and (t1, y1) takes the value level.
double CrossingTime(double t0, double y0, double t1, double y1, double level) {
    if (y1 == y0) return t1;
    return t0 + (t1 - t0) * (level - y0) / (y1 - y0);
}

// The first time the response reaches level going from y0 in the direction of the step.
double FirstCrossing(const float* t, const float* y, std::size_t n, double level, double dir) {
    for (std::size_t k = 0; k < n; ++k) {
        if ((double(y[k]) - level) * dir >= 0) {
            if (k == 0) return t[0];
            return CrossingTime(t[k - 1], y[k - 1], t[k], y[k], level);
        }
    }
    return kNaN;
}

// The time after which the response stays within +-band around yfinal, or NaN when it leaves
// the band within the last kSettledTail of the span.
double SettlingTime(const float* t, const float* y, std::size_t n, double yfinal, double band) {
    std::size_t last = n;  // the last sample outside the band
    for (std::size_t k = n; k-- > 0;) {
        if (std::fabs(double(y[k]) - yfinal) > band) {
            last = k;
            break;
        }
    }
    double settling = t[0];
    if (last == n) return settling - t[0];
    if (last + 1 >= n) return kNaN;
    const double edge = double(y[last]) > yfinal ? yfinal + band : yfinal - band;
    settling = CrossingTime(t[last], y[last], t[last + 1], y[last + 1], edge);
    const double span = double(t[n - 1]) - t[0];
    if (settling - t[0] > (1.0 - kSettledTail) * span) return kNaN;
    return settling - t[0];
}

}  // namespace

GovernedVariable GovernedVariableOf(const LoopConfig& config) {
    if (!config.PosLoopOn) return GovernedVariable::MotorSpeed;
    return config.ElasticLoadOn ? GovernedVariable::LoadAngle : GovernedVariable::MotorAngle;
}

float GovernedValue(GovernedVariable v, const StateVector& state) {
    switch (v) {
        case GovernedVariable::MotorAngle:
            return state[sv::phi];
        case GovernedVariable::LoadAngle:
            return state[sv::phin];
        case GovernedVariable::MotorSpeed:
            break;
    }
    return state[sv::w];
}

float InTableUnits(GovernedVariable v, float modelValue, const DriveParams& p) {
    if (v == GovernedVariable::MotorSpeed) return modelValue;
    return float(double(modelValue) / p.Ired);
}

double IdealValue(GovernedVariable v, const DriveParams& p) {
    return v == GovernedVariable::MotorSpeed ? double(p.Upc) : double(p.Upp) / p.Ired;
}

StepFigures StepResponseFigures(const float* t, const float* y, std::size_t n, double ideal) {
    StepFigures f;
    f.initial = y[0];
    f.finalValue = y[n - 1];
    f.ideal = ideal;
    f.steadyStateErrorPct = ideal != 0 ? 100.0 * (ideal - f.finalValue) / ideal : kNaN;
    const double d = f.finalValue - f.initial;
    const double dir = d >= 0 ? 1.0 : -1.0;

    std::size_t peak = 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((double(y[k]) - y[peak]) * dir > 0) peak = k;
    f.peakValue = y[peak];
    f.peakTime = double(t[peak]) - t[0];
    if (d == 0) {
        f.overshootPct = f.riseTime = f.settling5 = f.settling2 = kNaN;
        return f;
    }
    f.overshootPct = std::fmax(0.0, 100.0 * (f.peakValue - f.finalValue) / d);
    const double t10 = FirstCrossing(t, y, n, f.initial + kRiseLow * d, dir);
    const double t90 = FirstCrossing(t, y, n, f.initial + kRiseHigh * d, dir);
    f.riseTime = t90 - t10;
    f.settling5 = SettlingTime(t, y, n, f.finalValue, kWideBand * std::fabs(d));
    f.settling2 = SettlingTime(t, y, n, f.finalValue, kNarrowBand * std::fabs(d));
    return f;
}

void TransientRecorder::prepare(const DriveState& state, const StepPlan& plan) {
    prepare(state, plan, UncheckedModel(state));
}

void TransientRecorder::prepare(const DriveState& state, const StepPlan& plan,
                                const DriveModel& model) {
    variable_ = GovernedVariableOf(state.config);
    params_ = state.params;
    // The run applies Mv after row 50 whatever the dialogs say; a torque of 0 is no step.
    torque_ = state.params.Mv != 0;
    ideal_ = IdealValue(variable_, state.params);
    h_ = plan.h;
    steps_ = plan.steps;
    UptKt_ = state.params.UptKt;
    UpcKc_ = state.params.UpcKc;
    if (trace_ != nullptr) trace_->prepare(state, plan);

    // The plan counted the steps up to row 50 with the run's own float time.
    const std::size_t needed = static_cast<std::size_t>(std::max(plan.referenceSteps, 0L));
    if (needed > capacity_) {
        capacity_ = needed;
        t_.reset(new float[capacity_]);
        y_.reset(new float[capacity_]);
    }
    count_ = 0;
    maxCurrentAbs_ = maxVoltageAbs_ = 0;
    maxCurrent_ = maxCurrentTime_ = maxVoltage_ = maxVoltageTime_ = 0;
    // The first step's base, row 0, is the model's initial state.
    noteExtremes(0, 0, model.ModelState[sv::Ia], model.ModelState[sv::Ua]);
    currentLimitSteps_ = speedLimitSteps_ = 0;
    Ud_ = model.coeffs.converterLimit;
    converterLimitSteps_ = 0;
    load_ = TransientFigures{};
    load_.variable = variable_;
    prevOutside_ = false;
    lastReentry_ = 0;
    loadStarted_ = false;
    yfinal_ = band_ = 0;
    maxDeviationAbs_ = -1;
    maxDeviationY_ = 0;
    maxDeviationTime_ = 0;
}

// The torque's part measures against the reference part's final value, known from its first
// step on.
void TransientRecorder::startLoad(float t) {
    loadStarted_ = true;
    DisturbanceFigures& d = load_.disturbance;
    d.present = true;
    d.stepTime = t;
    if (count_ == 0) return;
    yfinal_ = y_[count_ - 1];
    band_ = kNarrowBand * std::fabs(yfinal_ - y_[0]);
}

void TransientRecorder::noteBandChange(float t, float y, bool outside) {
    prevOutside_ = outside;
    if (outside) return;
    const double edge = double(prevY_) > yfinal_ ? yfinal_ + band_ : yfinal_ - band_;
    lastReentry_ = CrossingTime(prevT_, prevY_, t, y, edge);
}

TransientFigures TransientRecorder::figures() const {
    TransientFigures f = load_;
    f.steps = steps_;
    f.currentLimitTime = double(currentLimitSteps_) * h_;
    f.speedLimitTime = double(speedLimitSteps_) * h_;
    f.converterLimitOn = Ud_ > 0;
    f.converterLimitTime = double(converterLimitSteps_) * h_;
    f.maxCurrent = maxCurrent_;
    f.maxCurrentTime = maxCurrentTime_;
    f.maxVoltage = maxVoltage_;
    f.maxVoltageTime = maxVoltageTime_;
    // The figures are read off the samples in the table's units, each rounded as the table
    // rounds its cell: the final value is then row 50's cell itself.
    const float* y = y_.get();
    std::vector<float> inTable;
    if (variable_ != GovernedVariable::MotorSpeed) {
        inTable.resize(count_);
        for (std::size_t k = 0; k < count_; ++k)
            inTable[k] = InTableUnits(variable_, y_[k], params_);
        y = inTable.data();
    }
    if (count_ >= 2) f.reference = StepResponseFigures(t_.get(), y, count_, ideal_);
    DisturbanceFigures& d = f.disturbance;
    // Without a torque the run after row 50 only goes on with the reference's step: what it
    // still does there is no disturbance.
    if (!torque_) d = DisturbanceFigures{};
    if (d.present) {
        d.maxDeviation =
            double(InTableUnits(variable_, maxDeviationY_, params_)) - f.reference.finalValue;
        d.maxDeviationTime = maxDeviationTime_;
        const double step = f.reference.finalValue - f.reference.initial;
        d.maxDeviationPct = step != 0 ? 100.0 * d.maxDeviation / std::fabs(step) : kNaN;
        if (step == 0 || prevOutside_)
            d.recoveryTime = kNaN;
        else
            d.recoveryTime = lastReentry_ > d.stepTime ? lastReentry_ - d.stepTime : 0.0;
    }
    return f;
}

}  // namespace keldan
