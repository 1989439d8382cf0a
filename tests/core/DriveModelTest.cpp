#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/DriveModel.h"
#include "core/ModelShape.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// Regulator settings near those the tuning gives for the start-up drive data (PI current
// regulator, PI speed regulator at the symmetric optimum).
constexpr float kKpt = 7.481164f;
constexpr float kTt = 0.0173f;
constexpr float kKpc = 80.53639f;
constexpr float kTc = 0.0032f;
// Relative agreement of a float rate with the same physical formula evaluated in double.
constexpr double kRateTolerance = 2e-6;

DriveState Configured(std::int16_t curLoop, std::int16_t curKind) {
    DriveState s = MakeStartupState();
    s.config.CurLoopOn = curLoop;
    s.config.CurRegKind = curKind;
    s.regs.Kpt = kKpt;
    s.regs.Tt = kTt;
    s.regs.InvTt = 1.0f / kTt;
    s.regs.Kpc = kKpc;
    s.regs.Tc = kTc;
    s.regs.InvTc = 1.0f / kTc;
    return s;
}

void ExpectRelNear(double actual, double expected, double rel, const char* what) {
    EXPECT_NEAR(actual, expected, rel * std::fabs(expected) + 1e-12) << what;
}

DriveModel Built(const DriveState& s) {
    const RuleResult<DriveModel> built = InitModel(s);
    if (const Refusal* why = std::get_if<Refusal>(&built)) {
        ADD_FAILURE() << "refused: " << why->value;
        return DriveModel{};
    }
    return std::get<DriveModel>(built);
}

// One evaluation of the run's equations at X with the applied torque Mapp: the rates, and the
// state as the limiters leave it.
struct Evaluation {
    StateVector X, R;
};

Evaluation Evaluate(const DriveState& s, const DriveModel& m, const StateVector& X, float Mapp) {
    Evaluation e{X, {}};
    WithModelShape(s.config, [&](auto shape) {
        rates::EvaluateRates<decltype(shape), rates::RunArithmetic>(
            m.coeffs, rates::RunSignals{m.coeffs, Mapp}, e.X, e.R);
    });
    return e;
}

// ---- Initial state ---------------------------------------------------------------------------

struct InitCase {
    const char* name;
    void (*configure)(DriveState&);
    std::int16_t count;
    std::vector<std::pair<int, double>> nonZero;  // every other component starts at 0
};

// Kpc*UpcKc = 80.53639*0.48 and the products that follow from it, worked out by hand.
constexpr double kUrt0 = 38.6574669;
constexpr double kUy0 = 289.202850;  // Kpt*Urt

class InitialState : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitialState, IsTheProportionalResponseAtRest) {
    const InitCase& c = GetParam();
    DriveState s = Configured(1, kPI);
    c.configure(s);
    const DriveModel m = Built(s);
    EXPECT_EQ(m.StateCount, c.count);
    std::vector<double> expected(kStateSize, 0.0);
    for (const auto& [i, v] : c.nonZero) expected[i] = v;
    for (int i = 0; i < kStateSize; ++i)
        EXPECT_NEAR(m.ModelState[i], expected[i], 1e-6 * std::fabs(expected[i]))
            << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, InitialState,
    ::testing::Values(
        InitCase{"NoPositionLoopPICurrentRegulator",
                 [](DriveState&) {},
                 6,
                 {{sv::UrtUnlim, kUrt0}, {sv::Urt, kUrt0}, {sv::Uy, kUy0}}},
        InitCase{"NoPositionLoopPCurrentRegulator",
                 [](DriveState& s) {
                     s.config.CurRegKind = kP;
                     s.regs.Kpt = 5.0f;
                     s.regs.InvTt = 0;
                 },
                 6,
                 {{sv::UrtUnlim, kUrt0}, {sv::Urt, kUrt0}, {sv::Uy, 193.287338}}},
        InitCase{"PICurrentRegulatorWithCurrentLimiting",
                 [](DriveState& s) { s.config.CurLimitOn = 1; },
                 6,
                 {{sv::UrtUnlim, kUrt0}, {sv::Urt, 1.88}, {sv::Uy, 14.0645885}}},
        // No current loop: nothing limits Urt, whatever CurLimitOn and CurRegKind hold.
        InitCase{"NoCurrentLoopWithLimitingFlagAndRelayKind",
                 [](DriveState& s) {
                     s.config.CurLoopOn = 0;
                     s.config.CurLimitOn = 1;
                     s.config.CurRegKind = kRelay;
                 },
                 6,
                 {{sv::UrtUnlim, kUrt0}, {sv::Urt, kUrt0}, {sv::Uy, kUrt0}}},
        // The ideal relay loop: the current has already reached its reference Urt/Kt.
        InitCase{"RelayCurrentRegulator",
                 [](DriveState& s) { s.config.CurRegKind = kRelay; },
                 6,
                 {{sv::UrtUnlim, kUrt0},
                  {sv::Urt, kUrt0},
                  {sv::Uy, kUrt0},
                  {sv::Ua, kUrt0},
                  {sv::Ia, 205.624832}}},
        InitCase{"RelayCurrentRegulatorWithCurrentLimiting",
                 [](DriveState& s) {
                     s.config.CurRegKind = kRelay;
                     s.config.CurLimitOn = 1;
                 },
                 6,
                 {{sv::UrtUnlim, kUrt0},
                  {sv::Urt, 1.88},
                  {sv::Uy, 1.88},
                  {sv::Ua, 1.88},
                  {sv::Ia, 10.0}}},
        // Kpp*Upp = 1 V is above the speed limit UpcKc = 0.48 V.
        InitCase{"PositionLoopWithSpeedLimiting",
                 [](DriveState& s) {
                     s.config.PosLoopOn = 1;
                     s.config.SpeedLimitOn = 1;
                     s.regs.Kpp = 10.0f;
                 },
                 9,
                 {{sv::UrsUnlim, 1.0},
                  {sv::Urs, 0.48},
                  {sv::UrtUnlim, kUrt0},
                  {sv::Urt, kUrt0},
                  {sv::Uy, kUy0}}},
        InitCase{"PositionLoopWithSpeedLimitingNegativeReference",
                 [](DriveState& s) {
                     s.config.PosLoopOn = 1;
                     s.config.SpeedLimitOn = 1;
                     s.regs.Kpp = 10.0f;
                     s.params.Upp = -0.1f;
                 },
                 9,
                 {{sv::UrsUnlim, -1.0},
                  {sv::Urs, -0.48},
                  {sv::UrtUnlim, -kUrt0},
                  {sv::Urt, -kUrt0},
                  {sv::Uy, -kUy0}}},
        InitCase{"PositionLoopWithoutSpeedLimiting",
                 [](DriveState& s) {
                     s.config.PosLoopOn = 1;
                     s.regs.Kpp = 10.0f;
                 },
                 9,
                 {{sv::UrsUnlim, 1.0},
                  {sv::Urs, 1.0},
                  {sv::UrtUnlim, 80.5363922},
                  {sv::Urt, 80.5363922},
                  {sv::Uy, 602.505981}}},
        InitCase{"ElasticLoadWithoutPositionLoop",
                 [](DriveState& s) { s.config.ElasticLoadOn = 1; },
                 11,
                 {{sv::UrtUnlim, kUrt0}, {sv::Urt, kUrt0}, {sv::Uy, kUy0}}},
        InitCase{"ElasticLoadWithPositionLoop",
                 [](DriveState& s) {
                     s.config.ElasticLoadOn = 1;
                     s.config.PosLoopOn = 1;
                     s.regs.Kpp = 10.0f;
                 },
                 11,
                 {{sv::UrsUnlim, 1.0},
                  {sv::Urs, 1.0},
                  {sv::UrtUnlim, 80.5363922},
                  {sv::Urt, 80.5363922},
                  {sv::Uy, 602.505981}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Regulator ---------------------------------------------------------------------------------

struct BlockCase {
    const char* name;
    float output;  // the unlimited output the limiter inspects
    bool limitOn;
    bool saturated;
    float limitedValue;
};

// Weights and signals whose full sum is -3.5 and whose rate terms alone give -0.5.
constexpr RegulatorWeights kA{3.0f, 2.0f, -1.5f, -0.5f};
constexpr rates::RegulatorInputs<float> kInputs{1.0f, 0.25f, 4.0f, 2.0f};
constexpr float kLimit = 2.0f;
constexpr float kFullSum = -3.5f;
constexpr float kRateTermsOnly = -0.5f;

class RegulatorLimiter : public ::testing::TestWithParam<BlockCase> {};

using rates::Regulate;
using rates::RunArithmetic;

TEST_P(RegulatorLimiter, SaturatesAtOrBeyondTheLimitOnly) {
    const BlockCase& c = GetParam();
    const rates::RegulatorResult<float> r =
        c.limitOn ? Regulate<RunArithmetic, true>(kA, kInputs, c.output, kLimit)
                  : Regulate<RunArithmetic, false>(kA, kInputs, c.output, kLimit);
    EXPECT_EQ(r.saturated, c.saturated);
    if (c.saturated) {
        // The integral terms, on the reference and on the feedback, are dropped: the integral
        // is frozen.
        EXPECT_EQ(r.unlimitedRate, kRateTermsOnly);
        EXPECT_EQ(r.limitedRate, 0.0f);
        EXPECT_EQ(r.limitedValue, c.limitedValue);
    } else {
        EXPECT_EQ(r.unlimitedRate, kFullSum);
        EXPECT_EQ(r.limitedRate, kFullSum);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegulatorLimiter,
    ::testing::Values(BlockCase{"EqualToTheLimit", 2.0f, true, true, 2.0f},
                      BlockCase{"EqualToMinusTheLimit", -2.0f, true, true, -2.0f},
                      BlockCase{"BeyondTheLimitNegative", -7.0f, true, true, -2.0f},
                      BlockCase{"JustBelowTheLimit", std::nextafter(2.0f, 0.0f), true, false, 0},
                      BlockCase{"ZeroOutput", 0.0f, true, false, 0},
                      BlockCase{"UndefinedOutput", std::numeric_limits<float>::quiet_NaN(), true,
                                false, 0},
                      BlockCase{"LimitingOff", 100.0f, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A limit of 0: an output of 0 is saturated and pinned at +0, where L*output/m would be 0/0;
// any other output keeps the formula's bits, the sign of a zero included.
struct ZeroLimitCase {
    const char* name;
    float output;
};

class ZeroLimit : public ::testing::TestWithParam<ZeroLimitCase> {};

TEST_P(ZeroLimit, PinsAtZeroWithTheFormulasBitsWhereItIsDefined) {
    const float output = GetParam().output;
    const rates::RegulatorResult<float> r =
        Regulate<RunArithmetic, true>(kA, kInputs, output, 0.0f);
    ASSERT_TRUE(r.saturated);
    EXPECT_EQ(r.unlimitedRate, kRateTermsOnly);
    EXPECT_EQ(r.limitedRate, 0.0f);
    const float m = std::fabs(output);
    const std::uint32_t want =
        m > 0 ? std::bit_cast<std::uint32_t>(static_cast<float>(0.0 * output / m)) : 0u;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.limitedValue), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroLimit,
                         ::testing::Values(ZeroLimitCase{"ZeroOutput", 0.0f},
                                           ZeroLimitCase{"MinusZeroOutput", -0.0f},
                                           ZeroLimitCase{"PositiveOutput", 3.0f},
                                           ZeroLimitCase{"NegativeOutput", -3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Regulator, SumsTermByTermInSinglePrecision) {
    // 1 + 3e-8 rounds back to 1 in float at each term; the exact sum rounded once would not.
    const RegulatorWeights a{1.0f, 1.0f, 1.0f, 0.0f};
    const rates::RegulatorInputs<float> in{1.0f, 3e-8f, 3e-8f, 0.0f};
    ASSERT_NE(static_cast<float>(1.0 + double(3e-8f) + double(3e-8f)), 1.0f);
    EXPECT_EQ((Regulate<RunArithmetic, false>(a, in, 0.0f, kLimit).unlimitedRate), 1.0f);
    // The current regulator's sum is one expression, rounded once.
    EXPECT_EQ(rates::OneExpression<RunArithmetic>(a, in),
              static_cast<float>(1.0 + double(3e-8f) + double(3e-8f)));
}

TEST(Regulator, ProductsEnterTheSumUnrounded) {
    // (1 + 2^-23) * 2^-24 * (1 - 2^-24) lies a hair above 2^-24. Rounded to float first it
    // would be 2^-24 exactly, and 1 + 2^-24 ties down to 1; unrounded it tips the sum up.
    const RegulatorWeights a{1.0f, 0x1.000002p0f, 0.0f, 0.0f};
    const rates::RegulatorInputs<float> in{1.0f, 0x1.fffffep-25f, 0.0f, 0.0f};
    ASSERT_EQ(1.0f + a.referenceRate * in.referenceRate, 1.0f);
    EXPECT_EQ((Regulate<RunArithmetic, false>(a, in, 0.0f, kLimit).unlimitedRate), 0x1.000002p0f);
}

// ---- Rates
// ---------------------------------------------------------------------------------------

// A state away from rest so that every term of the equations counts.
StateVector Perturbed(const DriveModel& m) {
    StateVector X = m.ModelState;
    X[sv::w] = 3.0f;
    X[sv::Ia] = 12.0f;
    X[sv::Ua] = 40.0f;
    return X;
}

TEST(Rates, MotorArmatureConverterAndCurrentRegulatorFollowThePhysicalEquations) {
    const DriveState s = Configured(1, kPI);
    const DriveParams& p = s.params;
    const DriveModel m = Built(s);
    const float Mapp = 20.0f;
    const Evaluation e = Evaluate(s, m, Perturbed(m), Mapp);
    const StateVector& X = e.X;
    const StateVector& R = e.R;
    // Rigid load: the applied torque acts on the shaft.
    ExpectRelNear(R[sv::w], (double(p.Km) * X[sv::Ia] - Mapp) / p.J, kRateTolerance, "w");
    ExpectRelNear(R[sv::Ia], ((X[sv::Ua] - double(p.Kw) * X[sv::w]) / p.Ra - X[sv::Ia]) / p.Te,
                  kRateTolerance, "Ia");
    ExpectRelNear(R[sv::Ua], (double(p.Ky) * X[sv::Uy] - X[sv::Ua]) / p.Ty, kRateTolerance, "Ua");
    // Speed regulator: d/dt of Kpc*(e + Int(e)/Tc), e = UpcKc - Kc*w.
    const double speedRate =
        kKpc * ((double(p.UpcKc) - double(p.Kc) * X[sv::w]) / kTc - double(p.Kc) * R[sv::w]);
    ExpectRelNear(R[sv::UrtUnlim], speedRate, kRateTolerance, "UrtUnlim");
    EXPECT_EQ(R[sv::Urt], R[sv::UrtUnlim]);
    // Current regulator: d/dt of Kpt*(e + Int(e)/Tt), e = Urt - Kt*Ia.
    const double currentRate = kKpt * ((X[sv::Urt] - double(p.Kt) * X[sv::Ia]) / kTt +
                                       (R[sv::Urt] - double(p.Kt) * R[sv::Ia]));
    ExpectRelNear(R[sv::Uy], currentRate, kRateTolerance, "Uy");
}

TEST(Rates, WithoutCurrentLoopUrtAndUyFollowTheUnlimitedOutputUnlimited) {
    DriveState s = Configured(0, kRelay);
    s.config.CurLimitOn = 1;
    const DriveModel m = Built(s);
    const Evaluation e = Evaluate(s, m, Perturbed(m), 0.0f);
    const StateVector& R = e.R;
    EXPECT_NE(R[sv::UrtUnlim], 0.0f);
    EXPECT_EQ(R[sv::Urt], R[sv::UrtUnlim]);
    EXPECT_EQ(R[sv::Uy], R[sv::UrtUnlim]);
    EXPECT_FLOAT_EQ(e.X[sv::Urt], kUrt0);  // far above UptKt, and not pinned
    // The armature and the converter still have their lags.
    ExpectRelNear(R[sv::Ua], (double(s.params.Ky) * e.X[sv::Uy] - 40.0) / s.params.Ty,
                  kRateTolerance, "Ua");
}

TEST(Rates, CurrentLimitingPinsUrtAndFreezesTheSpeedIntegral) {
    DriveState s = Configured(1, kPI);
    s.config.CurLimitOn = 1;
    const DriveModel m = Built(s);
    for (const float sign : {1.0f, -1.0f}) {
        StateVector X = Perturbed(m);
        X[sv::UrtUnlim] = sign * 50.0f;
        X[sv::Urt] = sign * 3.0f;  // as a predictor might leave it, past the limit
        const Evaluation e = Evaluate(s, m, X, 0.0f);
        EXPECT_EQ(e.X[sv::Urt], sign * s.params.UptKt);
        EXPECT_EQ(e.R[sv::Urt], 0.0f);
        // Only Kpc times the rate of the error -Kc*w is left.
        ExpectRelNear(e.R[sv::UrtUnlim], -double(kKpc) * s.params.Kc * e.R[sv::w], kRateTolerance,
                      "UrtUnlim");
    }
}

TEST(Rates, RelayMotorEquationReadsUrtBeforeTheLimiterPinsIt) {
    DriveState s = Configured(1, kRelay);
    s.config.CurLimitOn = 1;
    const DriveModel m = Built(s);
    StateVector X = m.ModelState;
    X[sv::UrtUnlim] = 5.0f;
    X[sv::Urt] = 5.0f;
    const Evaluation e = Evaluate(s, m, X, 0.0f);
    const DriveParams& p = s.params;
    ExpectRelNear(e.R[sv::w], double(p.Km) * (5.0 / p.Kt) / p.J, kRateTolerance, "w");
    EXPECT_EQ(e.X[sv::Urt], p.UptKt);
    // The ideal loop carries Uy, Ua and Ia along with Urt.
    EXPECT_EQ(e.R[sv::Uy], e.R[sv::Urt]);
    EXPECT_EQ(e.R[sv::Ua], e.R[sv::Urt]);
    EXPECT_EQ(e.R[sv::Ia], 0.0f);
}

TEST(Rates, RelayCurrentFollowsTheReferenceRate) {
    const DriveState s = Configured(1, kRelay);
    const DriveModel m = Built(s);
    StateVector X = m.ModelState;
    X[sv::w] = 2.0f;
    const StateVector R = Evaluate(s, m, X, 0.0f).R;
    EXPECT_NE(R[sv::Urt], 0.0f);
    EXPECT_EQ(R[sv::Ua], R[sv::Urt]);
    ExpectRelNear(R[sv::Ia], R[sv::Urt] / double(s.params.Kt), kRateTolerance, "Ia");
}

TEST(Rates, WithoutPositionLoopTheSpeedReferenceIsHeldAtZero) {
    const DriveState s = Configured(1, kPI);
    const DriveModel m = Built(s);
    StateVector X = m.ModelState;
    X[sv::UrsUnlim] = 2.0f;
    X[sv::Urs] = 3.0f;
    const Evaluation e = Evaluate(s, m, X, 0.0f);
    EXPECT_EQ(e.X[sv::UrsUnlim], 0.0f);
    EXPECT_EQ(e.X[sv::Urs], 0.0f);
    EXPECT_EQ(e.R[sv::UrsUnlim], 0.0f);
    EXPECT_EQ(e.R[sv::Urs], 0.0f);
}

TEST(Rates, PositionRegulatorDrivesTheSpeedReference) {
    DriveState s = Configured(1, kPI);
    s.config.PosLoopOn = 1;
    s.regs.Kpp = 10.0f;
    s.regs.InvTp = 4.0f;
    const DriveParams& p = s.params;
    const DriveModel m = Built(s);
    StateVector X = m.ModelState;
    X[sv::w] = 0.5f;
    X[sv::phi] = 0.02f;
    const Evaluation e = Evaluate(s, m, X, 0.0f);
    const StateVector& R = e.R;
    // d/dt of Kpp*(e + Int(e)/Tp) with e = Upp - phi and de/dt = -w.
    ExpectRelNear(R[sv::UrsUnlim], 10.0 * (4.0 * (double(p.Upp) - 0.02f) - 0.5), kRateTolerance,
                  "UrsUnlim");
    EXPECT_EQ(R[sv::Urs], R[sv::UrsUnlim]);
    EXPECT_EQ(R[sv::phi], 0.5f);
    // The speed regulator weighs the new reference Urs and its rate, not Upc*Kc.
    const double speedRate = kKpc * ((X[sv::Urs] - double(p.Kc) * X[sv::w]) / kTc +
                                     (R[sv::Urs] - double(p.Kc) * R[sv::w]));
    ExpectRelNear(R[sv::UrtUnlim], speedRate, kRateTolerance, "UrtUnlim");
}

TEST(Rates, SpeedLimitingPinsUrs) {
    DriveState s = Configured(1, kPI);
    s.config.PosLoopOn = 1;
    s.config.SpeedLimitOn = 1;
    s.regs.Kpp = 10.0f;
    s.regs.InvTp = 4.0f;
    const DriveModel m = Built(s);
    StateVector X = m.ModelState;
    X[sv::Urs] = 0.7f;
    X[sv::w] = 0.5f;
    const Evaluation e = Evaluate(s, m, X, 0.0f);
    EXPECT_EQ(e.X[sv::Urs], s.params.UpcKc);
    EXPECT_EQ(e.R[sv::Urs], 0.0f);
    EXPECT_FLOAT_EQ(e.R[sv::UrsUnlim], -10.0f * 0.5f);  // Kpp * (-w) only
}

TEST(Rates, PRegulatorsHaveNoIntegralTerms) {
    DriveState s = Configured(1, kP);
    s.config.PosLoopOn = 1;
    s.regs.InvTt = 0;
    s.regs.InvTc = 0;
    s.regs.Kpp = 10.0f;
    s.regs.InvTp = 0;
    const DriveModel m = Built(s);
    for (const RegulatorWeights* a : {&m.coeffs.CurReg, &m.coeffs.SpeedReg, &m.coeffs.PosReg}) {
        EXPECT_EQ(a->reference, 0.0f);
        EXPECT_EQ(a->feedback, 0.0f);
        EXPECT_NE(a->referenceRate, 0.0f);
        EXPECT_NE(a->feedbackRate, 0.0f);
    }
    // At rest with constant references a P regulator's output does not move.
    const StateVector R = Evaluate(s, m, m.ModelState, 0.0f).R;
    EXPECT_EQ(R[sv::UrsUnlim], 0.0f);
    EXPECT_EQ(R[sv::UrtUnlim], 0.0f);
}

TEST(Rates, ElasticLoadAtRestMovesOnlyWithTheExternalTorque) {
    DriveState s = Configured(1, kPI);
    s.config.ElasticLoadOn = 1;
    const DriveModel m = Built(s);
    const StateVector unloaded = Evaluate(s, m, m.ModelState, 0.0f).R;
    EXPECT_EQ(unloaded[sv::w], 0.0f);  // no current, no coupling torque on the shaft
    EXPECT_EQ(unloaded[sv::phi], 0.0f);
    EXPECT_EQ(unloaded[sv::wn], 0.0f);
    EXPECT_EQ(unloaded[sv::phin], 0.0f);

    const float Mapp = 70.0f;
    const StateVector loaded = Evaluate(s, m, m.ModelState, Mapp).R;
    // The external torque acts on the load, not the shaft.
    for (int i = 0; i < kElasticLoadCount; ++i)
        if (i != sv::wn) {
            EXPECT_EQ(loaded[i], unloaded[i]) << "component " << i;
        }
    ExpectRelNear(loaded[sv::wn], -Mapp / double(s.params.Jn), kRateTolerance, "wn");
}

TEST(Rates, ElasticCouplingTorqueActsOnBothInertias) {
    DriveState s = Configured(1, kPI);
    s.config.ElasticLoadOn = 1;
    const DriveParams& p = s.params;
    const DriveModel m = Built(s);
    StateVector X = m.ModelState;
    X[sv::w] = 2.0f;
    X[sv::phi] = 0.01f;
    X[sv::wn] = 1.0f;
    X[sv::phin] = 0.004f;
    const StateVector R = Evaluate(s, m, X, 5.0f).R;
    const double Mload = double(p.Cn) * (0.01 - double(0.004f)) + double(p.Xn) * (2.0 - 1.0);
    ExpectRelNear(R[sv::w], -Mload / double(p.J), kRateTolerance, "w");  // Ia = 0
    ExpectRelNear(R[sv::wn], (Mload - 5.0) / p.Jn, 1e-5, "wn");
    EXPECT_EQ(R[sv::phi], 2.0f);  // integrated without a position loop too
    EXPECT_EQ(R[sv::phin], 1.0f);
}

// ---- Refusals ----------------------------------------------------------------------------------

// The first value the model cannot be built from, named by its formula; the command's messages
// around these names are held by its own tests.
struct RefusalCase {
    const char* name;
    void (*configure)(DriveState&);
    std::string value;
    bool infinite;
};

class ModelRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ModelRefusal, NamesTheFirstValueByItsFormula) {
    DriveState s = Configured(1, kPI);
    GetParam().configure(s);
    const RuleResult<DriveModel> built = InitModel(s);
    const Refusal* why = std::get_if<Refusal>(&built);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->value, GetParam().value);
    EXPECT_EQ(why->infinite, GetParam().infinite);
}

const std::string kRa(param::Ra.name()), kTe(param::Te.name()), kTy(param::Ty.name());

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelRefusal,
    ::testing::Values(
        RefusalCase{"ZeroInertia", [](DriveState& s) { s.params.J = 0; }, InertiaSumName(), false},
        RefusalCase{"ZeroArmatureTimeBeforeTheConverter",
                    [](DriveState& s) {
                        s.params.Te = 0;
                        s.params.Ty = 0;
                    },
                    kTe, false},
        RefusalCase{"ArmatureProductUnderflows",
                    [](DriveState& s) {  // 1e-60 is no zero in double, but its inverse overflows
                        s.params.Ra = 1e-30f;
                        s.params.Te = 1e-30f;
                    },
                    "1 / (" + kRa + " * " + kTe + ")", true},
        RefusalCase{"DenormalInertiaOverflowsTheMotorCoefficients",
                    [](DriveState& s) { s.params.J = 1e-40f; }, "1 / (" + InertiaSumName() + ")",
                    true},
        RefusalCase{"TinyConverterTime", [](DriveState& s) { s.params.Ty = 1e-40f; },
                    std::string(param::Ky.name()) + " / " + kTy, true},
        RefusalCase{"RelayReadsTheCurrentThroughKt",
                    [](DriveState& s) {
                        s.config.CurRegKind = kRelay;
                        s.params.Te = 0;  // the ideal loop has no armature lag to divide by
                        s.params.Kt = 0;
                    },
                    std::string(param::Kt.name()), false},
        RefusalCase{"SpeedRegulatorWeightOverflows", [](DriveState& s) { s.regs.InvTc = 1e38f; },
                    SymbolInText(str::SpeedRegPGain) + " / " + SymbolInText(str::SpeedRegPITc),
                    true},
        RefusalCase{"ElasticLoadDividesByJn",
                    [](DriveState& s) {
                        s.config.ElasticLoadOn = 1;
                        s.params.Jn = 0;
                    },
                    std::string(param::Jn.name()), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
