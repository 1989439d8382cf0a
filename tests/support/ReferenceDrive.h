#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "core/DriveState.h"

namespace keldan::testing {

// The drive written a second time, straight from its physical equations and the regulators'
// textbook PI laws, in double and with the integrals of the errors as states, to check the
// model's rate form against. Valid for configurations without limiting.
//   J*dw/dt   = Km*Ia - Mload
//   Te*dIa/dt = (Ua - Kw*w)/Ra - Ia        (ideal relay loop: Ia = Urt/Kt)
//   Ty*dUa/dt = Ky*Uy - Ua
//   Urs = Kpp*(ep + Int(ep)/Tp), ep = Upp - phi      (without a position loop Urs := Upc*Kc)
//   Urt = Kpc*(es + Int(es)/Tc), es = Urs - Kc*w
//   Uy  = Kpt*(et + Int(et)/Tt), et = Urt - Kt*Ia    (without a current loop Uy = Urt)
//   Mload = Cn*(phi - phin) + Xn*(w - wn) with an elastic load, else the external torque;
//   Jn*dwn/dt = Mload - Mext, dphin/dt = wn, dphi/dt = w.
class ReferenceDrive {
  public:
    struct Sample {
        double w, Ia, Ua, Urt, Urs, phi, wn, phin;
    };

    explicit ReferenceDrive(const DriveState& s) : s_(s) {}

    // The response at each of `times` (ascending, from 0), with the external torque Mv acting
    // from `torqueOn` on; classical RK4 with steps of at most `h`, landing on every time.
    std::vector<Sample> solve(const std::vector<double>& times, double torqueOn, double h) const {
        std::vector<Sample> out;
        Vec x{};
        double t = 0;
        for (double target : times) {
            if (t < torqueOn && torqueOn < target) advance(x, t, torqueOn, 0.0, h);
            advance(x, t, target, t < torqueOn ? 0.0 : double(s_.params.Mv), h);
            out.push_back(sample(x));
        }
        return out;
    }

  private:
    // w, Ia, Ua, integrals of the position, speed and current errors, phi, wn, phin
    enum { W, IA, UA, XP, XS, XT, PHI, WN, PHIN, N };
    using Vec = std::array<double, N>;

    struct Signals {
        double Urs, Urt, Uy, Ia;
    };

    bool relay() const { return s_.config.CurLoopOn && s_.config.CurRegKind == kRelay; }

    Signals signals(const Vec& x) const {
        const DriveParams& p = s_.params;
        const RegulatorSettings& r = s_.regs;
        Signals g{};
        g.Urs = s_.config.PosLoopOn ? r.Kpp * (errorP(x) + double(r.InvTp) * x[XP])
                                    : double(p.Upc) * p.Kc;
        const double es = g.Urs - double(p.Kc) * x[W];
        g.Urt = r.Kpc * (es + double(r.InvTc) * x[XS]);
        g.Ia = relay() ? g.Urt / p.Kt : x[IA];
        if (!s_.config.CurLoopOn)
            g.Uy = g.Urt;
        else
            g.Uy = r.Kpt * (g.Urt - double(p.Kt) * x[IA] + double(r.InvTt) * x[XT]);
        return g;
    }

    double errorP(const Vec& x) const { return double(s_.params.Upp) - x[PHI]; }

    Vec rates(const Vec& x, double Mext) const {
        const DriveParams& p = s_.params;
        const bool elastic = s_.config.ElasticLoadOn;
        const Signals g = signals(x);
        const double Mload =
            elastic ? double(p.Cn) * (x[PHI] - x[PHIN]) + double(p.Xn) * (x[W] - x[WN]) : Mext;
        Vec d{};
        d[W] = (double(p.Km) * g.Ia - Mload) / p.J;
        if (!relay()) {
            d[IA] = ((x[UA] - double(p.Kw) * x[W]) / p.Ra - x[IA]) / p.Te;
            d[UA] = (double(p.Ky) * g.Uy - x[UA]) / p.Ty;
        }
        d[XP] = s_.config.PosLoopOn ? errorP(x) : 0.0;
        d[XS] = g.Urs - double(p.Kc) * x[W];
        d[XT] = g.Urt - double(p.Kt) * x[IA];
        d[PHI] = x[W];
        if (elastic) {
            d[WN] = (Mload - Mext) / p.Jn;
            d[PHIN] = x[WN];
        }
        return d;
    }

    void advance(Vec& x, double& t, double target, double Mext, double h) const {
        while (t < target) {
            const double dt = std::fmin(h, target - t);
            const Vec k1 = rates(x, Mext);
            const Vec k2 = rates(plus(x, k1, dt / 2), Mext);
            const Vec k3 = rates(plus(x, k2, dt / 2), Mext);
            const Vec k4 = rates(plus(x, k3, dt), Mext);
            for (int i = 0; i < N; ++i) x[i] += dt / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
            t = target - t <= h ? target : t + dt;
        }
    }

    static Vec plus(const Vec& x, const Vec& d, double dt) {
        Vec y{};
        for (int i = 0; i < N; ++i) y[i] = x[i] + dt * d[i];
        return y;
    }

    Sample sample(const Vec& x) const {
        const Signals g = signals(x);
        // The ideal relay loop shows the current reference in volts as Ua.
        const double Ua = relay() ? g.Urt : x[UA];
        return {x[W], g.Ia, Ua, g.Urt, g.Urs, x[PHI], x[WN], x[PHIN]};
    }

    DriveState s_;
};

}  // namespace keldan::testing
