#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/DigitalController.h"
#include "core/IntegrationRun.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

using testing::rules::Configured;
using testing::rules::DesignByQualityFactor;
using testing::rules::TuneCurrentAndSpeed;

// Records the state every step starts from (after the controller has written its outputs), so
// a test can read the drive at the samples and between them.
struct StepRecorder {
    std::vector<StateVector> bases;
    void operator()(const StepView& view) { bases.push_back(view.base); }
};

struct SampledRun {
    StepPlan plan;
    ResultTable rows{};
    std::vector<StateVector> bases;
    bool completed = false;
};

SampledRun RunSampled(const DriveState& s, IntegrationMethod method) {
    SampledRun r;
    EXPECT_EQ(PlanSteps(s, method, r.plan), PlanRefusal::None);
    StepRecorder recorder;
    r.completed = IntegrateRowsObserved(s, method, r.plan, r.rows, nullptr, recorder).completed;
    r.bases = std::move(recorder.bases);
    return r;
}

// The drive at the samples t_k = k*Ts.
std::vector<StateVector> AtSamples(const SampledRun& r) {
    std::vector<StateVector> samples;
    for (size_t n = 0; n < r.bases.size(); n += size_t(r.plan.samplingSteps))
        samples.push_back(r.bases[n]);
    return samples;
}

// The speed loop alone, PI, driving the converter directly (no current loop).
DriveState SpeedLoopOnConverter(float Ts, DiscretisationRule rule, bool delay) {
    DriveState s = Configured(testing::kA2);
    TuneCurrentAndSpeed(s);
    s.integration.IntParam = 30.0f;  // steps short enough that either scheme is near exact
    s.realism.Ts = Ts;
    s.realism.rule = rule;
    s.realism.computationDelay = delay;
    return s;
}

struct LawCase {
    const char* name;
    DiscretisationRule rule;
    bool delay;
    IntegrationMethod method;
};

constexpr LawCase kLawCases[] = {
    {"Tustin", DiscretisationRule::Tustin, false, IntegrationMethod::RungeKutta4},
    {"forward", DiscretisationRule::Forward, false, IntegrationMethod::RungeKutta4},
    {"Tustin delayed", DiscretisationRule::Tustin, true, IntegrationMethod::Trapezoid},
    {"forward delayed", DiscretisationRule::Forward, true, IntegrationMethod::Trapezoid},
};

// The held converter input makes the converter's output a zero-order-hold step at every
// sample, Ua_{k+1} = a*Ua_k + Ky*(1 - a)*Uy_k with a = exp(-Ts/Ty), whatever the motor does;
// and the input itself is the sampled PI law of the speed read at the samples.
TEST(DigitalController, ConverterStepsAndRegulatorLawAtTheSamples) {
    constexpr float kTs = 4e-4f;
    constexpr double kRegulatorTolerance = 1e-6;  // of the input and its jump: float stores
    constexpr double kHoldTolerance = 1e-4;       // of the largest Ua: the scheme's own error
    for (const LawCase& c : kLawCases) {
        SCOPED_TRACE(c.name);
        const DriveState s = SpeedLoopOnConverter(kTs, c.rule, c.delay);
        const SampledRun r = RunSampled(s, c.method);
        ASSERT_TRUE(r.completed);
        ASSERT_GT(r.plan.samplingSteps, 1);
        const std::vector<StateVector> at = AtSamples(r);
        ASSERT_GT(at.size(), 100u);

        // Held between samples: every step of a period starts from its sample's input.
        for (size_t n = 0; n < r.bases.size(); ++n)
            ASSERT_EQ(r.bases[n][sv::Uy], at[n / size_t(r.plan.samplingSteps)][sv::Uy]) << n;

        const DriveParams& p = s.params;
        const double a = std::exp(-double(kTs) / p.Ty);
        double largestUa = 0;
        for (const StateVector& x : at) {
            largestUa = std::max(largestUa, double(std::fabs(x[sv::Ua])));
        }
        for (size_t k = 0; k + 1 < at.size(); ++k) {
            const double held = a * at[k][sv::Ua] + p.Ky * (1 - a) * at[k][sv::Uy];
            ASSERT_NEAR(at[k + 1][sv::Ua], held, kHoldTolerance * largestUa) << k;
        }

        // u_k = Kpc*e_k + I_k, e_k = Upc*Kc - Kc*w_k, I from the rule; the input is u_k, or
        // u_{k-1} with the delay (0 before the first computation).
        const double K = s.regs.Kpc, invT = s.regs.InvTc;
        double I = 0, lastError = 0;
        std::vector<double> u;
        for (size_t k = 0; k < at.size(); ++k) {
            const double e = double(p.UpcKc) - double(p.Kc) * at[k][sv::w];
            if (k > 0)
                I += c.rule == DiscretisationRule::Forward ? kTs * K * invT * lastError
                                                           : kTs / 2 * K * invT * (lastError + e);
            lastError = e;
            u.push_back(K * e + I);
        }
        for (size_t k = 0; k < at.size(); ++k) {
            const double expected = c.delay ? (k == 0 ? 0.0 : u[k - 1]) : u[k];
            ASSERT_NEAR(at[k][sv::Uy], expected,
                        kRegulatorTolerance * (std::fabs(expected) + K * p.UpcKc))
                << k;
        }
    }
}

// The computation delay holds the whole first period at the drive's rest: the converter's
// input first changes at t_1 instead of t_0, to the same proportional jump.
TEST(DigitalController, DelayShiftsTheFirstChangeOfTheInputByOnePeriod) {
    for (const DiscretisationRule rule :
         {DiscretisationRule::Tustin, DiscretisationRule::Forward}) {
        const SampledRun prompt =
            RunSampled(SpeedLoopOnConverter(1e-3f, rule, false), IntegrationMethod::RungeKutta4);
        const SampledRun delayed =
            RunSampled(SpeedLoopOnConverter(1e-3f, rule, true), IntegrationMethod::RungeKutta4);
        const auto firstChange = [](const SampledRun& r) {
            for (size_t n = 0; n < r.bases.size(); ++n)
                if (r.bases[n][sv::Uy] != 0) return long(n);
            return -1L;
        };
        const long m = prompt.plan.samplingSteps;
        ASSERT_EQ(delayed.plan.samplingSteps, m);
        EXPECT_EQ(firstChange(prompt), 0);
        EXPECT_EQ(firstChange(delayed), m);
        EXPECT_EQ(delayed.bases[size_t(m)][sv::Uy], prompt.bases[0][sv::Uy]);
        // The motor waits a period for its voltage.
        EXPECT_EQ(delayed.bases[size_t(m)][sv::Ua], 0.0f);
        EXPECT_GT(prompt.bases[size_t(m)][sv::Ua], 0.0f);
    }
}

// The largest difference of the speed and current rows of two runs, over the largest value.
double RowsApart(const ResultTable& a, const ResultTable& b) {
    double apart = 0, scale = 0;
    for (int i = 0; i < kResultRows; ++i) {
        for (int col : {0, 1}) {  // w, Ia
            apart = std::max(apart, std::fabs(double(a[i].column(col)) - b[i].column(col)));
            scale = std::max(scale, std::fabs(double(b[i].column(col))));
        }
    }
    return apart / scale;
}

// As the period shrinks the sampled run tends to the continuous one, row by row: a quarter of
// the period leaves at most half the distance. A relay current loop stays continuous inside.
// The continuous run steps finely, so that its torque comes on within the sampled runs'
// shortest step.
TEST(DigitalController, ShortPeriodsTendToTheContinuousRows) {
    struct Case {
        const char* name;
        testing::CurrentSpeedCase loops;
        bool position;
    };
    const Case cases[] = {
        {"start-up, PI current and speed", testing::kC2, false},
        {"relay current loop", testing::kD2, false},
        {"position loop", testing::kC2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveState s = Configured(c.loops, c.position);
        TuneCurrentAndSpeed(s);
        if (c.position) DesignByQualityFactor(s);
        for (const IntegrationMethod method :
             {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
            DriveState fine = s;
            fine.integration.IntParam = 40.0f * s.integration.IntParam;
            const SampledRun continuous = RunSampled(fine, method);
            ASSERT_TRUE(continuous.completed);
            std::vector<double> apart;
            for (const float Ts : {4e-5f, 2e-5f, 1e-5f}) {
                DriveState sampled = s;
                sampled.realism.Ts = Ts;
                const SampledRun r = RunSampled(sampled, method);
                ASSERT_TRUE(r.completed);
                apart.push_back(RowsApart(r.rows, continuous.rows));
            }
            EXPECT_LT(apart[1], apart[0]);
            EXPECT_LT(apart[2], 0.5 * apart[0]);
            EXPECT_LT(apart[2], 0.01);
        }
    }
}

// While a limiter clamps the speed regulator's output, or the converter it drives stands at Ud,
// the regulator's integral I = u - P stays where it was; between such samples it moves.
TEST(DigitalController, ClampedRegulatorsHoldTheirIntegral) {
    struct Case {
        const char* name;
        testing::CurrentSpeedCase loops;
        float Ud;
        int output;  // the speed regulator's output before its limiter: UrtUnlim, or Uy
    };
    const Case cases[] = {
        {"current limit", testing::kC2, 0, sv::UrtUnlim},
        {"converter limit, no current loop", testing::kA2, 60.0f, sv::Uy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveState s = Configured(c.loops);
        TuneCurrentAndSpeed(s);
        s.config.CurLimitOn = c.Ud == 0;
        s.params.Upt = 20.0f;
        UpdateDerivedQuantities(s.params);
        s.realism.Ud = c.Ud;
        s.realism.Ts = 2e-4f;
        const SampledRun r = RunSampled(s, IntegrationMethod::RungeKutta4);
        ASSERT_TRUE(r.completed);
        const std::vector<StateVector> at = AtSamples(r);
        const DriveParams& p = s.params;
        const double K = s.regs.Kpc;
        const auto integral = [&](const StateVector& x) {
            return double(x[c.output]) - K * (double(p.UpcKc) - double(p.Kc) * x[sv::w]);
        };
        const auto clamped = [&](const StateVector& x) {
            if (c.Ud == 0) return std::fabs(x[sv::Urt]) == p.UptKt;
            // At the limit, and the held input driving the converter further out.
            const double Ua = x[sv::Ua], drive = double(p.Ky) * x[sv::Uy] - Ua;
            return std::fabs(Ua) >= c.Ud * (1 - 1e-6) && (Ua > 0 ? drive > 0 : drive < 0);
        };
        int held = 0, moved = 0;
        for (size_t k = 1; k < at.size(); ++k) {
            const double step = integral(at[k]) - integral(at[k - 1]);
            // The output and its proportional part are stored as floats.
            const double scale = std::fabs(double(at[k][c.output])) +
                                 std::fabs(double(at[k - 1][c.output])) + K * double(p.UpcKc);
            if (clamped(at[k]) && clamped(at[k - 1])) {
                ++held;
                EXPECT_NEAR(step, 0.0, 1e-6 * scale) << k;
            } else if (std::fabs(step) > 1e-4 * scale) {
                ++moved;
            }
        }
        EXPECT_GT(held, 10);
        EXPECT_GT(moved, 10);
    }
}

// The step is shortened so that a whole number of steps fills the period, and a period the run
// cannot sample is refused before it starts.
TEST(DigitalController, StepDividesThePeriodAndBadPeriodsAreRefused) {
    DriveState s = Configured(testing::kC2);
    TuneCurrentAndSpeed(s);
    StepPlan continuous;
    ASSERT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, continuous), PlanRefusal::None);
    EXPECT_EQ(continuous.samplingSteps, 0);
    for (const float Ts : {1e-6f, 5e-5f, 1.3e-4f, 1e-3f, 2.5e-3f, 0.05f}) {
        SCOPED_TRACE(Ts);
        s.realism.Ts = Ts;
        StepPlan plan;
        ASSERT_EQ(PlanSteps(s, IntegrationMethod::RungeKutta4, plan), PlanRefusal::None);
        EXPECT_EQ(plan.samplingSteps, long(std::ceil(double(Ts) / continuous.h)));
        EXPECT_LE(plan.h, continuous.h);
        EXPECT_NEAR(double(plan.h) * plan.samplingSteps, Ts, 1e-6 * Ts);
        EXPECT_EQ(plan.halfStep, float(double(plan.h) / 2));
    }

    struct Refused {
        float Ts, N;
        PlanRefusal why;
    };
    const Refused refused[] = {
        {5e-7f, 0, PlanRefusal::SamplingTooShort},    {NAN, 0, PlanRefusal::SamplingTooShort},
        {INFINITY, 0, PlanRefusal::SamplingTooShort}, {0.0501f, 0, PlanRefusal::SamplingBeyondSpan},
        {0, 1000, PlanRefusal::EncoderNotSampled},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.Ts);
        s.realism.Ts = r.Ts;
        s.realism.N = r.N;
        StepPlan plan;
        EXPECT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, plan), r.why);
    }
}

// The encoder reads the angle to the nearest line: never more than half a line off, always on
// a line, and its speed is the difference of two readings over the period.
TEST(Encoder, QuantisedAngleWithinHalfALine) {
    constexpr float kTs = 1e-3f;
    for (const float N : {1.0f, 4.0f, 1000.0f, 4096.0f, 100000.0f}) {
        SCOPED_TRACE(N);
        RealismOptions r;
        r.Ts = kTs;
        r.N = N;
        Encoder encoder(r);
        const double q = 2 * std::numbers::pi / N;
        double last = 0, worst = 0;
        for (int i = 0; i < 20000; ++i) {
            const double phi = -7.0 + 0.0007137 * i;  // both signs, many line fractions
            const double read = encoder.readAngle(phi);
            worst = std::max(worst, std::fabs(read - phi));
            ASSERT_NEAR(read / q, std::round(read / q), 1e-6) << phi;
            ASSERT_EQ(encoder.speed(), i == 0 ? 0.0 : (read - last) / kTs);
            last = read;
        }
        EXPECT_LE(worst, q / 2 * (1 + 1e-9));
        EXPECT_GT(worst, 0.45 * q);  // the sweep does reach the middle between lines
    }
}

// The measurement noise is normal with the RMS asked for and no bias.
TEST(Encoder, NoiseHasTheAskedRms) {
    for (const float sigma : {1e-4f, 0.01f, 1.0f}) {
        SCOPED_TRACE(sigma);
        RealismOptions r;
        r.Ts = 1e-3f;
        r.noise = sigma;
        r.seed = 7;
        Encoder encoder(r);
        constexpr int kSamples = 200000;
        double sum = 0, squares = 0, beyondTwo = 0;
        for (int i = 0; i < kSamples; ++i) {
            const double n = encoder.readAngle(1.5) - 1.5;
            sum += n;
            squares += n * n;
            if (std::fabs(n) > 2 * sigma) ++beyondTwo;
        }
        const double rms = std::sqrt(squares / kSamples);
        EXPECT_NEAR(rms / sigma, 1.0, 0.01);
        EXPECT_NEAR(sum / kSamples / sigma, 0.0, 0.01);
        // 4.55 % of a normal variable lies beyond two deviations.
        EXPECT_NEAR(beyondTwo / kSamples, 0.0455, 0.003);
    }
}

DriveState PositionDriveWithEncoder(float N, float noise, std::uint32_t seed) {
    DriveState s = Configured(testing::kC2, true);
    TuneCurrentAndSpeed(s);
    DesignByQualityFactor(s);
    s.realism.Ts = 2e-4f;
    s.realism.N = N;
    s.realism.noise = noise;
    s.realism.seed = seed;
    return s;
}

bool SameRows(const ResultTable& a, const ResultTable& b) {
    for (int i = 0; i < kResultRows; ++i)
        for (int c = 0; c < kResultColumns; ++c)
            if (std::bit_cast<std::uint32_t>(a[i].column(c)) !=
                std::bit_cast<std::uint32_t>(b[i].column(c)))
                return false;
    return true;
}

// The same seed gives the same rows; another seed, or the exact angle, other rows. A speed
// loop alone reads its encoder too.
TEST(Encoder, SameSeedSameRows) {
    const auto rows = [](const DriveState& s) {
        return RunSampled(s, IntegrationMethod::Trapezoid).rows;
    };
    const ResultTable first = rows(PositionDriveWithEncoder(2048, 1e-3f, 11));
    EXPECT_TRUE(SameRows(first, rows(PositionDriveWithEncoder(2048, 1e-3f, 11))));
    EXPECT_FALSE(SameRows(first, rows(PositionDriveWithEncoder(2048, 1e-3f, 12))));
    EXPECT_FALSE(SameRows(first, rows(PositionDriveWithEncoder(2048, 0, 11))));
    const ResultTable exact = rows(PositionDriveWithEncoder(0, 0, 11));
    EXPECT_FALSE(SameRows(rows(PositionDriveWithEncoder(2048, 0, 11)), exact));

    DriveState speedLoop = Configured(testing::kC2);
    TuneCurrentAndSpeed(speedLoop);
    speedLoop.realism.Ts = 2e-4f;
    const ResultTable unencoded = rows(speedLoop);
    speedLoop.realism.N = 100000;
    const SampledRun encoded = RunSampled(speedLoop, IntegrationMethod::Trapezoid);
    ASSERT_TRUE(encoded.completed);
    EXPECT_FALSE(SameRows(encoded.rows, unencoded));
    // The speed read is a whole number of lines per period (0.31 rad/s here), yet on average
    // the integral holds the asked speed.
    EXPECT_NEAR(encoded.rows[kResultRows - 1].w, unencoded[kResultRows - 1].w,
                0.05 * std::fabs(unencoded[kResultRows - 1].w));
}

}  // namespace
}  // namespace keldan
