/*
 * Turns a prepared drive into a filled result table with no calls back into the general model.
 * MakeConstants flattens state and model into named floats once, and FromVector does the same for
 * the starting vector. A Drive instantiation then steps its own copy of the state: rungeKutta4 or
 * trapezoid calls rates for each stage, advances the integrated members through each, and hands
 * every finished row to store. Because rates also writes limited outputs back into the state it is
 * given, the steppers depend on the order of evaluating and copying.
 */
#pragma once

// The floor of the integration's cost: the drive's equations for a PI or P current loop
// (optionally with a position loop, an elastic load and both limiters) written out by hand as
// one fused loop over named scalars, with the run's exact arithmetic. The benchmark checks in
// its set-up that it gives the real run's rows bit for bit, so what it measures is the cost of
// the arithmetic the rows need and nothing else.

#include <cmath>

#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"
#include "core/ModelShape.h"
#include "core/Rounding.h"

KELDAN_SCALAR_CODE_BEGIN

namespace keldan::fused {

// Holds a state or its rates. The zero defaults matter: a rate that the configuration never sets
// stays 0.
struct State {
    float w = 0, Ia = 0, Ua = 0, UrtU = 0, Urt = 0, Uy = 0, UrsU = 0, Urs = 0, phi = 0, wn = 0,
          phin = 0;
};

struct Constants {
    float kwI, kwM, kIw, kII, kIU, kUU, kUy;
    // For cur, speed and pos the indices mean reference, reference rate, feedback, feedback rate;
    // elastic instead weighs phi, phin, w and wn.
    RegulatorCoeffs cur, speed, pos, elastic;
    float knM, Cn, Xn, UpcKc, UptKt, Ired, Mv;
    float speedRefSum;  // the speed regulator's first two terms without a position loop
    float posRefSum;    // the position regulator's first two terms: Upp and its zero rate
};

inline Constants MakeConstants(const DriveState& s, const DriveModel& m) {
    const ModelCoefficients& k = m.coeffs;
    // The initialisers are positional, so they must follow the member order of Constants; the two
    // closing zeros are replaced below.
    Constants c{k.kwI,
                k.kwM,
                k.kIw,
                k.kII,
                k.kIU,
                k.kUU,
                k.kUy,
                k.CurRegCoeffs,
                k.SpeedRegCoeffs,
                k.PosRegCoeffs,
                k.ElasticCoeffs,
                k.knM,
                s.params.Cn,
                s.params.Xn,
                s.params.UpcKc,
                s.params.UptKt,
                s.params.Ired,
                s.params.Mv,
                0,
                0};
    // A zero reference rate adds nothing to a sum that is never -0.
    c.speedRefSum = StoreFloat(double(k.SpeedRegCoeffs[0]) * m.SpeedRegInputs[0]);
    c.posRefSum = StoreFloat(double(k.PosRegCoeffs[0]) * m.PosRegInputs[0]);
    return c;
}

// Relies on State declaring its members in the index order of StateVector.
inline State FromVector(const StateVector& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]};
}

template <bool Position, bool Elastic, bool CurLimit, bool SpeedLimit>
struct Drive {
    // The rates at x, with the limiters pinning x.
    KELDAN_INLINE_STEP static State rates(const Constants& c, float Mapp, State& x) {
        State r;
        // An elastic load pulls on the motor through the differences of angle and speed, and Mapp
        // acts on wn further down; a rigid load puts Mapp on the motor directly.
        const float Mload = Elastic ? StoreFloat(double(c.Cn) * (double(x.phi) - x.phin) +
                                                 double(c.Xn) * (double(x.w) - x.wn))
                                    : Mapp;
        r.w = StoreFloat(double(c.kwI) * x.Ia + double(c.kwM) * Mload);
        r.Ia = StoreFloat(double(c.kIw) * x.w + double(c.kII) * x.Ia + double(c.kIU) * x.Ua);
        r.Ua = StoreFloat(double(c.kUU) * x.Ua + double(c.kUy) * x.Uy);

        float speedSum = c.speedRefSum, speedRefRate = 0;
        if constexpr (Position) {
            const RegulatorCoeffs& p = c.pos;
            // At or beyond the limit the output is pinned with its sign kept: UpcKc 10 and UrsU
            // -12 give Urs = 10 * -12 / 12 = -10. Its rate is 0, while UrsU goes on moving with
            // the feedback rate alone.
            if (SpeedLimit && std::fabs(x.UrsU) >= c.UpcKc) {
                const float m = std::fabs(x.UrsU);
                r.UrsU = StoreFloat(double(p[3]) * x.w);
                r.Urs = 0;
                x.Urs = StoreFloat(double(c.UpcKc) * x.UrsU / m);
            } else {
                // Rounding after each addition is part of the result; merging the two sums could
                // change the last bit of a row.
                float s = StoreFloat(double(c.posRefSum) + double(p[2]) * x.phi);
                s = StoreFloat(double(s) + double(p[3]) * x.w);
                r.UrsU = s;
                r.Urs = s;
            }
            // Must follow the limiter, since the speed regulator has to see the pinned Urs and its
            // zero rate.
            speedRefRate = r.Urs;
            speedSum = StoreFloat(double(c.speed[0]) * x.Urs);
            speedSum = StoreFloat(double(speedSum) + double(c.speed[1]) * speedRefRate);
            r.phi = x.w;
        }
        if constexpr (Elastic) {
            const RegulatorCoeffs& e = c.elastic;
            r.phi = x.w;
            r.wn = StoreFloat(double(e[0]) * x.phi + double(e[1]) * x.phin + double(e[2]) * x.w +
                              double(e[3]) * x.wn + double(c.knM) * Mapp);
            r.phin = x.wn;
        }
        const RegulatorCoeffs& a = c.speed;
        if (CurLimit && std::fabs(x.UrtU) >= c.UptKt) {
            const float m = std::fabs(x.UrtU);
            // While pinned, the terms in the reference and the speed themselves drop out and only
            // those in their rates move UrtU.
            r.UrtU = StoreFloat(double(a[1]) * speedRefRate + double(a[3]) * r.w);
            r.Urt = 0;
            x.Urt = StoreFloat(double(c.UptKt) * x.UrtU / m);
        } else {
            float s = StoreFloat(double(speedSum) + double(a[2]) * x.w);
            s = StoreFloat(double(s) + double(a[3]) * r.w);
            r.UrtU = s;
            r.Urt = s;
        }
        const RegulatorCoeffs& q = c.cur;
        // Comes last because it needs the pinned Urt and the rates of both Urt and Ia.
        r.Uy = StoreFloat(double(q[0]) * x.Urt + double(q[1]) * r.Urt + double(q[2]) * x.Ia +
                          double(q[3]) * r.Ia);
        return r;
    }

    // op(member) for every integrated component.
    template <class Op>
    KELDAN_INLINE_STEP static void each(Op op) {
        // Six members are integrated in the plain drive, nine with a position loop, eleven with an
        // elastic load; the others keep their starting values.
        op(&State::w), op(&State::Ia), op(&State::Ua), op(&State::UrtU), op(&State::Urt),
            op(&State::Uy);
        if constexpr (Position || Elastic) op(&State::UrsU), op(&State::Urs), op(&State::phi);
        if constexpr (Elastic) op(&State::wn), op(&State::phin);
    }

    static void store(const Constants& c, const State& y, float t, ResultRow& row) {
        // Fields outside the configuration are not written and keep what the caller's table held.
        row.w = y.w;
        row.Ia = y.Ia;
        row.Ua = y.Ua;
        row.Urt = y.Urt;
        if constexpr (Position) {
            row.Urs = y.Urs;
            row.phi = Elastic ? y.phi : StoreFloat(double(y.phi) / c.Ired);
        }
        if constexpr (Elastic) {
            row.wLoad = StoreFloat(double(y.wn) / c.Ired);
            row.phiLoad = StoreFloat(double(y.phin) / c.Ired);
        }
        row.t = t;
    }

    // The whole run, as IntegrateRows does it, with the fourth-order scheme.
    static void rungeKutta4(const Constants& c, State x, const StepPlan& plan, ResultTable& out) {
        const double h = plan.h;
        // Time starts one step early because t labels y, the state before the step. With h 0.25
        // and RowStep 1, row 0 is the starting state at t = 0 and row 1 follows four steps later
        // at t = 1.
        float t = -plan.h, NextRowTime = 0;
        State y;
        for (int row = 0; row < kResultRows; ++row) {
            const float Mapp = row <= 50 ? 0.0f : c.Mv;
            do {
                State k1, k2, k3;
                State r = rates(c, Mapp, x);
                // Copied after the first evaluation so that y, which is both the step's base and
                // the stored row, holds the pinned outputs.
                y = x;
                each([&](float State::*v) KELDAN_INLINE_STEP {
                    k1.*v = StoreFloat(double(r.*v) * h);
                    x.*v = StoreFloat(double(y.*v) + double(k1.*v) * 0.5);
                });
                // Time advances in two half steps, each rounded to float; one full addition could
                // round differently and move the end of a row.
                t = t + plan.halfStep;
                r = rates(c, Mapp, x);
                each([&](float State::*v) KELDAN_INLINE_STEP {
                    k2.*v = StoreFloat(double(r.*v) * h);
                    x.*v = StoreFloat(double(y.*v) + double(k2.*v) * 0.5);
                });
                r = rates(c, Mapp, x);
                each([&](float State::*v) KELDAN_INLINE_STEP {
                    k3.*v = StoreFloat(double(r.*v) * h);
                    x.*v = StoreFloat(double(y.*v) + double(k3.*v));
                });
                t = t + plan.halfStep;
                r = rates(c, Mapp, x);
                each([&](float State::*v) KELDAN_INLINE_STEP {
                    const float k4 = StoreFloat(double(r.*v) * h);
                    // The order of the additions and the rounded weight both affect the last bit,
                    // so the expression must not be rearranged.
                    x.*v = StoreFloat(double(y.*v) + ((double(k2.*v) + k3.*v) * 2 + k1.*v + k4) *
                                                         kRungeKuttaWeight);
                });
            } while (t < NextRowTime);
            store(c, y, t, out[row]);
            NextRowTime = NextRowTime + plan.RowStep;
        }
    }

    // The whole run with the trapezoidal rule.
    static void trapezoid(const Constants& c, State x, const StepPlan& plan, ResultTable& out) {
        const double h = plan.h;
        float t = -plan.h, NextRowTime = 0;
        State y;
        for (int row = 0; row < kResultRows; ++row) {
            const float Mapp = row <= 50 ? 0.0f : c.Mv;
            do {
                const State f = rates(c, Mapp, x);
                y = x;
                // Euler prediction: y = 1, f = 2 and h = 0.1 give x = 1.2, where the second
                // evaluation is made.
                each([&](float State::*v)
                         KELDAN_INLINE_STEP { x.*v = StoreFloat(double(y.*v) + h * f.*v); });
                const State r = rates(c, Mapp, x);
                each([&](float State::*v) KELDAN_INLINE_STEP {
                    // Starts again from y with the mean of both rates: f = 2 and r = 4 turn y = 1
                    // into 1 + 6 * 0.5 * 0.1 = 1.3. This overwrites whatever the second evaluation
                    // pinned in x; the next step's first evaluation pins it anew.
                    x.*v = StoreFloat(double(y.*v) + (double(f.*v) + r.*v) * 0.5 * h);
                });
                t = t + plan.h;
            } while (t < NextRowTime);
            // Stores y, not x, which is already one step past t.
            store(c, y, t, out[row]);
            NextRowTime = NextRowTime + plan.RowStep;
        }
    }
};

}  // namespace keldan::fused

KELDAN_SCALAR_CODE_END
