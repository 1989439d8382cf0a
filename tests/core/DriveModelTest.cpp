#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/DriveModel.h"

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
    DriveModel m;
    m.ModelState.fill(123.0f);  // a run must not inherit anything from an earlier one
    InitModel(s, m);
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

// ---- Regulator block -------------------------------------------------------------------------

struct BlockCase {
    const char* name;
    float output;  // b[4], the unlimited output the limiter inspects
    std::int16_t limitOn;
    bool saturated;
    float limitedValue;
};

// Weights and signals whose full sum is -3.5 and whose rate terms alone give -0.5.
constexpr RegulatorCoeffs kA{3.0f, 2.0f, -1.5f, -0.5f};
constexpr float kLimit = 2.0f;
constexpr float kFullSum = -3.5f;
constexpr float kRateTermsOnly = -0.5f;

class RegulatorLimiter : public ::testing::TestWithParam<BlockCase> {};

TEST_P(RegulatorLimiter, SaturatesAtOrBeyondTheLimitOnly) {
    const BlockCase& c = GetParam();
    const RegulatorInputs b{1.0f, 0.25f, 4.0f, 2.0f, c.output};
    const RegulatorRates r = RegulatorBlock(kA, b, kLimit, c.limitOn);
    EXPECT_EQ(r.saturated, c.saturated);
    if (c.saturated) {
        // The integral terms a[0]*b[0] and a[2]*b[2] are dropped: the integral is frozen.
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
    ::testing::Values(BlockCase{"EqualToTheLimit", 2.0f, 1, true, 2.0f},
                      BlockCase{"EqualToMinusTheLimit", -2.0f, 1, true, -2.0f},
                      BlockCase{"BeyondTheLimitNegative", -7.0f, 1, true, -2.0f},
                      BlockCase{"JustBelowTheLimit", std::nextafter(2.0f, 0.0f), 1, false, 0},
                      BlockCase{"ZeroOutput", 0.0f, 1, false, 0},
                      BlockCase{"UndefinedOutput", std::numeric_limits<float>::quiet_NaN(), 1,
                                false, 0},
                      BlockCase{"LimitingOff", 100.0f, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A limit of 0: an output of 0 is saturated and pinned at +0, where L*b[4]/m would be 0/0;
// any other output keeps the formula's bits, the sign of a zero included.
struct ZeroLimitCase {
    const char* name;
    float output;
};

class ZeroLimit : public ::testing::TestWithParam<ZeroLimitCase> {};

TEST_P(ZeroLimit, PinsAtZeroWithTheFormulasBitsWhereItIsDefined) {
    const float output = GetParam().output;
    const RegulatorInputs b{1.0f, 0.25f, 4.0f, 2.0f, output};
    const RegulatorRates r = RegulatorBlock(kA, b, 0.0f, 1);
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

TEST(RegulatorBlock, SumsTermByTermInSinglePrecision) {
    // 1 + 3e-8 rounds back to 1 in float at each term; the exact sum rounded once would not.
    const RegulatorCoeffs a{1.0f, 1.0f, 1.0f, 0.0f};
    const RegulatorInputs b{1.0f, 3e-8f, 3e-8f, 0.0f, 0.0f};
    ASSERT_NE(static_cast<float>(1.0 + double(3e-8f) + double(3e-8f)), 1.0f);
    EXPECT_EQ(RegulatorBlock(a, b, kLimit, 0).unlimitedRate, 1.0f);
}

TEST(RegulatorBlock, ProductsEnterTheSumUnrounded) {
    // (1 + 2^-23) * 2^-24 * (1 - 2^-24) lies a hair above 2^-24. Rounded to float first it
    // would be 2^-24 exactly, and 1 + 2^-24 ties down to 1; unrounded it tips the sum up.
    const RegulatorCoeffs a{1.0f, 0x1.000002p0f, 0.0f, 0.0f};
    const RegulatorInputs b{1.0f, 0x1.fffffep-25f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(1.0f + a[1] * b[1], 1.0f);
    EXPECT_EQ(RegulatorBlock(a, b, kLimit, 0).unlimitedRate, 0x1.000002p0f);
}

// ---- Derivatives -----------------------------------------------------------------------------

// A state away from rest so that every term of the equations counts.
void Perturb(DriveModel& m) {
    m.ModelState[sv::w] = 3.0f;
    m.ModelState[sv::Ia] = 12.0f;
    m.ModelState[sv::Ua] = 40.0f;
}

TEST(ModelDerivatives, MotorArmatureConverterAndCurrentRegulatorFollowThePhysicalEquations) {
    const DriveState s = Configured(1, kPI);
    const DriveParams& p = s.params;
    DriveModel m;
    InitModel(s, m);
    Perturb(m);
    const float Mapp = 20.0f;
    ModelDerivatives(s, m, Mapp);
    const StateVector& X = m.ModelState;
    const StateVector& R = m.ModelRates;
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
    EXPECT_EQ(m.Mload, Mapp);  // rigid load: the applied torque acts on the shaft
}

TEST(ModelDerivatives, WithoutCurrentLoopUrtAndUyFollowTheUnlimitedOutputUnlimited) {
    DriveState s = Configured(0, kRelay);
    s.config.CurLimitOn = 1;
    DriveModel m;
    InitModel(s, m);
    Perturb(m);
    ModelDerivatives(s, m, 0.0f);
    const StateVector& R = m.ModelRates;
    EXPECT_NE(R[sv::UrtUnlim], 0.0f);
    EXPECT_EQ(R[sv::Urt], R[sv::UrtUnlim]);
    EXPECT_EQ(R[sv::Uy], R[sv::UrtUnlim]);
    EXPECT_FLOAT_EQ(m.ModelState[sv::Urt], kUrt0);  // far above UptKt, and not pinned
    // The armature and the converter still have their lags.
    ExpectRelNear(R[sv::Ua], (double(s.params.Ky) * m.ModelState[sv::Uy] - 40.0) / s.params.Ty,
                  kRateTolerance, "Ua");
}

TEST(ModelDerivatives, CurrentLimitingPinsUrtAndFreezesTheSpeedIntegral) {
    DriveState s = Configured(1, kPI);
    s.config.CurLimitOn = 1;
    for (const float sign : {1.0f, -1.0f}) {
        DriveModel m;
        InitModel(s, m);
        Perturb(m);
        m.ModelState[sv::UrtUnlim] = sign * 50.0f;
        m.ModelState[sv::Urt] = sign * 3.0f;  // as a predictor might leave it, past the limit
        ModelDerivatives(s, m, 0.0f);
        EXPECT_EQ(m.ModelState[sv::Urt], sign * s.params.UptKt);
        EXPECT_EQ(m.ModelRates[sv::Urt], 0.0f);
        // Only Kpc times the rate of the error -Kc*w is left.
        ExpectRelNear(m.ModelRates[sv::UrtUnlim], -double(kKpc) * s.params.Kc * m.ModelRates[sv::w],
                      kRateTolerance, "UrtUnlim");
    }
}

TEST(ModelDerivatives, RelayMotorEquationReadsUrtBeforeTheLimiterPinsIt) {
    DriveState s = Configured(1, kRelay);
    s.config.CurLimitOn = 1;
    DriveModel m;
    InitModel(s, m);
    m.ModelState[sv::UrtUnlim] = 5.0f;
    m.ModelState[sv::Urt] = 5.0f;
    ModelDerivatives(s, m, 0.0f);
    const DriveParams& p = s.params;
    ExpectRelNear(m.ModelRates[sv::w], double(p.Km) * (5.0 / p.Kt) / p.J, kRateTolerance, "w");
    EXPECT_EQ(m.ModelState[sv::Urt], p.UptKt);
    // The ideal loop carries Uy, Ua and Ia along with Urt.
    EXPECT_EQ(m.ModelRates[sv::Uy], m.ModelRates[sv::Urt]);
    EXPECT_EQ(m.ModelRates[sv::Ua], m.ModelRates[sv::Urt]);
    EXPECT_EQ(m.ModelRates[sv::Ia], 0.0f);
}

TEST(ModelDerivatives, RelayCurrentFollowsTheReferenceRate) {
    const DriveState s = Configured(1, kRelay);
    DriveModel m;
    InitModel(s, m);
    m.ModelState[sv::w] = 2.0f;
    ModelDerivatives(s, m, 0.0f);
    const StateVector& R = m.ModelRates;
    EXPECT_NE(R[sv::Urt], 0.0f);
    EXPECT_EQ(R[sv::Ua], R[sv::Urt]);
    ExpectRelNear(R[sv::Ia], R[sv::Urt] / double(s.params.Kt), kRateTolerance, "Ia");
}

TEST(ModelDerivatives, WithoutPositionLoopTheSpeedReferenceIsHeldAtZero) {
    const DriveState s = Configured(1, kPI);
    DriveModel m;
    InitModel(s, m);
    m.ModelState[sv::UrsUnlim] = 2.0f;
    m.ModelState[sv::Urs] = 3.0f;
    ModelDerivatives(s, m, 0.0f);
    EXPECT_EQ(m.ModelState[sv::UrsUnlim], 0.0f);
    EXPECT_EQ(m.ModelState[sv::Urs], 0.0f);
    EXPECT_EQ(m.ModelRates[sv::UrsUnlim], 0.0f);
    EXPECT_EQ(m.ModelRates[sv::Urs], 0.0f);
}

TEST(ModelDerivatives, PositionRegulatorDrivesTheSpeedReference) {
    DriveState s = Configured(1, kPI);
    s.config.PosLoopOn = 1;
    s.regs.Kpp = 10.0f;
    s.regs.InvTp = 4.0f;
    DriveModel m;
    InitModel(s, m);
    m.ModelState[sv::w] = 0.5f;
    m.ModelState[sv::phi] = 0.02f;
    ModelDerivatives(s, m, 0.0f);
    const StateVector& R = m.ModelRates;
    // d/dt of Kpp*(e + Int(e)/Tp) with e = Upp - phi and de/dt = -w.
    ExpectRelNear(R[sv::UrsUnlim], 10.0 * (4.0 * (double(s.params.Upp) - 0.02f) - 0.5),
                  kRateTolerance, "UrsUnlim");
    EXPECT_EQ(R[sv::Urs], R[sv::UrsUnlim]);
    EXPECT_EQ(R[sv::phi], 0.5f);
    // The speed regulator sees the new reference and its rate.
    EXPECT_EQ(m.SpeedRegInputs[0], m.ModelState[sv::Urs]);
    EXPECT_EQ(m.SpeedRegInputs[1], R[sv::Urs]);
}

TEST(ModelDerivatives, SpeedLimitingPinsUrs) {
    DriveState s = Configured(1, kPI);
    s.config.PosLoopOn = 1;
    s.config.SpeedLimitOn = 1;
    s.regs.Kpp = 10.0f;
    s.regs.InvTp = 4.0f;
    DriveModel m;
    InitModel(s, m);
    m.ModelState[sv::Urs] = 0.7f;
    m.ModelState[sv::w] = 0.5f;
    ModelDerivatives(s, m, 0.0f);
    EXPECT_EQ(m.ModelState[sv::Urs], s.params.UpcKc);
    EXPECT_EQ(m.ModelRates[sv::Urs], 0.0f);
    EXPECT_FLOAT_EQ(m.ModelRates[sv::UrsUnlim], -10.0f * 0.5f);  // Kpp * (-w) only
}

TEST(ModelDerivatives, PRegulatorsHaveNoIntegralTerms) {
    DriveState s = Configured(1, kP);
    s.config.PosLoopOn = 1;
    s.regs.InvTt = 0;
    s.regs.InvTc = 0;
    s.regs.Kpp = 10.0f;
    s.regs.InvTp = 0;
    DriveModel m;
    InitModel(s, m);
    for (const RegulatorCoeffs* c :
         {&m.coeffs.CurRegCoeffs, &m.coeffs.SpeedRegCoeffs, &m.coeffs.PosRegCoeffs}) {
        EXPECT_EQ((*c)[0], 0.0f);
        EXPECT_EQ((*c)[2], 0.0f);
        EXPECT_NE((*c)[1], 0.0f);
        EXPECT_NE((*c)[3], 0.0f);
    }
    // At rest with constant references a P regulator's output does not move.
    ModelDerivatives(s, m, 0.0f);
    EXPECT_EQ(m.ModelRates[sv::UrsUnlim], 0.0f);
    EXPECT_EQ(m.ModelRates[sv::UrtUnlim], 0.0f);
}

TEST(ModelDerivatives, ElasticLoadAtRestMovesOnlyWithTheExternalTorque) {
    DriveState s = Configured(1, kPI);
    s.config.ElasticLoadOn = 1;
    DriveModel m;
    InitModel(s, m);
    const StateVector start = m.ModelState;
    ModelDerivatives(s, m, 0.0f);
    const StateVector unloaded = m.ModelRates;
    EXPECT_EQ(m.Mload, 0.0f);
    EXPECT_EQ(unloaded[sv::phi], 0.0f);
    EXPECT_EQ(unloaded[sv::wn], 0.0f);
    EXPECT_EQ(unloaded[sv::phin], 0.0f);

    m.ModelState = start;
    const float Mapp = 70.0f;
    ModelDerivatives(s, m, Mapp);
    for (int i = 0; i < kElasticLoadCount; ++i)
        if (i != sv::wn) {
            EXPECT_EQ(m.ModelRates[i], unloaded[i]) << "component " << i;
        }
    ExpectRelNear(m.ModelRates[sv::wn], -Mapp / double(s.params.Jn), kRateTolerance, "wn");
    EXPECT_EQ(m.Mload, 0.0f);  // the external torque acts on the load, not the shaft
}

TEST(ModelDerivatives, ElasticCouplingTorqueActsOnBothInertias) {
    DriveState s = Configured(1, kPI);
    s.config.ElasticLoadOn = 1;
    const DriveParams& p = s.params;
    DriveModel m;
    InitModel(s, m);
    m.ModelState[sv::w] = 2.0f;
    m.ModelState[sv::phi] = 0.01f;
    m.ModelState[sv::wn] = 1.0f;
    m.ModelState[sv::phin] = 0.004f;
    ModelDerivatives(s, m, 5.0f);
    const double Mload = double(p.Cn) * (0.01 - double(0.004f)) + double(p.Xn) * (2.0 - 1.0);
    ExpectRelNear(m.Mload, Mload, kRateTolerance, "Mload");
    ExpectRelNear(m.ModelRates[sv::w], -m.Mload / double(p.J), kRateTolerance, "w");  // Ia = 0
    ExpectRelNear(m.ModelRates[sv::wn], (Mload - 5.0) / p.Jn, 1e-5, "wn");
    EXPECT_EQ(m.ModelRates[sv::phi], 2.0f);  // integrated without a position loop too
    EXPECT_EQ(m.ModelRates[sv::phin], 1.0f);
}

}  // namespace
}  // namespace keldan
