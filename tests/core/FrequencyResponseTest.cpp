#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "core/FrequencyResponse.h"
#include "core/LinearLoops.h"
#include "core/LoopTransfer.h"
#include "core/NumberText.h"
#include "core/TransientFigures.h"
#include "resources/StringTable.h"
#include "support/EliminationMargins.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

constexpr double kDeg = 180.0 / std::numbers::pi;
constexpr int kGridPoints = 400;

DriveState TunedWith(const testing::CurrentSpeedCase& c, float Msk = 2.0f) {
    SCOPED_TRACE(c.name);
    DriveState s = testing::rules::Configured(c);
    s.params.Msk = Msk;
    testing::rules::TuneCurrentAndSpeed(s);
    return s;
}

LoopResponse Analysed(const DriveState& s, Loop loop) {
    for (LoopResponse& r : AnalyseLoops(s, FrequencyGrid(s, kGridPoints)))
        if (r.loop == loop) return r;
    ADD_FAILURE() << "no " << LoopName(loop);
    return {};
}

// The overshoot of a closed loop's unit step, from the linear model.
double ClosedLoopOvershoot(const DriveState& s, Loop loop, double span) {
    const LinearSystem sys = LinearLoop(s, loop, LoopView::Closed);
    std::vector<double> times;
    constexpr int kSamples = 20000;
    for (int i = 0; i <= kSamples; ++i) times.push_back(span * i / kSamples);
    const std::vector<StateVector> x = StepStates(sys, 1.0, times, span / (4 * kSamples), 0, 1e30);
    std::vector<float> t, y;
    for (std::size_t i = 0; i < times.size(); ++i) {
        double out = 0;
        for (int k = 0; k < sys.n; ++k) out += sys.C[k] * x[i][sys.component[k]];
        t.push_back(float(times[i]));
        y.push_back(float(out));
    }
    return StepResponseFigures(t.data(), y.data(), t.size(), 1.0).overshootPct;
}

// ---- The textbook's loops, each on the plant its criterion assumes ----

// The modular optimum's plant is the converter's lag and the armature circuit without the
// back-EMF: with the tuning's PI current regulator (Tt = Te cancels the armature's lag) the loop
// is 1/(2 Ty s (Ty s + 1)), a second-order closed loop with damping 1/sqrt(2). Closed forms:
// crossover Ty*wc = sqrt((sqrt(2) - 1)/2), phase margin 90 - atan(Ty*wc) = 65.53 deg, overshoot
// e^-pi = 4.32 %, bandwidth 1/(sqrt(2) Ty), no resonance peak. Tolerances: 0.01 deg and 1e-4
// relative for the float coefficients; the overshoot's 0.01 % covers the sampling.
TEST(TextbookLoops, ModularOptimumCurrentLoop) {
    DriveState s = TunedWith(testing::kC2);
    s.params.Kw = 0;  // the back-EMF the criterion leaves out
    const double Ty = s.params.Ty;
    const LoopResponse r = Analysed(s, Loop::Current);
    const double TyWc = std::sqrt((std::sqrt(2.0) - 1) / 2);
    EXPECT_NEAR(r.margins.crossover * Ty, TyWc, 1e-4 * TyWc);
    EXPECT_NEAR(r.margins.phaseMarginDeg, 90 - std::atan(TyWc) * kDeg, 0.01);
    EXPECT_NEAR(r.margins.phaseMarginDeg, 65.53, 0.01);
    EXPECT_TRUE(std::isinf(r.margins.gainMarginDb));
    EXPECT_NEAR(r.margins.bandwidth * Ty, 1 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(r.margins.Mr, 1.0, 1e-4);
    EXPECT_NEAR(ClosedLoopOvershoot(s, Loop::Current, 40 * Ty), 100 * std::exp(-std::numbers::pi),
                0.01);
    EXPECT_FLOAT_EQ(float(r.design.crossover), float(1.0 / (2.0 * Ty)));
}

// The symmetric optimum's plant: an integrator behind one small lag T (here the converter's Ty,
// with the armature's lag made negligible, Te = 1e-7 s, and no back-EMF) under a PI regulator
// with Tc = a^2 T and the loop gain 1/(a^3 T^2):
// L = (1 + a^2 T s) / (a^3 T^2 s^2 (1 + T s)), crossover 1/(a T), phase margin
// atan(a) - atan(1/a) = asin((a^2 - 1)/(a^2 + 1)): 36.87 deg for a = 2. The oscillation-index
// design on the same plant (Tc = 2 M T/(M - 1), gain M/((M - 1) Tc^2), the tuning's rule) puts
// the M-circle's tangent at the crossover, a sufficient condition: Mr stays at or below M, and
// within 16 % of it for M up to 2 (the a = 2 design is M = 2's, so Mr 1.68 there).
struct AssumedPlantCase {
    const char* name;
    double a;               // symmetric optimum's a; 0 when designed by M
    double M;               // the index Mr must stay under; NaN: not designed by one
    double phaseMarginDeg;  // closed form where there is one
};

DriveState AssumedSpeedPlant(double Tc, double loopGain) {
    DriveState s = testing::rules::StartupConfiguration();
    s.config.CurLoopOn = 0;
    s.config.SpeedRegKind = kPI;
    DriveParams& p = s.params;
    p.Kw = 0;
    p.Te = 1e-7f;
    s.regs.Tc = float(Tc);
    s.regs.InvTc = float(1 / Tc);
    // L = Kpc Ky Km Kc / (Ra J Tc) * (1 + Tc s) / (s^2 (Ty s + 1))
    s.regs.Kpc = float(loopGain * p.Ra * p.J * Tc / (double(p.Ky) * p.Km * p.Kc));
    return s;
}

class AssumedSpeedLoop : public ::testing::TestWithParam<AssumedPlantCase> {};

TEST_P(AssumedSpeedLoop, MarginsAndPeakOfTheCriterion) {
    const AssumedPlantCase& c = GetParam();
    const double T = MakeStartupState().params.Ty;
    double Tc, K;
    if (c.a > 0) {
        Tc = c.a * c.a * T;
        K = 1 / (c.a * c.a * c.a * T * T);
    } else {
        Tc = 2 * c.M * T / (c.M - 1);
        K = c.M / ((c.M - 1) * Tc * Tc);
    }
    const LoopResponse r = Analysed(AssumedSpeedPlant(Tc, K), Loop::Speed);
    // The armature's lag at 1e7 rad/s costs 0.01 deg at the crossover; float gains 1e-6.
    if (!std::isnan(c.phaseMarginDeg)) {
        EXPECT_NEAR(r.margins.phaseMarginDeg, c.phaseMarginDeg, 0.02);
        EXPECT_NEAR(r.margins.crossover * c.a * T, 1.0, 1e-4);
    }
    if (!std::isnan(c.M)) {
        EXPECT_LE(r.margins.Mr, c.M);
        EXPECT_GE(r.margins.Mr, 0.84 * c.M);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Textbook, AssumedSpeedLoop,
    ::testing::Values(AssumedPlantCase{"SymmetricOptimumA2", 2, 2, std::asin(0.6) * kDeg},
                      AssumedPlantCase{"SymmetricOptimumA3", 3, NAN, std::asin(0.8) * kDeg},
                      AssumedPlantCase{"OscillationIndex1_1", 0, 1.1, NAN},
                      AssumedPlantCase{"OscillationIndex1_3", 0, 1.3, NAN},
                      AssumedPlantCase{"OscillationIndex1_5", 0, 1.5, NAN}),
    [](const auto& info) { return info.param.name; });

// ---- KELDAN's real loops ----

// The start-up drive, tuned by the program. Against the textbook:
//  - the current loop feels the back-EMF: the phase margin hardly moves (65.51 against 65.53
//    deg), but the closed loop now peaks (Mr about 1.018 at about 290 rad/s, where the textbook's
//    has none) and its step overshoots more than 4.3 %;
//  - the speed loop sees the closed current loop (a second-order lag) where the symmetric
//    optimum assumed the first-order 1/(2 Ty s + 1): the margin falls from 36.87 to about
//    32.6 deg, a finite gain margin of about 9.4 dB appears, and the step overshoots about
//    54 % as the run does, not the 43 % of the textbook's loop without a reference filter.
TEST(RealLoops, StartupDriveAgainstTheTextbook) {
    const DriveState s = TunedWith(testing::kC2);
    const LoopResponse current = Analysed(s, Loop::Current);
    const LoopResponse speed = Analysed(s, Loop::Speed);
    EXPECT_NEAR(current.margins.phaseMarginDeg, 65.51, 0.02);
    EXPECT_NEAR(current.margins.Mr, 1.0175, 0.001);
    EXPECT_GT(ClosedLoopOvershoot(s, Loop::Current, 40 * s.params.Ty), 5.0);

    EXPECT_EQ(speed.design.criterion, TuningCriterion::SymmetricOptimum);
    EXPECT_EQ(speed.design.crossover, double(s.design.Wcs));
    EXPECT_LT(speed.margins.phaseMarginDeg, 36.87 - 4);
    EXPECT_GT(speed.margins.phaseMarginDeg, 36.87 - 5);
    EXPECT_NEAR(speed.margins.gainMarginDb, 9.39, 0.02);
    EXPECT_GT(speed.margins.phaseCrossover, speed.margins.crossover);
    // The crossover the tuning promised, against the loop's: within 10 %.
    EXPECT_NEAR(speed.margins.crossover / s.design.Wcs, 1.0, 0.1);
    EXPECT_NEAR(ClosedLoopOvershoot(s, Loop::Speed, 0.05), 54.0, 0.5);
}

// The oscillation-index design of the speed loop on the real drive: Mr against Msk.
TEST(RealLoops, OscillationIndexSpeedLoopPeaksNearItsIndex) {
    for (float Msk : {1.3f, 1.5f, 2.0f}) {
        const DriveState s = TunedWith(testing::kC3, Msk);
        const LoopResponse speed = Analysed(s, Loop::Speed);
        EXPECT_DOUBLE_EQ(speed.design.M, Msk);
        EXPECT_NEAR(speed.margins.Mr / Msk, 1.0, 0.12) << "Msk " << Msk;
    }
}

TEST(RealLoops, ARelayCurrentLoopHasNoLinearModelButTheSpeedLoopAroundItHas) {
    const DriveState s = TunedWith(testing::kD2);
    const std::vector<LoopResponse> loops = AnalyseLoops(s, FrequencyGrid(s, kGridPoints));
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].loop, Loop::Current);
    EXPECT_FALSE(loops[0].linear);
    EXPECT_TRUE(loops[0].open.empty());
    EXPECT_TRUE(loops[1].linear);
    // With an ideal current loop the speed loop is K (1 + Tc s)/(Tc s^2): the phase margin is
    // atan(wc Tc) and the phase never reaches -180 degrees.
    const double wc = loops[1].margins.crossover;
    EXPECT_NEAR(loops[1].margins.phaseMarginDeg, std::atan(wc * s.regs.Tc) * kDeg, 0.01);
    EXPECT_TRUE(std::isinf(loops[1].margins.gainMarginDb));
}

TEST(RealLoops, EachPresentLoopInsideOutWithWhatItsCriterionSetOut) {
    DriveState s = testing::rules::Configured(testing::kC2, /*positionLoop=*/true,
                                              /*elasticLoad=*/true);
    testing::rules::TuneCurrentAndSpeed(s);
    ASSERT_NO_FATAL_FAILURE(testing::rules::DesignByQualityFactor(s, 20.0f));
    const std::vector<LoopResponse> loops = AnalyseLoops(s, FrequencyGrid(s, kGridPoints));
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[0].loop, Loop::Current);
    EXPECT_EQ(loops[1].loop, Loop::Speed);
    EXPECT_EQ(loops[2].loop, Loop::Position);
    EXPECT_EQ(loops[2].design.criterion, TuningCriterion::QualityFactor);
    EXPECT_DOUBLE_EQ(loops[2].design.Dobr, 20.0);
    // A P position regulator around the closed speed loop: a type-1 loop of velocity gain Dobr,
    // crossing near Dobr with close to 90 degrees of margin.
    EXPECT_NEAR(loops[2].margins.crossover, 20.0, 0.5);
    EXPECT_GT(loops[2].margins.phaseMarginDeg, 85.0);
    for (const LoopResponse& r : loops) {
        ASSERT_EQ(r.open.size(), std::size_t(kGridPoints));
        for (std::size_t i = 1; i < r.open.size(); ++i) {
            EXPECT_GT(r.open[i].w, r.open[i - 1].w);
            // Unwrapped: no jump of a whole turn between neighbours.
            EXPECT_LT(std::fabs(r.open[i].phaseDeg - r.open[i - 1].phaseDeg), 90.0);
        }
    }
}

// The grid reaches two decades past every corner of the configuration.
TEST(FrequencyGrid, SpansTheCornersOfTheConfiguration) {
    DriveState s = TunedWith(testing::kC2);
    std::vector<double> g = FrequencyGrid(s, 1000);
    ASSERT_EQ(g.size(), 1000u);
    EXPECT_NEAR(g.back(), 100.0 / s.params.Ty, 1e-6 / s.params.Ty);
    EXPECT_NEAR(g.front(), 0.01 / s.params.Tm, 1e-8 / s.params.Tm);
    const double ratio = g[1] / g[0];
    for (std::size_t i = 1; i < g.size(); ++i) EXPECT_NEAR(g[i] / g[i - 1], ratio, 1e-9);

    s.config.ElasticLoadOn = 1;
    s.params.Cn = 1e9f;  // a stiff coupling resonates far above the converter
    g = FrequencyGrid(s, 10);
    EXPECT_GE(g.back(), 100 * std::sqrt(double(s.params.Cn) / s.params.Jn));
}

// The linear model's responses follow the physics at the ends of the grid.
TEST(LinearLoops, OpenLoopsFallAtHighFrequencyAndIntegrateAtLow) {
    const DriveState s = TunedWith(testing::kC2);
    const LinearSystem current = LinearLoop(s, Loop::Current, LoopView::Open);
    // The PI regulator's integrator: |L| ~ 1/w at low frequency.
    const double w0 = 1e-3, w1 = 1e-2;
    const double slopeLow =
        std::log10(std::abs(Response(current, w1)) / std::abs(Response(current, w0)));
    EXPECT_NEAR(slopeLow, 0.0, 0.05);  // the back-EMF's zero at 0 cancels the integrator
    const double slopeHigh =
        std::log10(std::abs(Response(current, 1e7)) / std::abs(Response(current, 1e6)));
    EXPECT_NEAR(slopeHigh, -2.0, 0.05);  // two lags over the regulator's flat gain
    const LinearSystem closed = LinearLoop(s, Loop::Speed, LoopView::Closed);
    EXPECT_NEAR(std::abs(Response(closed, 1e-3)), 1.0, 1e-4);  // PI: no static error
}

// ---- The static gain, from the model ----

// A log grid from lo to hi.
std::vector<double> GridFrom(double lo, double hi, int count = kGridPoints) {
    std::vector<double> g(count);
    for (int i = 0; i < count; ++i) g[i] = lo * std::pow(hi / lo, double(i) / (count - 1));
    return g;
}

LoopResponse OnGridOf(const DriveState& s, Loop loop, const std::vector<double>& grid) {
    for (LoopResponse& r : AnalyseLoops(s, grid))
        if (r.loop == loop) return r;
    ADD_FAILURE() << "no " << LoopName(loop);
    return {};
}

DriveState PositionTunedByQualityFactor(float Dobr) {
    DriveState s = testing::rules::Configured(testing::kC2, /*positionLoop=*/true);
    testing::rules::TuneCurrentAndSpeed(s);
    testing::rules::DesignByQualityFactor(s, Dobr);
    return s;
}

// A P current regulator against the back-EMF: at rest the motor's EMF cancels the converter's
// voltage and the current returns to 0, a zero of T at s = 0. It has no static gain, so neither
// a peak over it nor a bandwidth below it, whatever the grid: on one that starts close to the
// loop its low end is no longer small, and a judgement from the grid's low end took it for one.
TEST(StaticGain, APCurrentLoopHasNoneOnAnyGrid) {
    const DriveState s = TunedWith(testing::kB1);
    EXPECT_TRUE(
        std::isnan(StaticGain(MinimalTransferOf(LinearLoop(s, Loop::Current, LoopView::Closed)))));
    for (const std::vector<double>& grid : {FrequencyGrid(s, kGridPoints), GridFrom(30, 1e7),
                                            GridFrom(300, 1e7), GridFrom(1e-4, 1e8)}) {
        SCOPED_TRACE(grid.front());
        const LoopResponse r = OnGridOf(s, Loop::Current, grid);
        EXPECT_TRUE(std::isnan(r.margins.staticGain));
        EXPECT_TRUE(std::isnan(r.margins.Mr));
        EXPECT_TRUE(std::isnan(r.margins.bandwidth));
        EXPECT_FALSE(std::isnan(r.margins.crossover));
    }
}

// Closed loops with a static gain, against their closed forms: a loop with an integrator ahead
// of its disturbance passes its reference whole (1, to the float coefficients' 1e-7); the PI
// current loop against the back-EMF keeps L0/(1 + L0) of it, L0 the open loop's gain at rest
// (to 1e-7 too: the regulator's float coefficients for its reference and for its feedback
// differ in their last bits).
TEST(StaticGain, FollowsTheLoopsStructure) {
    const DriveState c2 = TunedWith(testing::kC2);
    EXPECT_NEAR(StaticGain(MinimalTransferOf(LinearLoop(c2, Loop::Speed, LoopView::Closed))), 1.0,
                1e-7);
    DriveState textbook = c2;
    textbook.params.Kw = 0;
    EXPECT_NEAR(
        StaticGain(MinimalTransferOf(LinearLoop(textbook, Loop::Current, LoopView::Closed))), 1.0,
        1e-7);
    const LinearSystem open = LinearLoop(c2, Loop::Current, LoopView::Open);
    // The open loop's gain flattens out far below its corners: L0 to 1e-9.
    const double L0 = std::abs(Response(open, 1e-6));
    EXPECT_NEAR(StaticGain(MinimalTransferOf(LinearLoop(c2, Loop::Current, LoopView::Closed))),
                L0 / (1 + L0), 1e-7);
    const DriveState position = PositionTunedByQualityFactor(20.0f);
    EXPECT_NEAR(
        StaticGain(MinimalTransferOf(LinearLoop(position, Loop::Position, LoopView::Closed))), 1.0,
        1e-12);
}

// The bandwidth measures against the model's static gain, so it is the same on a grid that
// starts close to a slow position loop as on one that starts decades below it; read against
// the grid's low end it came out 0.2 % high there.
TEST(StaticGain, TheBandwidthDoesNotDependOnWhereTheGridStarts) {
    const DriveState s = PositionTunedByQualityFactor(2.0f);
    const double wide = OnGridOf(s, Loop::Position, GridFrom(1e-3, 1e6)).margins.bandwidth;
    const double close = OnGridOf(s, Loop::Position, GridFrom(0.2, 1e6)).margins.bandwidth;
    ASSERT_FALSE(std::isnan(wide));
    EXPECT_NEAR(close / wide, 1.0, 1e-9);
    // And it is where |T| is 1/sqrt 2 of T(0).
    const LinearSystem closed = LinearLoop(s, Loop::Position, LoopView::Closed);
    EXPECT_NEAR(std::abs(Response(closed, wide)), std::sqrt(0.5), 1e-9);
}

// ---- Stability of a tuned loop ----

// The start-up speed loop has a 9.39 dB gain margin (a factor 2.95): its gain times 2 keeps it
// stable, times 4 puts a pair of poles in the right half-plane. The view then gives no margin
// as if the loop settled, and the linear model's step response does run away.
TEST(Stability, ALoopPastItsGainMarginIsUnstableAndHasNoMargins) {
    struct Case {
        float factor;
        bool unstable;
    };
    for (const Case c : {Case{2.0f, false}, Case{4.0f, true}}) {
        SCOPED_TRACE(c.factor);
        DriveState s = TunedWith(testing::kC2);
        s.regs.Kpc *= c.factor;
        const LoopResponse r = Analysed(s, Loop::Speed);
        EXPECT_EQ(r.margins.unstable, c.unstable);
        EXPECT_EQ(r.margins.rightmostPole > 0, c.unstable);
        EXPECT_EQ(std::isnan(r.margins.phaseMarginDeg), c.unstable);
        EXPECT_EQ(std::isnan(r.margins.gainMarginDb), c.unstable);
        EXPECT_EQ(std::isnan(r.margins.bandwidth), c.unstable);
        EXPECT_EQ(std::isnan(r.margins.Mr), c.unstable);
        EXPECT_FALSE(std::isnan(r.margins.crossover));
        const LinearSystem closed = LinearLoop(s, Loop::Speed, LoopView::Closed);
        const std::vector<double> times{0.05, 0.1};
        const std::vector<StateVector> x = StepStates(closed, 1.0, times, 1e-5, 0, 1e30);
        double y = 0;
        for (int k = 0; k < closed.n; ++k) y += closed.C[k] * x[1][closed.component[k]];
        EXPECT_EQ(std::fabs(y) > 10, c.unstable) << y;
    }
}

// The poles of a system whose characteristic polynomial is known: (s + 1)(s + 2)(s^2 + 2s + 5)
// and, shifted, one with a root at +0.5.
TEST(Stability, PolesOfACompanionMatrix) {
    struct Case {
        std::vector<std::complex<double>> roots;
        bool unstable;
    };
    const Case cases[] = {{{{-1, 0}, {-2, 0}, {-1, 2}, {-1, -2}}, false},
                          {{{0.5, 0}, {-300, 0}, {-20, 150}, {-20, -150}, {-1e4, 0}}, true}};
    for (const Case& c : cases) {
        // The monic polynomial's coefficients from its roots.
        std::vector<std::complex<double>> poly{1};
        for (const auto& root : c.roots) {
            poly.push_back(0);
            for (std::size_t k = poly.size() - 1; k > 0; --k) poly[k] -= root * poly[k - 1];
        }
        LinearSystem sys;
        sys.n = int(c.roots.size());
        for (int i = 0; i + 1 < sys.n; ++i) sys.A[i * kStateSize + i + 1] = 1;
        for (int j = 0; j < sys.n; ++j)
            sys.A[(sys.n - 1) * kStateSize + j] = -poly[sys.n - j].real();
        sys.B0[sys.n - 1] = 1;
        sys.C[0] = 1;
        const LoopTransfer g = MinimalTransferOf(sys);
        ASSERT_EQ(g.n, sys.n);
        const std::vector<std::complex<double>> poles = Poles(g);
        ASSERT_EQ(poles.size(), c.roots.size());
        for (const auto& root : c.roots) {
            double nearest = 1e300;
            for (const auto& p : poles) nearest = std::min(nearest, std::abs(p - root));
            EXPECT_LT(nearest, 1e-9 * std::max(1.0, std::abs(root))) << root;
        }
        EXPECT_EQ(StabilityOf(g).unstable, c.unstable);
    }
}

// (s + 1)^2 / ((s + 2)(s + 3)(s + 4)) in companion form against its closed form, from far
// below its corners to frequencies where the solve run up from the last state overflows
// (|jw|^3 beyond the range) though the response, about 1/w, does not: there the elimination
// must take over.
TEST(ReducedResponse, MatchesTheRationalFormOverTheWholeRange) {
    LinearSystem sys;
    sys.n = 3;
    const double den[] = {24, 26, 9};  // s^3 + 9 s^2 + 26 s + 24
    for (int i = 0; i + 1 < sys.n; ++i) sys.A[i * kStateSize + i + 1] = 1;
    for (int j = 0; j < sys.n; ++j) sys.A[(sys.n - 1) * kStateSize + j] = -den[j];
    sys.B0[sys.n - 1] = 1;
    sys.C[0] = 1;
    sys.C[1] = 2;
    sys.C[2] = 1;
    const LoopTransfer g = MinimalTransferOf(sys);
    ASSERT_EQ(g.n, 3);
    ASSERT_TRUE(g.inputOnFirst);
    using C = std::complex<long double>;
    for (double w : {1e-4, 0.3, 2.5, 1e3, 1e60, 1e103, 1e140}) {
        const C s(0, w);
        const C exact = (s + 1.0L) * (s + 1.0L) / ((s + 2.0L) * (s + 3.0L) * (s + 4.0L));
        const std::complex<double> r = Response(g, w);
        const long double error = std::abs(C(r.real(), r.imag()) - exact) / std::abs(exact);
        EXPECT_LT(error, 1e-13L) << w;
    }
}

// ---- The reduced loop against the straightforward elimination ----

::testing::AssertionResult Agree(double reduced, double direct, double relative) {
    if ((std::isnan(reduced) && std::isnan(direct)) || reduced == direct)
        return ::testing::AssertionSuccess();
    if (std::fabs(reduced - direct) <= relative * std::fabs(direct))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << FormatC("%.17g against %.17g", reduced, direct);
}

struct StudyCase {
    const char* name;
    testing::CurrentSpeedCase regulators;
    bool position, elastic;
};

class ReducedAgainstElimination : public ::testing::TestWithParam<StudyCase> {};

std::complex<long double> ToExtended(std::complex<double> z) {
    return {z.real(), z.imag()};
}

// The response by the straightforward elimination in extended precision: the referee of both.
std::complex<long double> InExtendedPrecision(const LinearSystem& sys, double w) {
    using C = std::complex<long double>;
    const int n = sys.n;
    std::vector<C> M(n * n), b(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) M[i * n + j] = -(long double)sys.a(i, j);
        M[i * n + i] += C(0, w);
        b[i] = C(sys.B0[i], (long double)w * sys.B1[i]);
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(M[r * n + col]) > std::abs(M[pivot * n + col])) pivot = r;
        for (int j = 0; j < n; ++j) std::swap(M[col * n + j], M[pivot * n + j]);
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < n; ++r) {
            const C f = M[r * n + col] / M[col * n + col];
            for (int j = col; j < n; ++j) M[r * n + j] -= f * M[col * n + j];
            b[r] -= f * b[col];
        }
    }
    C y = 0;
    for (int r = n - 1; r >= 0; --r) {
        for (int j = r + 1; j < n; ++j) b[r] -= M[r * n + j] * b[j];
        b[r] /= M[r * n + r];
        y += (long double)sys.C[r] * b[r];
    }
    return (long double)sys.outputSign * y;
}

// Each point of the grid is as near the extended-precision response as the straightforward
// elimination's (within a factor 10), or within 1e-9 of it: at the grid's ends, where a mode at
// s = 0 or lags far below make (jw I - A) ill-conditioned, both carry rounding of their own.
// Every figure agrees with the elimination's to 1e-9 relative; the peak's frequency, where |T|
// is flat to second order, as below.
DriveState StudyOf(const StudyCase& c) {
    DriveState s = c.position
                       ? testing::rules::Configured(c.regulators, /*positionLoop=*/true, c.elastic)
                       : TunedWith(c.regulators);
    if (c.position) {
        testing::rules::TuneCurrentAndSpeed(s);
        EXPECT_NO_FATAL_FAILURE(testing::rules::DesignByQualityFactor(s, 20.0f));
    } else if (c.elastic) {
        s.config.ElasticLoadOn = 1;
    }
    return s;
}

TEST_P(ReducedAgainstElimination, ResponsesAndFiguresAgree) {
    const StudyCase& c = GetParam();
    const DriveState s = StudyOf(c);
    ASSERT_FALSE(HasFailure());
    const std::vector<double> grid = FrequencyGrid(s, kGridPoints);
    for (const LoopResponse& r : AnalyseLoops(s, grid)) {
        if (!r.linear) continue;
        SCOPED_TRACE(LoopName(r.loop));
        const LinearSystem open = LinearLoop(s, r.loop, LoopView::Open);
        const LinearSystem closed = LinearLoop(s, r.loop, LoopView::Closed);
        for (const LinearSystem* sys : {&open, &closed}) {
            const LoopEvaluator g(*sys);
            for (double w : grid) {
                const std::complex<long double> exact = InExtendedPrecision(*sys, w);
                const long double directError = std::abs(ToExtended(Response(*sys, w)) - exact);
                const long double reducedError = std::abs(ToExtended(g(w)) - exact);
                ASSERT_LE(reducedError, 10 * directError + 1e-9L * std::abs(exact))
                    << w << (sys == &open ? " open" : " closed");
            }
        }
        const LoopMargins& m = r.margins;
        const LoopMargins e = testing::MarginsByElimination(open, closed, grid, m.staticGain);
        EXPECT_TRUE(Agree(m.crossover, e.crossover, 1e-9));
        EXPECT_TRUE(Agree(m.phaseMarginDeg, e.phaseMarginDeg, 1e-9));
        EXPECT_TRUE(Agree(m.phaseCrossover, e.phaseCrossover, 1e-9));
        EXPECT_TRUE(Agree(m.gainMarginDb, e.gainMarginDb, 1e-9));
        EXPECT_TRUE(Agree(m.bandwidth, e.bandwidth, 1e-9));
        EXPECT_TRUE(Agree(m.Mr, e.Mr, 1e-9));
        // The golden section compares values of |T| that its flat top makes equal to rounding,
        // and finds the peak's frequency only to about sqrt(eps / curvature) (7e-5 relative
        // where Mr is 1.00003); the slope's root finds it to rounding: its peak is no lower.
        if (!std::isnan(e.MrFrequency)) {
            ASSERT_FALSE(std::isnan(m.MrFrequency));
            EXPECT_GE(std::abs(Response(closed, m.MrFrequency)),
                      std::abs(Response(closed, e.MrFrequency)) * (1 - 1e-15));
            EXPECT_TRUE(Agree(m.MrFrequency, e.MrFrequency, 1e-4));
        }
    }
}

// The elimination the evaluator falls back on works over the model's nonzero couplings only:
// at every frequency of every loop's open and closed view it is as near the extended-precision
// response as the dense solve (the library's complex arithmetic), within the factor and the
// floor the reduced form is held to; a coupling left out would miss by the coupling's weight.
TEST_P(ReducedAgainstElimination, SparseEliminationIsAsNearAsTheDenseSolve) {
    const DriveState s = StudyOf(GetParam());
    ASSERT_FALSE(HasFailure());
    const std::vector<double> grid = FrequencyGrid(s, kGridPoints);
    for (Loop loop : kLoops) {
        if (!LoopIsLinear(s.config, loop)) continue;
        for (LoopView view : {LoopView::Open, LoopView::Closed}) {
            const LinearSystem sys = LinearLoop(s, loop, view);
            for (double w : grid) {
                const std::complex<long double> exact = InExtendedPrecision(sys, w);
                const long double sparse =
                                      std::abs(ToExtended(EliminationResponse(sys, w)) - exact),
                                  dense = std::abs(ToExtended(Response(sys, w)) - exact);
                ASSERT_LE(sparse, 10 * dense + 1e-9L * std::abs(exact))
                    << LoopName(loop) << (view == LoopView::Open ? " open" : " closed") << " at "
                    << w;
            }
        }
    }
}

const StudyCase kStudies[] = {StudyCase{"A1", testing::kA1, false, false},
                              StudyCase{"A2", testing::kA2, false, false},
                              StudyCase{"B1", testing::kB1, false, false},
                              StudyCase{"B2", testing::kB2, false, false},
                              StudyCase{"B3", testing::kB3, false, false},
                              StudyCase{"C1", testing::kC1, false, false},
                              StudyCase{"C2", testing::kC2, false, false},
                              StudyCase{"C3", testing::kC3, false, false},
                              StudyCase{"D1", testing::kD1, false, false},
                              StudyCase{"D2", testing::kD2, false, false},
                              StudyCase{"C2Elastic", testing::kC2, false, true},
                              StudyCase{"C2Position", testing::kC2, true, false},
                              StudyCase{"C2PositionElastic", testing::kC2, true, true},
                              StudyCase{"D2Position", testing::kD2, true, false},
                              StudyCase{"B1PositionElastic", testing::kB1, true, true}};
INSTANTIATE_TEST_SUITE_P(Studies, ReducedAgainstElimination, ::testing::ValuesIn(kStudies),
                         [](const auto& info) { return info.param.name; });

// A sweep's analysis, which keeps no responses and computes no closed-loop phase, gives every
// loop's design and figures to the bit: the same brackets on the grid, the same roots.
class FiguresOnly : public ::testing::TestWithParam<StudyCase> {};

bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_P(FiguresOnly, SameFiguresAsTheWholeAnalysis) {
    const DriveState s = StudyOf(GetParam());
    ASSERT_FALSE(HasFailure());
    const std::vector<double> grid = FrequencyGrid(s, kGridPoints);
    const std::vector<LoopResponse> whole = AnalyseLoops(s, grid);
    const std::vector<LoopResponse> figures = AnalyseLoopFigures(s, grid);
    ASSERT_EQ(figures.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const LoopResponse &f = figures[i], &w = whole[i];
        SCOPED_TRACE(LoopName(w.loop));
        EXPECT_EQ(f.loop, w.loop);
        EXPECT_EQ(f.linear, w.linear);
        EXPECT_TRUE(f.open.empty() && f.closed.empty());
        EXPECT_EQ(w.open.empty(), !w.linear);
        EXPECT_EQ(f.design.criterion, w.design.criterion);
        const LoopMargins &a = f.margins, &b = w.margins;
        const std::pair<double, double> pairs[] = {
            {a.crossover, b.crossover},           {a.phaseMarginDeg, b.phaseMarginDeg},
            {a.phaseCrossover, b.phaseCrossover}, {a.gainMarginDb, b.gainMarginDb},
            {a.bandwidth, b.bandwidth},           {a.Mr, b.Mr},
            {a.MrFrequency, b.MrFrequency},       {a.staticGain, b.staticGain},
            {a.rightmostPole, b.rightmostPole}};
        for (std::size_t k = 0; k < std::size(pairs); ++k)
            EXPECT_TRUE(Same(pairs[k].first, pairs[k].second))
                << k << ": " << FormatC("%a against %a", pairs[k].first, pairs[k].second);
        EXPECT_EQ(a.unstable, b.unstable);
    }
}
// The evaluator's several-at-a-time solve gives each frequency the one-at-a-time value to the
// bit, and falls back on the elimination at the same frequencies: over each loop's grid (a
// count that leaves a remainder of lanes) and over the decades beyond its ends, where the
// reduced form's range check and its trust both give way.
TEST_P(FiguresOnly, ResponsesSeveralAtATimeAreTheOneAtATimeValues) {
    const DriveState s = StudyOf(GetParam());
    ASSERT_FALSE(HasFailure());
    std::vector<double> grid = FrequencyGrid(s, kGridPoints + 3);
    for (int k = -60; k <= 60; ++k) grid.push_back(std::pow(10.0, k / 4.0));
    long fallbacks = 0;
    for (Loop loop : kLoops) {
        if (!LoopIsLinear(s.config, loop)) continue;
        for (LoopView view : {LoopView::Open, LoopView::Closed}) {
            const LinearSystem sys = LinearLoop(s, loop, view);
            const LoopEvaluator one(sys), several(sys);
            std::vector<std::complex<double>> batch(grid.size());
            several(grid.data(), batch.data(), grid.size());
            for (std::size_t i = 0; i < grid.size(); ++i) {
                const std::complex<double> single = one(grid[i]);
                ASSERT_TRUE(Same(batch[i].real(), single.real()) &&
                            Same(batch[i].imag(), single.imag()))
                    << LoopName(loop) << " at " << grid[i];
            }
            EXPECT_EQ(several.fallbacks(), one.fallbacks()) << LoopName(loop);
            fallbacks += one.fallbacks();
        }
    }
    RecordProperty("fallbacks", int(fallbacks));
}

INSTANTIATE_TEST_SUITE_P(Studies, FiguresOnly, ::testing::ValuesIn(kStudies),
                         [](const auto& info) { return info.param.name; });

// Where the evaluator hands out a value known to a few digits only, its estimate holds: the
// value stands within that share of its size from the trusted one, and everywhere else it is
// the trusted value to the bit. Far down an integrating speed loop's grid such values are the
// rule, so the suite's studies must meet some.
TEST(RoughResponses, StandWithinTheirEstimateOfTheTrustedValues) {
    constexpr double kShare = 1e-6;
    long rough = 0;
    for (const StudyCase& study : kStudies) {
        SCOPED_TRACE(study.name);
        const DriveState s = StudyOf(study);
        ASSERT_FALSE(HasFailure());
        const std::vector<double> grid = FrequencyGrid(s, kGridPoints + 3);
        for (Loop loop : kLoops) {
            if (!LoopIsLinear(s.config, loop)) continue;
            for (LoopView view : {LoopView::Open, LoopView::Closed}) {
                const LinearSystem sys = LinearLoop(s, loop, view);
                const LoopEvaluator trusted(sys), evaluator(sys);
                std::vector<std::complex<double>> values(grid.size());
                std::vector<double> relError(grid.size());
                evaluator.approximate(grid.data(), values.data(), relError.data(), grid.size(),
                                      kShare);
                for (std::size_t i = 0; i < grid.size(); ++i) {
                    const std::complex<double> exact = trusted(grid[i]);
                    if (relError[i] == 0) {
                        ASSERT_TRUE(Same(values[i].real(), exact.real()) &&
                                    Same(values[i].imag(), exact.imag()))
                            << LoopName(loop) << " at " << grid[i];
                        continue;
                    }
                    ++rough;
                    ASSERT_LE(relError[i], kShare) << LoopName(loop) << " at " << grid[i];
                    ASSERT_GT(relError[i], kTrustedError) << LoopName(loop) << " at " << grid[i];
                    ASSERT_LE(std::abs(values[i] - exact), relError[i] * std::abs(values[i]))
                        << LoopName(loop) << " at " << grid[i];
                }
            }
        }
    }
    EXPECT_GT(rough, 0);
    RecordProperty("rough", int(rough));
}

// The quick phase stays within its bound of the library's all round the circle, on the axes
// and the diagonals (where its octants meet), at the sizes a response takes from far below to
// far above 1; an edge of its domain gives NaN, for the caller to take std::arg.
TEST(QuickArg, WithinItsBoundOfTheLibrarysArg) {
    constexpr double kPi = 3.141592653589793;
    const double sizes[] = {1e-300, 1e-20, 1e-3, 1.0, 7.5e5, 1e40, 1e300};
    std::vector<double> angles;
    for (int k = -2000; k <= 2000; ++k) angles.push_back(kPi * k / 2000.0);
    for (int k = -8; k <= 8; ++k)
        for (double off : {-1e-13, 0.0, 1e-13}) angles.push_back(kPi * k / 8 + off);
    for (double size : sizes) {
        for (double angle : angles) {
            const std::complex<double> z = std::polar(size, angle);
            EXPECT_NEAR(QuickArg(z), std::arg(z), kQuickArgError) << z;
        }
        for (const std::complex<double> z :
             {std::complex<double>(-size, 0.0), std::complex<double>(-size, -0.0),
              std::complex<double>(0.0, size), std::complex<double>(0.0, -size)})
            EXPECT_NEAR(QuickArg(z), std::arg(z), kQuickArgError) << z;
    }
    const double kInf = std::numeric_limits<double>::infinity();
    for (const std::complex<double> z :
         {std::complex<double>(0, 0), std::complex<double>(kInf, 1), std::complex<double>(1, NAN)})
        EXPECT_TRUE(std::isnan(QuickArg(z))) << z;
}

// The phase's rounding is std::round's to the bit: halves away from 0, the sign of a zero
// result, and what is already whole or not finite.
TEST(RoundHalfAway, IsTheLibrarysRound) {
    const double kInf = std::numeric_limits<double>::infinity();
    const double cases[] = {0.0,
                            -0.0,
                            0.3,
                            -0.3,
                            0.5,
                            -0.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            2.4999999999999996,
                            -7.0,
                            1e15 + 0.5,
                            -(1e15 + 0.5),
                            0x1p52,
                            -0x1p52 - 2,
                            0x1p52 + 1,
                            1e300,
                            kInf,
                            -kInf,
                            NAN};
    for (double x : cases) {
        const double a = RoundHalfAway(x), b = std::round(x);
        EXPECT_TRUE(Same(a, b)) << FormatC("%a: %a against %a", x, a, b);
    }
}

}  // namespace
}  // namespace keldan
