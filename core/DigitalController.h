#pragma once

#include <cmath>
#include <cstdint>
#include <random>

#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/ModelShape.h"
#include "core/Rounding.h"

namespace keldan {

// The shortest sampling period a run accepts: no drive's controller samples faster, and shorter
// periods would only shorten the integration step until the run cannot end.
inline constexpr float kSmallestSamplingPeriod = 1e-6f;  // s

// The encoder on the motor shaft as the position and speed regulators read it: the angle plus
// a measurement noise, quantised to q = 2*pi/N, and the speed as the difference of two readings
// over Ts.
class Encoder {
  public:
    explicit Encoder(const RealismOptions& r);

    // The angle read at a sample from the shaft's angle phi; also the reading the next speed
    // estimate differences against.
    double readAngle(double phi);
    // (phi_k - phi_{k-1})/Ts of the last two readings; 0 at the first, the drive being at rest.
    double speed() const { return speed_; }

    // A standard normal number (Box-Muller on the generator's words), so that the noise a seed
    // gives does not depend on the library's distributions.
    double normal();

  private:
    double line_;   // q, rad; 0: the angle is not quantised
    double noise_;  // RMS of the noise, rad
    double Ts_;
    std::mt19937 generator_;
    bool spareReady_ = false;
    double spare_ = 0;
    bool first_ = true;
    double last_ = 0;
    double speed_ = 0;
};

// One PI or P regulator as the controller evaluates it: u_k = P_k + I_k, with the proportional
// part P = a.referenceRate*r + a.feedbackRate*y and the integral I of e = a.reference*r +
// a.feedback*y,
//   forward rule: I_k = I_{k-1} + Ts*e_{k-1}
//   Tustin:       I_k = I_{k-1} + Ts/2*(e_{k-1} + e_k)
// The integral starts at 0 at the first sample, so the first output is the proportional jump.
struct SampledRegulator {
    double integral = 0;
    double lastError = 0;

    struct Output {
        double unlimited;  // P_k + I_k with the integral as it is kept
        double limited;
    };

    // The output at a sample; `frozen(u, held, limited)` says whether the candidate output u
    // saturates what the regulator drives (its limiter or the converter): then the integral keeps
    // its value and `limited` is set to what goes out instead (the limit, or the output with the
    // integral held).
    template <class Frozen>
    Output sample(const RegulatorWeights& a, double r, double y, double Ts, DiscretisationRule rule,
                  bool first, Frozen&& frozen) {
        const double P = double(a.referenceRate) * r + double(a.feedbackRate) * y;
        const double e = double(a.reference) * r + double(a.feedback) * y;
        double I = integral;
        if (!first)
            I += rule == DiscretisationRule::Forward ? Ts * lastError : Ts / 2 * (lastError + e);
        lastError = e;
        const double candidate = P + I;
        const double held = P + integral;
        double limited = candidate;
        if (frozen(candidate, held, limited)) return {held, limited};
        integral = I;
        return {candidate, limited};
    }
};

// The controller's outputs, as they are held in the state between samples.
struct HeldOutputs {
    float UrsUnlim = 0, Urs = 0, UrtUnlim = 0, Urt = 0, Uy = 0;
};

// The signals of a run with a digital controller: the run's, with every regulator's output held
// between samples.
class SampledSignals : public rates::RunSignals {
  public:
    using rates::RunSignals::RunSignalsOf;
    static constexpr bool kHeldRegulators = true;
};

// The digital controller of a run: at every sample t_k = k*Ts it evaluates the regulators,
// outermost first, each reading the sampled feedback and the output just computed by the loop
// outside it, and writes their outputs into the state, where the plant's integration holds
// them (zero-order hold). With the computation delay the outputs of t_k are written at t_{k+1}.
// A relay current loop stays the ideal continuous one: its current follows the held Urt.
template <class S>
class SampledController {
  public:
    using Signals = SampledSignals;
    // The plant's integration carries the shaft angle in every shape, for the encoder.
    static constexpr int kComponents = S::N > sv::phi ? S::N : sv::phi + 1;

    SampledController(const DriveState& state, const DriveModel& model, long samplingSteps)
        : k_(model.coeffs),
          Ts_(state.realism.Ts),
          rule_(state.realism.rule),
          delayed_(state.realism.computationDelay),
          encoded_(state.realism.N > 0),
          encoder_(state.realism),
          samplingSteps_(samplingSteps) {}

    // Called before every step with the number of steps taken: samples when a period is due.
    template <class State>
    void beforeStep(long steps, State& X) {
        if (steps % samplingSteps_ != 0) return;
        const bool first = steps == 0;
        const HeldOutputs now = evaluate(X, first);
        if (delayed_) {
            write(pending_, X);  // before the first computation the outputs are 0
            pending_ = now;
        } else {
            write(now, X);
        }
    }

  private:
    template <class State>
    HeldOutputs evaluate(const State& X, bool first) {
        double angle = X[sv::phi], speed = X[sv::w];
        if (encoded_) {
            angle = encoder_.readAngle(X[sv::phi]);
            speed = encoder_.speed();
        }
        HeldOutputs u;
        double speedReference = k_.speedReference;
        if constexpr (S::kPosition) {
            const auto out = position_.sample(k_.PosReg, k_.positionReference, angle, Ts_, rule_,
                                              first, Limiter<S::kSpeedLimit>{k_.speedLimit});
            u.UrsUnlim = StoreFloat(out.unlimited);
            u.Urs = StoreFloat(out.limited);
            speedReference = u.Urs;
        }
        if constexpr (S::kCurrent == CurrentLoop::None) {
            const auto out = speed_.sample(k_.SpeedReg, speedReference, speed, Ts_, rule_, first,
                                           ConverterFrozen(X));
            u.UrtUnlim = u.Urt = u.Uy = StoreFloat(out.limited);
        } else {
            const auto out = speed_.sample(k_.SpeedReg, speedReference, speed, Ts_, rule_, first,
                                           Limiter<S::kCurLimit>{k_.currentLimit});
            u.UrtUnlim = StoreFloat(out.unlimited);
            u.Urt = StoreFloat(out.limited);
            if constexpr (S::kRelay) {
                u.Uy = u.Urt;
            } else {
                const auto cur = current_.sample(k_.CurReg, u.Urt, X[sv::Ia], Ts_, rule_, first,
                                                 ConverterFrozen(X));
                u.Uy = StoreFloat(cur.limited);
            }
        }
        return u;
    }

    template <class State>
    void write(const HeldOutputs& u, State& X) const {
        if constexpr (S::kPosition) {
            X[sv::UrsUnlim] = u.UrsUnlim;
            X[sv::Urs] = u.Urs;
        }
        if constexpr (S::kRelay) {  // the current reaches its reference at once
            X[sv::Ua] = u.Urt;
            X[sv::Ia] = StoreFloat(double(u.Urt) / k_.Kt);
        }
        X[sv::UrtUnlim] = u.UrtUnlim;
        X[sv::Urt] = u.Urt;
        X[sv::Uy] = u.Uy;
    }

    // A limiter clamps the output to +-limit, with the sign of the unlimited output (+0 for 0).
    template <bool On>
    struct Limiter {
        float limit;
        bool operator()(double candidate, double, double& limited) const {
            if constexpr (On) {
                if (std::fabs(candidate) >= limit) {
                    limited = candidate < 0 ? -double(limit) : double(limit);
                    return true;
                }
            }
            return false;
        }
    };

    // The converter at its limit with the candidate input driving it further out freezes the
    // regulator that drives it, as in the continuous run.
    struct ConverterFrozenRule {
        const ModelCoefficients& k;
        float Ua;
        bool operator()(double candidate, double held, double& limited) const {
            if (!(k.converterLimit > 0) || !(std::fabs(Ua) >= k.converterLimit)) return false;
            const double rate = double(k.kUU) * Ua + double(k.kUy) * candidate;
            if (!(Ua > 0 ? rate > 0 : rate < 0)) return false;
            limited = held;
            return true;
        }
    };
    template <class State>
    ConverterFrozenRule ConverterFrozen(const State& X) const {
        return {k_, float(X[sv::Ua])};
    }

    const ModelCoefficients& k_;
    double Ts_;
    DiscretisationRule rule_;
    bool delayed_;
    bool encoded_;
    Encoder encoder_;
    long samplingSteps_;
    SampledRegulator position_, speed_, current_;
    HeldOutputs pending_;
};

}  // namespace keldan
