#pragma once

// The latency floor of an integration step: whatever the compiler and the processor do, a step
// cannot end before its longest chain of dependent operations has, one after the other. The
// chain is found here by following the run's formulas for the start-up study's configuration
// (PI current and speed regulators, a rigid load, no limiters; ModelShape.h's EvaluateRates
// and IntegrationRun.h's schemes) over many steps with each operation's measured latency, and
// is told as counts of additions, multiplications and float roundings (a cvtsd2ss when a
// formula's value is stored, with the cvtss2sd of its next use) per step.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace keldan::floor {

// Latencies of one operation in a dependent chain, ns.
struct Latencies {
    double add = 0, mul = 0, round = 0;
};

namespace detail {

// Nanoseconds per operation of a chain of `op`, the best of a few tries.
template <class Op>
double ChainNanoseconds(Op op) {
    constexpr int kIterations = 200000, kUnroll = 16;
    double best = std::numeric_limits<double>::infinity();
    for (int attempt = 0; attempt < 7; ++attempt) {
        double x = 1.0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kIterations; ++i)
            for (int k = 0; k < kUnroll; ++k) op(x);
        const auto end = std::chrono::steady_clock::now();
        asm volatile("" : : "x"(x));
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() /
                                  (double(kIterations) * kUnroll));
    }
    return best;
}

}  // namespace detail

// addsd, mulsd and a cvtsd2ss+cvtss2sd pair, each in a chain of its own, on this machine now.
inline const Latencies& MeasuredLatencies() {
    static const Latencies measured = [] {
        Latencies l;
#if defined(__x86_64__)
        const double zero = 0.0, one = 1.0;
        l.add = detail::ChainNanoseconds([&](double& x) {
            asm volatile("addsd %1, %0" : "+x"(x) : "x"(zero));
        });
        l.mul = detail::ChainNanoseconds([&](double& x) {
            asm volatile("mulsd %1, %0" : "+x"(x) : "x"(one));
        });
        l.round = detail::ChainNanoseconds([](double& x) {
            float f;
            asm volatile("cvtsd2ss %1, %0\n\tcvtss2sd %0, %1" : "=&x"(f), "+x"(x));
        });
#else
        l.add = l.mul = l.round = std::numeric_limits<double>::quiet_NaN();
#endif
        return l;
    }();
    return measured;
}

// The longest chain of one step, as counts of each operation.
struct StepChain {
    int add = 0, mul = 0, round = 0;
    double nanoseconds(const Latencies& l) const {
        return add * l.add + mul * l.mul + round * l.round;
    }
};

namespace detail {

// When a value is ready, and the operations of the chain that leads to it.
struct Ready {
    double t = 0;
    int add = 0, mul = 0, round = 0;
};

class Tracer {
  public:
    explicit Tracer(const Latencies& l) : l_(l) {}

    static Ready later(Ready a, Ready b) { return a.t >= b.t ? a : b; }
    Ready add(Ready a, Ready b) const {
        Ready r = later(a, b);
        r.t += l_.add;
        ++r.add;
        return r;
    }
    Ready mul(Ready a) const {  // by a coefficient, ready from the start
        a.t += l_.mul;
        ++a.mul;
        return a;
    }
    Ready store(Ready a) const {  // rounded to float, widened again where it is read
        a.t += l_.round;
        ++a.round;
        return a;
    }

  private:
    Latencies l_;
};

// The start-up configuration's components w, Ia, Ua, Urt, Uy (the unlimited Urt is not read
// without a current limiter) and their rates.
struct State {
    Ready w, Ia, Ua, Urt, Uy;
    template <class F>
    void each(F f) {
        f(w), f(Ia), f(Ua), f(Urt), f(Uy);
    }
};

// EvaluateRates for the start-up shape: every formula left to right, each product of a stored
// value and a coefficient, the reference's terms ready from the start.
inline State Rates(const Tracer& o, const State& x) {
    const Ready constant{};
    State r;
    r.w = o.store(o.add(o.mul(x.Ia), constant));
    r.Ia = o.store(o.add(o.add(o.mul(x.w), o.mul(x.Ia)), o.mul(x.Ua)));
    r.Ua = o.store(o.add(o.mul(x.Ua), o.mul(x.Uy)));
    const Ready first = o.store(o.add(constant, o.mul(x.w)));
    r.Urt = o.store(o.add(first, o.mul(r.w)));
    r.Uy = o.store(o.add(o.add(o.add(o.mul(x.Urt), o.mul(r.Urt)), o.mul(x.Ia)), o.mul(r.Ia)));
    return r;
}

// Per component: K = h*R stored; the stage X = Y + K/2, Y + K/2, Y + K; the new X =
// Y + ((K2 + K3)*2 + K1 + K4)*weight.
inline State RungeKutta4Step(const Tracer& o, const State& y) {
    State k1 = Rates(o, y), x1 = y;
    auto stage = [&](State& k, State& x, const State& base, bool half) {
        Ready* kp = &k.w;
        Ready* xp = &x.w;
        const Ready* yp = &base.w;
        for (int i = 0; i < 5; ++i) {
            kp[i] = o.store(o.mul(kp[i]));
            xp[i] = o.store(o.add(yp[i], half ? o.mul(kp[i]) : kp[i]));
        }
    };
    stage(k1, x1, y, true);
    State k2 = Rates(o, x1), x2 = y;
    stage(k2, x2, y, true);
    State k3 = Rates(o, x2), x3 = y;
    stage(k3, x3, y, false);
    State k4 = Rates(o, x3), next;
    const Ready* a = &k1.w;
    const Ready* b = &k2.w;
    const Ready* c = &k3.w;
    Ready* d = &k4.w;
    const Ready* yp = &y.w;
    Ready* n = &next.w;
    for (int i = 0; i < 5; ++i) {
        d[i] = o.store(o.mul(d[i]));
        n[i] = o.store(o.add(yp[i], o.mul(o.add(o.add(o.mul(o.add(b[i], c[i])), a[i]), d[i]))));
    }
    return next;
}

// Per component: the predictor X = Y + h*F, then X = Y + (F + R)*0.5*h.
inline State TrapezoidStep(const Tracer& o, const State& y) {
    const State f = Rates(o, y);
    State predicted;
    const Ready* yp = &y.w;
    const Ready* fp = &f.w;
    Ready* pp = &predicted.w;
    for (int i = 0; i < 5; ++i) pp[i] = o.store(o.add(yp[i], o.mul(fp[i])));
    const State r = Rates(o, predicted);
    State next;
    const Ready* rp = &r.w;
    Ready* n = &next.w;
    for (int i = 0; i < 5; ++i) n[i] = o.store(o.add(yp[i], o.mul(o.mul(o.add(fp[i], rp[i])))));
    return next;
}

// The chain one step adds once the steps have settled into their pattern.
template <class Step>
StepChain SettledChain(Step step) {
    const Tracer o(MeasuredLatencies());
    State x;
    auto latest = [](State& s) {
        Ready m;
        s.each([&](const Ready& r) { m = Tracer::later(m, r); });
        return m;
    };
    constexpr int kSteps = 64;
    Ready before;
    for (int i = 0; i < kSteps; ++i) {
        if (i == kSteps - 1) before = latest(x);
        x = step(o, x);
    }
    const Ready after = latest(x);
    return {after.add - before.add, after.mul - before.mul, after.round - before.round};
}

}  // namespace detail

inline StepChain StartupRungeKutta4Chain() {
    return detail::SettledChain(detail::RungeKutta4Step);
}

inline StepChain StartupTrapezoidChain() {
    return detail::SettledChain(detail::TrapezoidStep);
}

}  // namespace keldan::floor
