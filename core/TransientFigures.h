#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"
#include "core/ModelShape.h"
#include "core/RunTrace.h"

namespace keldan {

// The variable a configuration governs: the speed without a position loop, the shaft angle
// with one, the load's angle when the load is elastic. The model holds both angles on the motor
// shaft; the table, the graph and the report show them through the gear (divided by Ired), and
// so do the figures, so that all four read the same number.
enum class GovernedVariable { MotorSpeed, MotorAngle, LoadAngle };
GovernedVariable GovernedVariableOf(const LoopConfig& config);
// The model's value, on the motor shaft.
float GovernedValue(GovernedVariable v, const StateVector& state);
// A model value as the table stores it: an angle divided by Ired in double and rounded once,
// the speed as it is.
float InTableUnits(GovernedVariable v, float modelValue, const DriveParams& p);
// The value the reference asks for, in the table's units: Upc for the speed, Upp/Ired for an
// angle (Upp is set on the motor shaft).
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
    bool present = false;        // a torque other than 0 stepped in after row 50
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
    double currentLimitTime = 0;    // how long the current limiter held Urt at its limit, s
    double speedLimitTime = 0;      // how long the speed limiter held Urs at its limit, s
    bool converterLimitOn = false;  // the converter's output was limited to +-Ud
    double converterLimitTime = 0;  // how long Ua stood at that limit, s
    long steps = 0;                 // steps in the run
};

// Gathers the figures of one integration run from every step, not only the rows: each step's
// base state (the state at the step's start time, after its first evaluation pinned the limits)
// is one sample. Prepare() reserves all it needs (and keeps what an earlier run reserved, when
// that is enough); sample() allocates nothing. The reference part is the run up to row 50.
class TransientRecorder {
  public:
    // `model` is the run's, InitModel's for `state`; without it the recorder builds its own.
    void prepare(const DriveState& state, const StepPlan& plan, const DriveModel& model);
    void prepare(const DriveState& state, const StepPlan& plan);
    // One step of a run of the configuration `Shape`: its base state at its start time t, the
    // state it ends in at t + h, and the row it heads for. Inline, since the run calls it every
    // step, and kept to a few instructions, with what the shape decides settled at compile time
    // and the rare events out of line: the run's loop is bound by how many instructions it
    // issues. The largest current and voltage are read from the end states (the next steps'
    // bases: the limiters pin neither Ia nor Ua), which the step has just written and costs less
    // to read than the base copied at its start; the first base, the initial state, is read by
    // prepare().
    template <class Shape, class State>
    void sample(float t, const State& base, const State& end, int row) {
        noteExtremes(t, h_, end[sv::Ia], end[sv::Ua]);
        // A limiter is active on a step whose unlimited output reaches its limit.
        if constexpr (Shape::kCurLimit)
            currentLimitSteps_ += std::fabs(base[sv::UrtUnlim]) >= UptKt_;
        if constexpr (Shape::kSpeedLimit)
            speedLimitSteps_ += std::fabs(base[sv::UrsUnlim]) >= UpcKc_;
        // The converter is saturated on a step that starts with Ua pinned at its limit.
        if constexpr (!Shape::kRelay)
            if (Ud_ > 0) converterLimitSteps_ += std::fabs(base[sv::Ua]) >= Ud_;
        const float y = base[!Shape::kPosition ? sv::w : Shape::kElastic ? sv::phin : sv::phi];
        if (row <= kLastReferenceRow) {
            if (count_ < capacity_) {
                t_[count_] = t;
                y_[count_] = y;
                ++count_;
            }
            return;
        }
        // Before the torque's first step maxDeviationAbs_ is below any size, so that the first
        // step starts the torque's part there. A new largest deviation is no rare event: under
        // a torque that the drive does not hold back it grows on nearly every step.
        double deviation = double(y) - yfinal_;
        double size = std::fabs(deviation);
        if (size > maxDeviationAbs_) {
            if (!loadStarted_) {
                startLoad(t);
                deviation = double(y) - yfinal_;
                size = std::fabs(deviation);
            }
            maxDeviationAbs_ = size;
            maxDeviationY_ = y;
            maxDeviationTime_ = t;
        }
        const bool outside = size > band_;
        if (outside != prevOutside_) noteBandChange(t, y, outside);
        if (outside) {
            prevT_ = t;
            prevY_ = y;
        }
    }
    // The run loop's observer call, with the run's configuration.
    template <class View, class Shape>
    void operator()(const View& view, Shape) {
        sample<Shape>(view.t, view.base, view.state, view.row);
        if (trace_ != nullptr) trace_->sample<Shape>(view.t, view.base);
    }
    // A dense trace to gather in the same run (null: none); prepare() prepares it too.
    void attachTrace(RunTrace* trace) { trace_ = trace; }
    bool traced() const { return trace_ != nullptr; }
    TransientFigures figures() const;

  private:
    // The torque steps in for every step after this row, as in the run.
    static constexpr int kLastReferenceRow = 50;

    void startLoad(float t);
    // Leaving the band, or coming back into it from the last step outside.
    void noteBandChange(float t, float y, bool outside);
    // The values are those at t + dt; the sum is formed only for a new extreme.
    void noteExtremes(float t, float dt, float Ia, float Ua) {
        const float absIa = std::fabs(Ia), absUa = std::fabs(Ua);
        if (absIa > maxCurrentAbs_) {
            maxCurrentAbs_ = absIa;
            maxCurrent_ = Ia;
            maxCurrentTime_ = t + dt;
        }
        if (absUa > maxVoltageAbs_) {
            // A scheme's combination may step past the converter's limit; the next evaluation
            // pins it there, so the drive never sees more.
            const bool pinned = Ud_ > 0 && absUa > Ud_;
            maxVoltageAbs_ = pinned ? Ud_ : absUa;
            maxVoltage_ = pinned ? std::copysign(Ud_, Ua) : Ua;
            maxVoltageTime_ = t + dt;
        }
    }

    GovernedVariable variable_ = GovernedVariable::MotorSpeed;
    DriveParams params_;   // Ired, for the table's units
    bool torque_ = false;  // Mv is not 0: the run has a torque's part
    double ideal_ = 0;
    float h_ = 0;
    float UptKt_ = 0, UpcKc_ = 0;

    float maxCurrentAbs_ = 0, maxVoltageAbs_ = 0;
    float maxCurrent_ = 0, maxCurrentTime_ = 0, maxVoltage_ = 0, maxVoltageTime_ = 0;
    long currentLimitSteps_ = 0, speedLimitSteps_ = 0;  // steps with the limiter active
    float Ud_ = 0;                                      // the model's converter limit; 0: none
    long converterLimitSteps_ = 0;                      // steps with the converter saturated

    std::unique_ptr<float[]> t_, y_;  // the reference part, sized before the run
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
    long steps_ = 0;  // the plan's

    TransientFigures load_;  // the figures gathered as they come
    bool loadStarted_ = false;
    double yfinal_ = 0, band_ = 0, maxDeviationAbs_ = -1;
    float maxDeviationY_ = 0;  // the governed value there, in the model's units
    float maxDeviationTime_ = 0;
    float prevT_ = 0, prevY_ = 0;
    bool prevOutside_ = false;
    double lastReentry_ = 0;
    RunTrace* trace_ = nullptr;
};

}  // namespace keldan
