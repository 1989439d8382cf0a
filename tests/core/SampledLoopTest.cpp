#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/FrequencyResponse.h"
#include "core/LinearLoops.h"
#include "core/SampledLoop.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

using Complex = std::complex<double>;
constexpr double kDeg = 180.0 / std::numbers::pi;
constexpr int kGridPoints = 400;

// ---- A first-order lag K/(T s + 1) under a sampled P or PI regulator ----
// With a zero-order hold its discrete transfer function is b/(z - a), a = e^{-Ts/T},
// b = K (1 - a); the regulators are Kp + Ki Ts/(z - 1) (forward) and Kp + Ki Ts/2 (z + 1)/(z - 1)
// (Tustin), and the computation delay is one more 1/z.

struct FirstOrderLoop {
    const char* name;
    double K, T, Ts, Kp, Ki;
    DiscretisationRule rule;
    bool delay;

    double a() const { return std::exp(-Ts / T); }
    double b() const { return K * (1 - a()); }

    LinearSystem plant() const {
        LinearSystem p;
        p.n = 1;
        p.A[0] = -1 / T;
        p.B0[0] = K / T;
        return p;
    }
    // e = Ki (r - y), P = Kp (r - y).
    SampledChain chain() const {
        SampledChain c;
        c.Ts = Ts;
        c.rule = rule;
        c.computationDelay = delay;
        RegulatorWeights w;
        w.reference = float(Ki);
        w.feedback = float(-Ki);
        w.referenceRate = float(Kp);
        w.feedbackRate = float(-Kp);
        c.stages.push_back({w, 0, false});
        return c;
    }
    // The weights are stored as floats: the closed form reads them back.
    Complex closedForm(double w) const {
        const Complex z = std::polar(1.0, w * Ts);
        const double kp = float(Kp), ki = float(Ki);
        Complex regulator = kp;
        if (ki != 0)
            regulator += rule == DiscretisationRule::Forward ? ki * Ts / (z - 1.0)
                                                             : ki * Ts / 2 * (z + 1.0) / (z - 1.0);
        Complex L = regulator * b() / (z - a());
        if (delay) L /= z;
        return L;
    }
};

constexpr auto kTustin = DiscretisationRule::Tustin;
constexpr auto kForward = DiscretisationRule::Forward;

const FirstOrderLoop kFirstOrderLoops[] = {
    {"P", 2, 0.01, 0.001, 5, 0, kTustin, false},
    {"P, delay", 2, 0.01, 0.001, 5, 0, kTustin, true},
    {"PI Tustin", 2, 0.01, 0.0005, 3, 400, kTustin, false},
    {"PI forward", 2, 0.01, 0.0005, 3, 400, kForward, false},
    {"PI Tustin, delay", 2, 0.01, 0.0005, 3, 400, kTustin, true},
    {"PI forward, delay", 0.5, 0.003, 0.0002, 8, 2000, kForward, true},
};

TEST(SampledLoop, ZeroOrderHoldIsExact) {
    // A lag: e^{-Ts/T} and K (1 - e^{-Ts/T}).
    for (const double Ts : {1e-5, 1e-3, 0.05}) {
        SCOPED_TRACE(Ts);
        const FirstOrderLoop lag{"lag", 2.5, 0.01, Ts, 1, 0, kTustin, false};
        const DiscretePlant d = ZeroOrderHold(lag.plant(), Ts);
        EXPECT_NEAR(d.Ad[0], lag.a(), 1e-15);
        EXPECT_NEAR(d.Bd[0], lag.b(), 1e-15 * lag.K);
    }
    // A double integrator x1' = x2, x2' = u: [[1 Ts] [0 1]] and (Ts^2/2, Ts).
    LinearSystem twice;
    twice.n = 2;
    twice.A[1] = 1;
    twice.B0[1] = 1;
    const double Ts = 0.002;
    const DiscretePlant d = ZeroOrderHold(twice, Ts);
    const double Ad[] = {1, Ts, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(d.Ad[i], Ad[i], 1e-15) << i;
    EXPECT_NEAR(d.Bd[0], Ts * Ts / 2, 1e-18);
    EXPECT_NEAR(d.Bd[1], Ts, 1e-17);
}

TEST(SampledLoop, FirstOrderLoopIsItsClosedForm) {
    for (const FirstOrderLoop& c : kFirstOrderLoops) {
        SCOPED_TRACE(c.name);
        const SampledSystem sys = SampledOpenLoop(c.plant(), c.chain());
        const double nyquist = std::numbers::pi / c.Ts;
        for (const double fraction : {0.001, 0.03, 0.2, 0.5, 0.9, 0.999}) {
            const Complex want = c.closedForm(fraction * nyquist);
            const Complex got = SampledResponse(sys, fraction * nyquist);
            EXPECT_LT(std::abs(got - want), 1e-10 * std::abs(want)) << fraction;
        }
        // At the Nyquist frequency the loop is real.
        EXPECT_EQ(SampledResponse(sys, nyquist).imag(), 0.0);
        EXPECT_NEAR(SampledResponse(sys, nyquist).real(), c.closedForm(nyquist).real(), 1e-10);
    }
}

// Under a P regulator: |e^{j theta} - a| = Kp b at the crossover theta = wc Ts, the phase
// margin is 180 - arg(e^{j theta} - a), the phase reaches -180 degrees at the Nyquist frequency
// with the gain margin (1 + a)/(Kp b), and the closed loop's pole is a - Kp b.
TEST(SampledLoop, ProportionalFirstOrderMarginsInClosedForm) {
    struct Case {
        double K, T, Ts, Kp;
    };
    const Case cases[] = {{2, 0.01, 0.001, 5}, {2, 0.01, 0.002, 2}, {1, 0.004, 0.0001, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Kp);
        const FirstOrderLoop c{"P", k.K, k.T, k.Ts, k.Kp, 0, kTustin, false};
        const double a = c.a(), Kb = float(k.Kp) * c.b();
        const double theta = std::acos((1 + a * a - Kb * Kb) / (2 * a));
        const SampledMargins m =
            SampledMarginsOf(SampledOpenLoop(c.plant(), c.chain()), 1.0, kGridPoints);
        EXPECT_NEAR(m.crossover, theta / k.Ts, 1e-9 * m.crossover);
        EXPECT_NEAR(m.phaseMarginDeg, 180 - std::arg(std::polar(1.0, theta) - a) * kDeg, 1e-8);
        EXPECT_DOUBLE_EQ(m.phaseCrossover, std::numbers::pi / k.Ts);
        EXPECT_NEAR(m.gainMarginDb, 20 * std::log10((1 + a) / Kb), 1e-9);
        EXPECT_NEAR(m.largestPoleModulus, std::fabs(a - Kb), 1e-12);
        EXPECT_FALSE(m.unstable);
    }
    // A gain beyond (1 + a)/b puts the pole outside the unit circle, and |L| stays above 1 up to
    // the Nyquist frequency: no crossover, no margins.
    const FirstOrderLoop c{"P", 2, 0.01, 0.002, 12, 0, kTustin, false};
    const SampledMargins m =
        SampledMarginsOf(SampledOpenLoop(c.plant(), c.chain()), 1.0, kGridPoints);
    EXPECT_TRUE(m.unstable);
    EXPECT_NEAR(m.largestPoleModulus, std::fabs(c.a() - 12 * c.b()), 1e-12);
    EXPECT_TRUE(std::isnan(m.phaseMarginDeg));
    EXPECT_TRUE(std::isnan(m.gainMarginDb));
    EXPECT_TRUE(std::isnan(m.crossover));
}

// A period so far from the plant's time constants that the loop cannot be read in double
// precision gives no figure rather than a wrong one; a lone integrator is held exactly at any
// period, and its P loop Kp K/s crosses over at 2 asin(Kp K Ts/2)/Ts.
TEST(SampledLoop, PeriodsBeyondReadingGiveNoFigures) {
    const FirstOrderLoop lag{"lag", 2, 0.01, 0.001, 5, 0, kTustin, false};
    for (const double Ts : {1e-30, 1e-13, 1e10, 1e30}) {
        SCOPED_TRACE(Ts);
        SampledChain chain = lag.chain();
        chain.Ts = Ts;
        const SampledSystem sys = SampledOpenLoop(lag.plant(), chain);
        EXPECT_FALSE(sys.readable);
        const SampledMargins m = SampledMarginsOf(sys, 1.0, kGridPoints);
        EXPECT_FALSE(m.readable);
        EXPECT_FALSE(m.unstable);
        for (double figure : {m.crossover, m.phaseMarginDeg, m.phaseCrossover, m.gainMarginDb,
                              m.largestPoleModulus})
            EXPECT_TRUE(std::isnan(figure));
    }
    LinearSystem integrator;
    integrator.n = 1;
    integrator.B0[0] = 4;  // K
    for (const double Ts : {1e-15, 1e-3}) {
        SCOPED_TRACE(Ts);
        SampledChain chain = lag.chain();  // Kp = 5
        chain.Ts = Ts;
        const SampledSystem sys = SampledOpenLoop(integrator, chain);
        ASSERT_TRUE(sys.readable);
        const SampledMargins m = SampledMarginsOf(sys, 1e-3, kGridPoints);
        EXPECT_NEAR(m.crossover, 2 * std::asin(20 * Ts / 2) / Ts, 1e-9 * m.crossover);
    }
}

// |L| falls monotonically for these loops: bisection on the closed form finds the crossover.
double ClosedFormCrossover(const FirstOrderLoop& c) {
    double lo = 1e-3, hi = std::numbers::pi / c.Ts;
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        (std::abs(c.closedForm(mid)) > 1 ? lo : hi) = mid;
    }
    return lo;
}

TEST(SampledLoop, ProportionalIntegralMarginsAgainstClosedForm) {
    for (const FirstOrderLoop& c : kFirstOrderLoops) {
        SCOPED_TRACE(c.name);
        const SampledMargins m =
            SampledMarginsOf(SampledOpenLoop(c.plant(), c.chain()), 1.0, kGridPoints);
        ASSERT_FALSE(m.unstable);
        const double wc = ClosedFormCrossover(c);
        EXPECT_NEAR(m.crossover, wc, 1e-9 * wc);
        // The integral's -90 degrees and the lag's take the phase below -90 at the crossover.
        double phase = std::arg(c.closedForm(wc)) * kDeg;
        if (phase > 0) phase -= 360;
        EXPECT_NEAR(m.phaseMarginDeg, 180 + phase, 1e-7);
        // Where the phase is -180 degrees the closed form is a negative real.
        ASSERT_TRUE(std::isfinite(m.gainMarginDb));
        const Complex Lp = c.closedForm(m.phaseCrossover);
        EXPECT_LT(std::fabs(Lp.imag()), 1e-9 * std::abs(Lp));
        EXPECT_LT(Lp.real(), 0);
        EXPECT_NEAR(m.gainMarginDb, -20 * std::log10(std::abs(Lp)), 1e-8);
    }
}

// ---- The drive's loops ----

DriveState Tuned(const testing::CurrentSpeedCase& c) {
    DriveState s = testing::rules::Configured(c);
    testing::rules::TuneCurrentAndSpeed(s);
    return s;
}

DriveState TunedWithPosition(const testing::CurrentSpeedCase& c, bool elastic) {
    DriveState s = testing::rules::Configured(c, true, elastic);
    testing::rules::TuneCurrentAndSpeed(s);
    testing::rules::DesignByQualityFactor(s);
    return s;
}

TEST(SampledLoop, PlantIsTheModelWithoutItsRegulators) {
    struct Case {
        const char* name;
        DriveState state;
    };
    const Case cases[] = {{"PI current loop", Tuned(testing::kC2)},
                          {"no current loop", Tuned(testing::kA2)},
                          {"relay", Tuned(testing::kD2)},
                          {"elastic, position", TunedWithPosition(testing::kC2, true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelCoefficients k = UncheckedModel(c.state).coeffs;
        const LinearSystem p = LinearPlant(c.state);
        const auto at = [&](int component) {
            for (int i = 0; i < p.n; ++i)
                if (p.component[i] == component) return i;
            ADD_FAILURE() << "no component " << component;
            return 0;
        };
        const bool relay = UsesRelayCurrentModel(c.state.config);
        const int w = at(sv::w), phi = at(sv::phi);
        EXPECT_EQ(p.a(phi, w), 1.0);
        for (int i = 0; i < p.n; ++i) EXPECT_EQ(p.B1[i], 0.0) << i;
        if (relay) {
            // The ideal current loop: w' = Km/J * Urt/Kt.
            EXPECT_EQ(p.B0[w], double(k.kwI) / k.Kt);
        } else {
            const int Ia = at(sv::Ia), Ua = at(sv::Ua);
            EXPECT_EQ(p.a(w, Ia), double(k.kwI));
            EXPECT_EQ(p.a(Ia, Ua), double(k.kIU));
            EXPECT_EQ(p.a(Ua, Ua), double(k.kUU));
            EXPECT_EQ(p.B0[Ua], double(k.kUy));
            for (int i = 0; i < p.n; ++i) {
                if (i == Ua) continue;
                EXPECT_EQ(p.B0[i], 0.0) << i;
            }
        }
        EXPECT_EQ(p.n, (relay ? 2 : 4) + (c.state.config.ElasticLoadOn ? 2 : 0));
    }
}

TEST(SampledLoop, NoneWithoutDigitalController) {
    const DriveState s = TunedWithPosition(testing::kC2, false);
    for (const LoopResponse& r : AnalyseLoops(s, FrequencyGrid(s, kGridPoints)))
        EXPECT_FALSE(r.sampled.has_value()) << LoopName(r.loop);
    DriveState relay = Tuned(testing::kD2);
    relay.realism.Ts = 1e-4f;
    EXPECT_FALSE(SampledLoopMargins(relay, Loop::Current, 1.0).has_value());
    EXPECT_TRUE(SampledLoopMargins(relay, Loop::Speed, 1.0).has_value());
}

// Sampled far faster than the loops move, the controller is the continuous one.
TEST(SampledLoop, FastSamplingGivesTheContinuousMarginsBack) {
    struct Case {
        const char* name;
        DriveState state;
    };
    const Case cases[] = {{"C2", Tuned(testing::kC2)},
                          {"A2", Tuned(testing::kA2)},
                          {"B1", Tuned(testing::kB1)},
                          {"D2", Tuned(testing::kD2)},
                          {"C2, position", TunedWithPosition(testing::kC2, false)},
                          {"C3, elastic, position", TunedWithPosition(testing::kC3, true)}};
    for (const DiscretisationRule rule : {kTustin, kForward}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            DriveState s = c.state;
            s.realism.Ts = 1e-8f;
            s.realism.rule = rule;
            for (const LoopResponse& r : AnalyseLoops(s, FrequencyGrid(s, kGridPoints))) {
                SCOPED_TRACE(LoopName(r.loop));
                ASSERT_EQ(r.sampled.has_value(), r.linear);
                if (!r.linear) continue;
                const SampledMargins& m = *r.sampled;
                const LoopMargins& cont = r.margins;
                EXPECT_FALSE(m.unstable);
                EXPECT_NEAR(m.crossover, cont.crossover, 1e-4 * cont.crossover);
                EXPECT_NEAR(m.phaseMarginDeg, cont.phaseMarginDeg, 0.01);
                if (std::isfinite(cont.gainMarginDb)) {
                    EXPECT_NEAR(m.gainMarginDb, cont.gainMarginDb, 0.01);
                } else {  // the hold's lag reaches -180 degrees only where the loop has no gain
                    EXPECT_GT(m.gainMarginDb, 60);
                }
            }
        }
    }
}

// The figures are read off the loop's own response (the dense solve at z = e^{jwTs}): |L| = 1
// at the crossover, the phase margin its phase, a negative real L at the phase crossover.
TEST(SampledLoop, FiguresAreTheLoopsOwnResponse) {
    // The encoder's 1/Ts weights beside the held plant's entries of order 1 leave the reduced
    // and the dense solve a few 1e-9 apart.
    constexpr double kSolvesAgree = 1e-8;
    struct Case {
        const char* name;
        DriveState state;
        bool delay, encoder;
        DiscretisationRule rule;
    };
    const Case cases[] = {
        {"C2", Tuned(testing::kC2), false, false, kTustin},
        {"C2, delay, forward", Tuned(testing::kC2), true, false, kForward},
        {"B2, encoder", Tuned(testing::kB2), false, true, kTustin},
        {"C3, elastic, position, delay", TunedWithPosition(testing::kC3, true), true, false,
         kTustin},
        {"D2, position, encoder", TunedWithPosition(testing::kD2, false), false, true, kForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveState s = c.state;
        s.realism.Ts = 0.0001f;
        s.realism.computationDelay = c.delay;
        s.realism.rule = c.rule;
        s.realism.N = c.encoder ? 4096.0f : 0.0f;
        const LinearSystem plant = LinearPlant(s);
        for (Loop loop : kLoops) {
            if (!LoopIsLinear(s.config, loop)) continue;
            SCOPED_TRACE(LoopName(loop));
            const SampledSystem sys = SampledOpenLoop(plant, DriveChain(s, plant, loop));
            const SampledMargins m = SampledMarginsOf(sys, 0.1, kGridPoints);
            ASSERT_FALSE(m.unstable);
            ASSERT_TRUE(std::isfinite(m.crossover));
            const Complex Lc = SampledResponse(sys, m.crossover);
            EXPECT_NEAR(std::abs(Lc), 1.0, kSolvesAgree);
            const double pm = std::remainder(180 + std::arg(Lc) * kDeg - m.phaseMarginDeg, 360);
            EXPECT_NEAR(pm, 0, kSolvesAgree * kDeg);
            if (!std::isfinite(m.gainMarginDb)) continue;
            const Complex Lp = SampledResponse(sys, m.phaseCrossover);
            EXPECT_LT(std::fabs(Lp.imag()), kSolvesAgree * std::abs(Lp));
            EXPECT_LT(Lp.real(), 0);
            EXPECT_NEAR(m.gainMarginDb, -20 * std::log10(std::abs(Lp)), 10 * kSolvesAgree);
        }
    }
}

// For a small period the hold is a delay of Ts/2 and costs wc Ts/2 of phase in the loop it
// closes directly, the computation delay wc Ts more, and the encoder's difference speed another
// wc Ts/2; the error is of the order of (wc Ts)^2. (Tustin's integral has no phase error.)
TEST(SampledLoop, SmallPeriodCostsTheHoldsDelayOfPhase) {
    // The drive's loops leave less than 0.1 (wc Ts)^2 of the second order.
    constexpr double kSecondOrder = 0.25;
    struct Case {
        const char* name;
        DriveState state;
        Loop loop;
        bool delay, encoder;
        double periodsLost;  // the phase lost in units of wc Ts
    };
    const DriveState C2 = Tuned(testing::kC2), A2 = Tuned(testing::kA2), D2 = Tuned(testing::kD2);
    const Case cases[] = {
        {"current loop", C2, Loop::Current, false, false, 0.5},
        {"current loop, delay", C2, Loop::Current, true, false, 1.5},
        {"speed loop without a current loop", A2, Loop::Speed, false, false, 0.5},
        {"speed loop around a relay", D2, Loop::Speed, false, false, 0.5},
        {"speed loop around a relay, delay", D2, Loop::Speed, true, false, 1.5},
        {"speed loop around a relay, encoder", D2, Loop::Speed, false, true, 1.0},
        {"speed loop around a relay, encoder, delay", D2, Loop::Speed, true, true, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> grid = FrequencyGrid(c.state, kGridPoints);
        LoopMargins continuous;
        for (const LoopResponse& r : AnalyseLoops(c.state, grid))
            if (r.loop == c.loop) continuous = r.margins;
        for (const double wcTs : {0.01, 0.02, 0.05}) {
            SCOPED_TRACE(wcTs);
            DriveState s = c.state;
            s.realism.Ts = float(wcTs / continuous.crossover);
            s.realism.computationDelay = c.delay;
            s.realism.N = c.encoder ? 10000.0f : 0.0f;
            const double x = continuous.crossover * s.realism.Ts;
            const std::optional<SampledMargins> m = SampledLoopMargins(s, c.loop, grid.front());
            ASSERT_TRUE(m.has_value());
            const double lost = (continuous.phaseMarginDeg - m->phaseMarginDeg) / kDeg;
            EXPECT_NEAR(lost, c.periodsLost * x, kSecondOrder * x * x) << lost / x;
        }
    }
}

}  // namespace
}  // namespace keldan
