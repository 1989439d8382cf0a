#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"

namespace keldan {

// The variable a configuration governs: the speed without a position loop, the shaft angle
// with one, the load's angle when the load is elastic. Values are the model's, on the motor
// shaft (the table divides the rigid angle by the gear ratio; the figures do not).
enum class GovernedVariable { MotorSpeed, MotorAngle, LoadAngle };
GovernedVariable GovernedVariableOf(const LoopConfig& config);
float GovernedValue(GovernedVariable v, const StateVector& state);
// The value the reference asks for: Upc for the speed, Upp for an angle.
double IdealValue(GovernedVariable v, const DriveParams& p);

// Fractions of the step that the figures use.
inline constexpr double kRiseLow = 0.1, kRiseHigh = 0.9;
inline constexpr double kWideBand = 0.05, kNarrowBand = 0.02;
// A final value read at the end of a finite run says nothing of a response still moving then:
// a response counts as settled only when it has stayed in the band for this last share of the
// span it was watched over.
inline constexpr double kSettledTail = 0.1;

// Step-response figures, as control tools define them for a response y(t) from y0 to yfinal
// with the step size d = yfinal - y0 (times from the first sample, the reference's step):
//   overshoot    100 * (peak - yfinal) / d, 0 when the response never passes yfinal;
//   rise time    from the first crossing of y0 + 0.1 d to the first crossing of y0 + 0.9 d;
//   settling     the time after which |y - yfinal| <= band * |d| holds to the end;
//   steady-state error  100 * (ideal - yfinal) / ideal.
// Crossing times are interpolated linearly between samples. NaN marks a figure that does not
// exist: no step (d = 0), a level never reached, a response not settled, an ideal value of 0.
struct StepFigures {
    double initial = 0;
    double finalValue = 0;
    double ideal = 0;
    double steadyStateErrorPct = 0;
    double overshootPct = 0;
    double peakValue = 0;
    double peakTime = 0;
    double riseTime = 0;
    double settling5 = 0;
    double settling2 = 0;
};

// The figures of a response sampled at ascending times t (same length as y, at least 2).
StepFigures StepResponseFigures(const float* t, const float* y, std::size_t n, double ideal);

// What the external torque does to the governed variable once it steps in.
struct DisturbanceFigures {
    bool present = false;        // the run went on after the torque's step
    double stepTime = 0;         // the first step on which the torque acts, s
    double maxDeviation = 0;     // signed, from the reference part's final value
    double maxDeviationPct = 0;  // of the reference step
    double maxDeviationTime = 0;
    double recoveryTime = 0;  // from stepTime back within +-2 % of the step for good; NaN: not
};

struct TransientFigures {
    GovernedVariable variable = GovernedVariable::MotorSpeed;
    StepFigures reference;
    DisturbanceFigures disturbance;
    double maxCurrent = 0, maxCurrentTime = 0;  // the largest |Ia|, with its sign
    double maxVoltage = 0, maxVoltageTime = 0;  // the largest |Ua|, with its sign
    double currentLimitTime = 0;  // how long the current limiter held Urt at its limit, s
    double speedLimitTime = 0;    // how long the speed limiter held Urs at its limit, s
    long steps = 0;               // steps observed
};

// Gathers the figures of one integration run from every step, not only the rows: each step's
// base state (the state at the step's start time, after its first evaluation pinned the limits)
// is one sample. Prepare() reserves all it needs; sample() allocates nothing. The reference
// part is the run up to row 50, replayed here with the run's own float time.
class TransientRecorder {
  public:
    void prepare(const DriveState& state, IntegrationMethod method, const StepPlan& plan);
    // One step: its base state at its start time t and the state it ends in, at t + h. Inline,
    // since the run calls it every step. The largest current and voltage are read from the end
    // states (the next steps' bases: the limiters pin neither Ia nor Ua), which the step has
    // just written and costs less to read than the base copied at its start; the first base,
    // the initial state, is read once.
    void sample(float t, const StateVector& base, const StateVector& end, float /*Mapp*/) {
        if (steps_++ == 0) noteExtremes(t, base);
        noteExtremes(t + h_, end);
        if (watchLimits_) noteLimits(base);
        const float y = base[component_];
        if (row_ <= kLastReferenceRow) {
            if (count_ < capacity_) {
                t_[count_] = t;
                y_[count_] = y;
                ++count_;
            }
        } else {
            if (!loadStarted_) startLoad(t);
            const double deviation = double(y) - yfinal_;
            const double size = std::fabs(deviation);
            if (size > maxDeviationAbs_) noteDeviation(t, deviation);
            const bool outside = size > band_;
            if (!outside && prevOutside_) noteReentry(t, y);
            prevOutside_ = outside;
            prevT_ = t;
            prevY_ = y;
        }
        if (t >= NextRowTime_) {  // this step's base state is a row
            ++row_;
            NextRowTime_ = NextRowTime_ + RowStep_;
        }
    }
    // The run loop's observer call.
    template <class View>
    void operator()(const View& view) {
        sample(view.t, view.base, view.state, view.Mapp);
    }
    TransientFigures figures() const;

  private:
    // The torque steps in for every step after this row, as in the run.
    static constexpr int kLastReferenceRow = 50;

    void startLoad(float t);
    void noteDeviation(float t, double deviation);
    void noteReentry(float t, float y);
    // Kept in floats and without a call: the run's every step passes here.
    void noteExtremes(float t, const StateVector& x) {
        const float Ia = x[sv::Ia], Ua = x[sv::Ua];
        const float absIa = std::fabs(Ia), absUa = std::fabs(Ua);
        if (absIa > maxCurrentAbs_) {
            maxCurrentAbs_ = absIa;
            maxCurrent_ = Ia;
            maxCurrentTime_ = t;
        }
        if (absUa > maxVoltageAbs_) {
            maxVoltageAbs_ = absUa;
            maxVoltage_ = Ua;
            maxVoltageTime_ = t;
        }
    }
    void noteLimits(const StateVector& base);

    GovernedVariable variable_ = GovernedVariable::MotorSpeed;
    int component_ = sv::w;
    double ideal_ = 0;
    float maxCurrentAbs_ = 0, maxVoltageAbs_ = 0;
    float maxCurrent_ = 0, maxCurrentTime_ = 0, maxVoltage_ = 0, maxVoltageTime_ = 0;
    bool watchLimits_ = false;
    float h_ = 0, RowStep_ = 0;
    float UptKt_ = 0, UpcKc_ = 0;
    bool currentLimit_ = false, speedLimit_ = false;

    std::unique_ptr<float[]> t_, y_;  // the reference part, sized before the run
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
    int row_ = 0;
    float NextRowTime_ = 0;
    long steps_ = 0;

    TransientFigures load_;  // the figures gathered as they come
    bool loadStarted_ = false;
    double yfinal_ = 0, band_ = 0, maxDeviationAbs_ = 0;
    float prevT_ = 0, prevY_ = 0;
    bool prevOutside_ = false;
    double lastReentry_ = 0;
};

}  // namespace keldan
