#include <gtest/gtest.h>

#include <cmath>

#include "core/IntegrationRun.h"

namespace keldan {
namespace {

// A speed loop with a P regulator driving the converter directly settles where the motor's
// torque meets the friction. With the regulator's output Uy = Kpc*Kc*(Upc - w), Ua = Ky*Uy and
// Ia = (Ua - Kw*w)/Ra at rest, the balance Km*Ia = (Bd + Bn)*w + Mc (Bn with an elastic load
// only, Mc once the speed is far above the Coulomb scale) gives
//   w = (Km*G*Upc - Ra*Mc) / (Km*G + Km*Kw + Ra*(Bd + Bn)),   G = Ky*Kpc*Kc.
struct FrictionCase {
    const char* name;
    bool elastic;
    float Bd, Bn, Mc;
};

DriveState FrictionDrive(const FrictionCase& c) {
    DriveState s = MakeStartupState();
    s.config = LoopConfig{};
    s.config.SpeedRegKind = kP;
    s.config.ElasticLoadOn = c.elastic;
    DriveParams& p = s.params;
    p.Ra = 1.0f;
    p.Te = 0.002f;
    p.Km = p.Kw = 1.0f;
    p.Ky = 10.0f;
    p.Ty = 0.001f;
    p.Kc = 1.0f;
    p.Jd = 0.005f;
    p.Jn = 0.005f;
    p.Cn = 50.0f;
    p.Xn = 0.5f;
    p.Upc = 10.0f;
    p.Mv = 0;
    UpdateDerivedQuantities(p);
    s.regs.Kpc = 1.0f;
    s.regs.InvTc = 0;
    s.integration.IntTime = 0.5f;
    s.integration.IntParam = 3.0f;
    s.realism.Bd = c.Bd;
    s.realism.Bn = c.Bn;
    s.realism.Mc = c.Mc;
    return s;
}

double SteadySpeed(const DriveState& s, const FrictionCase& c) {
    const DriveParams& p = s.params;
    const double G = double(p.Ky) * s.regs.Kpc * p.Kc;
    const double B = double(c.Bd) + (c.elastic ? c.Bn : 0.0f);
    return (p.Km * G * p.Upc - double(p.Ra) * c.Mc) / (p.Km * G + double(p.Km) * p.Kw + p.Ra * B);
}

class Friction : public ::testing::TestWithParam<FrictionCase> {};

TEST_P(Friction, SteadySpeedDropsAsTheClosedFormSays) {
    const FrictionCase& c = GetParam();
    const DriveState s = FrictionDrive(c);
    for (IntegrationMethod m : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        StepPlan plan;
        ASSERT_EQ(PlanSteps(s, m, plan), PlanRefusal::None);
        ResultTable rows{};
        ASSERT_TRUE(IntegrateRows(s, m, plan, rows, nullptr).completed);
        const double expected = SteadySpeed(s, c);
        EXPECT_NEAR(rows[kResultRows - 1].w, expected, 1e-4 * expected);
        if (c.elastic) {  // the load turns with the motor
            EXPECT_NEAR(rows[kResultRows - 1].wLoad * s.params.Ired, expected, 1e-3 * expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Friction,
                         ::testing::Values(FrictionCase{"None", false, 0, 0, 0},
                                           FrictionCase{"ViscousOnTheMotor", false, 1.0f, 0, 0},
                                           FrictionCase{"StrongViscous", false, 5.0f, 0, 0},
                                           // Without an elastic load there is no load of its own.
                                           FrictionCase{"LoadFrictionOnARigidDrive", false, 0, 3.0f,
                                                        0},
                                           FrictionCase{"ViscousOnTheLoad", true, 0, 3.0f, 0},
                                           FrictionCase{"ViscousOnBoth", true, 1.0f, 3.0f, 0},
                                           FrictionCase{"Coulomb", false, 0, 0, 2.0f},
                                           FrictionCase{"CoulombAndViscous", false, 1.0f, 0, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The closed forms above differ from each other by far more than the tolerance: the test would
// see friction missing or acting twice.
TEST(FrictionClosedForm, CasesAreApart) {
    const FrictionCase none{"", false, 0, 0, 0}, viscous{"", false, 1.0f, 0, 0};
    const double w0 = SteadySpeed(FrictionDrive(none), none);
    const double w1 = SteadySpeed(FrictionDrive(viscous), viscous);
    EXPECT_NEAR(w0, 100.0 / 11.0, 1e-9);
    EXPECT_NEAR(w1, 100.0 / 12.0, 1e-9);
}

}  // namespace
}  // namespace keldan
