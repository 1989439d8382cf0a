#include <gtest/gtest.h>

#include <cmath>

#include "core/IntegrationRun.h"
#include "core/LinearLoops.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

// The mechanics of an elastic load, read from the linear view: the block of A over the motor's
// and the load's speed and angle. Without damping (Xn = 0) its eigenvalues are 0, 0 and +-j*wr,
// so trace(M^2) = -2 wr^2: wr is the resonance, the drive's mechanical pole pair. The load's
// own block (the motor held) has +-j*wa, the anti-resonance: the zero of the motor's speed.
struct MechanicalFrequencies {
    double resonance, antiResonance;
};

MechanicalFrequencies FromLinearView(const DriveState& s) {
    const LinearSystem sys = LinearLoop(s, Loop::Speed, LoopView::Closed);
    auto index = [&](int component) {
        for (int i = 0; i < sys.n; ++i)
            if (sys.component[i] == component) return i;
        ADD_FAILURE() << "no component " << component;
        return 0;
    };
    const int all[] = {index(sv::w), index(sv::phi), index(sv::wn), index(sv::phin)};
    auto traceOfSquare = [&](const int* rows, int n) {
        double t = 0;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) t += sys.a(rows[i], rows[k]) * sys.a(rows[k], rows[i]);
        return t;
    };
    return {std::sqrt(-traceOfSquare(all, 4) / 2), std::sqrt(-traceOfSquare(all + 2, 2) / 2)};
}

DriveState ElasticSpeedDrive(bool twoMass) {
    DriveState s = testing::rules::TunedStartupStudy();
    s.config.ElasticLoadOn = true;
    s.params.Xn = 0;
    s.realism.twoMassLoad = twoMass;
    return s;
}

// The start-up data: Jd 0.014, Jn 0.0461, c' 488. The two-mass system resonates at
// sqrt(c(Jd+Jn)/(Jd*Jn)) = 213.2 rad/s; the default model, whose motor carries J = Jd + Jn and
// feels Jn once more through the coupling, at sqrt(c(Jd+2Jn)/((Jd+Jn)*Jn)) = 136.8 rad/s. Both
// have the anti-resonance sqrt(c/Jn) = 102.9 rad/s, the load swinging on a motor held still.
TEST(TwoMassLoad, ResonanceAndAntiResonanceOfEachModel) {
    struct Case {
        bool twoMass;
        double resonance;  // closed form, from the stored float parameters
    };
    const DriveParams p = ElasticSpeedDrive(false).params;
    const double c = p.Cn, Jd = p.Jd, Jn = p.Jn;
    const Case cases[] = {
        {false, std::sqrt(c * (Jd + 2 * Jn) / ((Jd + Jn) * Jn))},
        {true, std::sqrt(c * (Jd + Jn) / (Jd * Jn))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.twoMass ? "two-mass" : "J = Jd + Jn");
        const MechanicalFrequencies m = FromLinearView(ElasticSpeedDrive(k.twoMass));
        // The coefficients are stored floats: agreement to float precision.
        EXPECT_NEAR(m.resonance, k.resonance, 1e-6 * k.resonance);
        EXPECT_NEAR(m.antiResonance, std::sqrt(c / Jn), 1e-6 * std::sqrt(c / Jn));
    }
    EXPECT_NEAR(cases[1].resonance, 213.2, 0.1);
    EXPECT_NEAR(cases[0].resonance, 136.8, 0.1);
}

// The option acts only with an elastic load: a rigid drive's rows keep every bit.
TEST(TwoMassLoad, ARigidDriveIsUntouched) {
    DriveState off = testing::rules::TunedStartupStudy();
    DriveState on = off;
    on.realism.twoMassLoad = true;
    StepPlan plan;
    ASSERT_EQ(PlanSteps(off, IntegrationMethod::Trapezoid, plan), PlanRefusal::None);
    ResultTable a{}, b{};
    IntegrateRows(off, IntegrationMethod::Trapezoid, plan, a, nullptr);
    IntegrateRows(on, IntegrationMethod::Trapezoid, plan, b, nullptr);
    for (int row = 0; row < kResultRows; ++row)
        for (int col = 0; col < kResultColumns; ++col)
            ASSERT_EQ(a[row].column(col), b[row].column(col)) << row << " " << col;
}

// A zero motor inertia is no two-mass system: the model names Jд, where the default model
// needs only Jд + Jн.
TEST(TwoMassLoad, AZeroMotorInertiaIsRefusedByName) {
    DriveState s = ElasticSpeedDrive(true);
    s.params.Jd = 0;
    UpdateDerivedQuantities(s.params);
    const RuleResult<DriveModel> model = InitModel(s);
    const Refusal* why = std::get_if<Refusal>(&model);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->value, "Jд");
    s.realism.twoMassLoad = false;
    EXPECT_TRUE(std::holds_alternative<DriveModel>(InitModel(s)));
}

}  // namespace
}  // namespace keldan
