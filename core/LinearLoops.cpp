#include "core/LinearLoops.h"

#include <cmath>
#include <utility>

#include "core/ModelShape.h"

namespace keldan {

const char* LoopKey(Loop loop) {
    switch (loop) {
        case Loop::Current:
            return "current";
        case Loop::Speed:
            return "speed";
        case Loop::Position:
            break;
    }
    return "position";
}

namespace {

using Complex = std::complex<double>;
using Vec = std::array<double, kStateSize>;

// The inputs of one evaluation of the linear rates.
struct Inputs {
    double r = 0, rdot = 0;  // the loop's reference and its rate
    double v = 0, vdot = 0;  // the signal injected where an open loop is broken
    double M = 0;            // the external torque
};

// Which signal each consumer reads in the view at hand.
struct Wiring {
    bool relay = false, curLoop = false, posLoop = false, elastic = false;
    Loop loop = Loop::Speed;
    LoopView view = LoopView::Closed;
    // The plant alone: the injected signal is the converter's input, or with a relay current
    // regulator the ideal current loop's reference.
    bool plant = false;
    bool open(Loop l) const { return view == LoopView::Open && loop == l; }
};

// The signals the linear view feeds the plant's equations: the loop's reference where the loop
// at hand takes it, and the injected signal in place of what its open regulator's output fed.
// Loops outside the one at hand are still evaluated, but nothing the view reads depends on
// them.
struct LinearSignals {
    using S = rates::Signal<double>;
    using Reference = rates::Reference<double>;
    const Wiring& c;
    const Inputs& in;

    double torque() const { return in.M; }
    Reference positionReference(const RegulatorWeights& a) const { return reference(a); }
    Reference speedReference(const RegulatorWeights& a) const { return reference(a); }
    S speedReference(S Urs) const {
        if (c.loop != Loop::Position) return {in.r, in.rdot};
        return c.open(Loop::Position) ? S{in.v, in.vdot} : Urs;
    }
    S currentReference(S Urt) const {
        if (c.plant) return {in.v, in.vdot};
        if (c.loop == Loop::Current) return {in.r, in.rdot};
        return c.open(Loop::Speed) ? S{in.v, in.vdot} : Urt;
    }
    // Without a current loop the speed regulator's output is the converter's input.
    double converterInput(double Uy) const {
        const bool open = c.plant || c.open(Loop::Current) || (!c.curLoop && c.open(Loop::Speed));
        return open ? in.v : Uy;
    }

  private:
    // The loop's own reference.
    Reference reference(const RegulatorWeights& a) const {
        return rates::Weighed<rates::LinearArithmetic>(a, S{in.r, in.rdot});
    }
};

// The rates of the model's equations with no limiter acting, in double. Without a limiter the
// unlimited outputs equal the limited ones, and the view leaves them out.
template <class Shape>
Vec LinearRates(const ModelCoefficients& k, const Wiring& c, const Vec& x, const Inputs& in) {
    Vec X = x, R{};
    rates::EvaluateRates<Shape, rates::LinearArithmetic>(k, LinearSignals{c, in}, X, R);
    return R;
}

Wiring WiringOf(const LoopConfig& config, Loop loop, LoopView view) {
    Wiring c;
    c.relay = UsesRelayCurrentModel(config);
    c.curLoop = config.CurLoopOn;
    c.posLoop = config.PosLoopOn;
    c.elastic = config.ElasticLoadOn;
    c.loop = loop;
    c.view = view;
    return c;
}

// The model components the view integrates.
std::vector<int> StatesOf(const Wiring& c) {
    std::vector<int> states{sv::w};
    if (!c.relay) {
        states.push_back(sv::Ia);
        states.push_back(sv::Ua);
        states.push_back(sv::Uy);  // current regulator, or the speed regulator without one
    }
    if (c.curLoop && c.loop != Loop::Current) states.push_back(sv::Urt);
    if (c.loop == Loop::Position) states.push_back(sv::Urs);
    if (c.loop == Loop::Position || c.elastic) states.push_back(sv::phi);
    if (c.elastic) {
        states.push_back(sv::wn);
        states.push_back(sv::phin);
    }
    return states;
}

int RegulatorOutput(const Wiring& c) {
    switch (c.loop) {
        case Loop::Current:
            return sv::Uy;
        case Loop::Speed:
            return c.curLoop ? sv::Urt : sv::Uy;
        case Loop::Position:
            break;
    }
    return sv::Urs;
}

int FeedbackOutput(const Wiring& c, double& gain, const DriveParams& p) {
    switch (c.loop) {
        case Loop::Current:
            gain = p.Kt;
            return sv::Ia;
        case Loop::Speed:
            gain = p.Kc;
            return sv::w;
        case Loop::Position:
            break;
    }
    gain = 1;
    return sv::phi;
}

// Solves M z = b for a small dense complex M (row-major, n x n) by Gaussian elimination with
// partial pivoting. M and b are overwritten.
void Solve(std::array<Complex, kStateSize * kStateSize>& M, std::array<Complex, kStateSize>& b,
           int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(M[r * kStateSize + col]) > std::abs(M[pivot * kStateSize + col]))
                pivot = r;
        if (pivot != col) {
            for (int j = 0; j < n; ++j)
                std::swap(M[col * kStateSize + j], M[pivot * kStateSize + j]);
            std::swap(b[col], b[pivot]);
        }
        const Complex d = M[col * kStateSize + col];
        for (int r = col + 1; r < n; ++r) {
            const Complex f = M[r * kStateSize + col] / d;
            if (f == Complex(0)) continue;
            for (int j = col; j < n; ++j) M[r * kStateSize + j] -= f * M[col * kStateSize + j];
            b[r] -= f * b[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        Complex sum = b[r];
        for (int j = r + 1; j < n; ++j) sum -= M[r * kStateSize + j] * b[j];
        b[r] = sum / M[r * kStateSize + r];
    }
}

}  // namespace

bool LoopPresent(const LoopConfig& config, Loop loop) {
    switch (loop) {
        case Loop::Current:
            return config.CurLoopOn;
        case Loop::Speed:
            return true;
        case Loop::Position:
            break;
    }
    return config.PosLoopOn;
}

bool LoopIsLinear(const LoopConfig& config, Loop loop) {
    return LoopPresent(config, loop) && !(loop == Loop::Current && UsesRelayCurrentModel(config));
}

LinearSystem LinearLoop(const DriveState& state, Loop loop, LoopView view) {
    if (view == LoopView::Whole) loop = state.config.PosLoopOn ? Loop::Position : Loop::Speed;
    const Wiring c = WiringOf(state.config, loop, view);
    const ModelCoefficients k = UncheckedModel(state).coeffs;
    // The configuration's own shape with its limiters off.
    LoopConfig unlimited = state.config;
    unlimited.CurLimitOn = 0;
    unlimited.SpeedLimitOn = 0;
    const auto linearRates = [&](const Vec& x, const Inputs& in) {
        return WithModelShape(
            unlimited, [&](auto shape) { return LinearRates<decltype(shape)>(k, c, x, in); });
    };

    LinearSystem sys;
    const std::vector<int> states = StatesOf(c);
    sys.n = int(states.size());
    for (int i = 0; i < sys.n; ++i) sys.component[i] = states[i];
    auto column = [&](const Vec& x, const Inputs& in, auto&& store) {
        const Vec R = linearRates(x, in);
        for (int i = 0; i < sys.n; ++i) store(i, R[states[i]]);
    };
    for (int j = 0; j < sys.n; ++j) {
        Vec x{};
        x[states[j]] = 1;
        column(x, Inputs{}, [&](int i, double r) { sys.A[i * kStateSize + j] = r; });
    }
    const bool open = view == LoopView::Open;
    Inputs u0, u1, m;
    (open ? u0.v : u0.r) = 1;
    (open ? u1.vdot : u1.rdot) = 1;
    m.M = 1;
    column(Vec{}, u0, [&](int i, double r) { sys.B0[i] = r; });
    column(Vec{}, u1, [&](int i, double r) { sys.B1[i] = r; });
    column(Vec{}, m, [&](int i, double r) { sys.BM[i] = r; });

    double gain = 1;
    const int output = open ? RegulatorOutput(c) : FeedbackOutput(c, gain, state.params);
    for (int i = 0; i < sys.n; ++i)
        if (states[i] == output) sys.C[i] = gain;
    sys.outputSign = open ? -1 : 1;
    return sys;
}

LinearSystem LinearPlant(const DriveState& state) {
    Wiring c = WiringOf(state.config, Loop::Speed, LoopView::Open);
    c.plant = true;
    const ModelCoefficients k = UncheckedModel(state).coeffs;
    LoopConfig unlimited = state.config;
    unlimited.CurLimitOn = 0;
    unlimited.SpeedLimitOn = 0;
    // A rigid drive without a position loop does not integrate the shaft's angle; its rate is
    // the speed all the same, and an encoder reads it.
    const bool angleIntegrated = c.posLoop || c.elastic;
    const auto plantRates = [&](const Vec& x, const Inputs& in) {
        Vec R = WithModelShape(
            unlimited, [&](auto shape) { return LinearRates<decltype(shape)>(k, c, x, in); });
        if (!angleIntegrated) R[sv::phi] = x[sv::w];
        return R;
    };
    std::vector<int> states{sv::w};
    if (!c.relay) {
        states.push_back(sv::Ia);
        states.push_back(sv::Ua);
    }
    states.push_back(sv::phi);
    if (c.elastic) {
        states.push_back(sv::wn);
        states.push_back(sv::phin);
    }
    LinearSystem sys;
    sys.n = int(states.size());
    for (int i = 0; i < sys.n; ++i) sys.component[i] = states[i];
    for (int j = 0; j < sys.n; ++j) {
        Vec x{};
        x[states[j]] = 1;
        const Vec R = plantRates(x, Inputs{});
        for (int i = 0; i < sys.n; ++i) sys.A[i * kStateSize + j] = R[states[i]];
    }
    Inputs u0, m;
    u0.v = 1;
    m.M = 1;
    const Vec R0 = plantRates(Vec{}, u0), RM = plantRates(Vec{}, m);
    for (int i = 0; i < sys.n; ++i) {
        sys.B0[i] = R0[states[i]];
        sys.BM[i] = RM[states[i]];
    }
    return sys;
}

std::complex<double> Response(const LinearSystem& sys, double w) {
    std::array<Complex, kStateSize * kStateSize> M{};
    std::array<Complex, kStateSize> b{};
    const Complex jw(0, w);
    for (int i = 0; i < sys.n; ++i) {
        for (int j = 0; j < sys.n; ++j) M[i * kStateSize + j] = -sys.a(i, j);
        M[i * kStateSize + i] += jw;
        b[i] = sys.B0[i] + jw * sys.B1[i];
    }
    Solve(M, b, sys.n);
    Complex y = 0;
    for (int i = 0; i < sys.n; ++i) y += sys.C[i] * b[i];
    return sys.outputSign * y;
}

std::vector<StateVector> StepStates(const LinearSystem& sys, double input,
                                    const std::vector<double>& times, double h, double torque,
                                    double torqueOn) {
    const int n = sys.n;
    Vec x{};
    for (int i = 0; i < n; ++i) x[i] = sys.B1[i] * input;  // the proportional parts' jump
    auto rates = [&](const Vec& z, double M) {
        Vec r{};
        for (int i = 0; i < n; ++i) {
            double s = sys.B0[i] * input + sys.BM[i] * M;
            for (int j = 0; j < n; ++j) s += sys.a(i, j) * z[j];
            r[i] = s;
        }
        return r;
    };
    auto rk4 = [&](double dt, double M) {
        Vec k1 = rates(x, M), z{};
        for (int i = 0; i < n; ++i) z[i] = x[i] + 0.5 * dt * k1[i];
        Vec k2 = rates(z, M);
        for (int i = 0; i < n; ++i) z[i] = x[i] + 0.5 * dt * k2[i];
        Vec k3 = rates(z, M);
        for (int i = 0; i < n; ++i) z[i] = x[i] + dt * k3[i];
        Vec k4 = rates(z, M);
        for (int i = 0; i < n; ++i) x[i] += dt / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
    };
    auto advance = [&](double& t, double to, double M) {
        while (t < to) {
            const double dt = std::fmin(h, to - t);
            rk4(dt, M);
            t += dt;
        }
    };
    std::vector<StateVector> out;
    out.reserve(times.size());
    double t = 0;
    for (double target : times) {
        if (t < torqueOn && torqueOn < target) advance(t, torqueOn, 0);
        advance(t, target, t < torqueOn ? 0 : torque);
        StateVector s{};
        for (int i = 0; i < n; ++i) s[sys.component[i]] = float(x[i]);
        out.push_back(s);
    }
    return out;
}

}  // namespace keldan
