#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "core/IntegrationRun.h"
#include "core/ModelShape.h"
#include "core/TransientFigures.h"
#include "support/Bits.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

// A motor on a converter limited to +-Ud, its speed regulator driving the converter directly
// (no current loop) and asking for far more voltage than the converter gives. Ua reaches Ud
// within a nanosecond, so from t = 0 on the motor sees the constant voltage Ud, and
//   J*dw/dt = Km*Ia,   Te*dIa/dt = (Ud - Kw*w)/Ra - Ia
// is a second-order step response with Te*Tm*s^2 + Tm*s + 1 = 0, Tm = J*Ra/(Km*Kw):
//   w(t)  = (Ud/Kw) * (1 + (s2*e^(s1 t) - s1*e^(s2 t))/(s1 - s2)),
//   Ia(t) = (J/Km) * (Ud/Kw) * s1*s2*(e^(s1 t) - e^(s2 t))/(s1 - s2).
// For t << Tm this is the saturated ramp w = (Km*Ud/(J*Ra))*(t - Te) at the current Ud/Ra.
struct SaturatedDrive {
    float Ud = 10.0f;
    float Upc = 1000.0f;  // rad/s: Ky*Uy is some 10^4 times Ud throughout
    float J = 1.0f;
    float IntTime = 0.05f;
};

DriveState SaturatingState(const SaturatedDrive& d) {
    DriveState s = MakeStartupState();
    s.config = LoopConfig{};  // a speed loop alone, PI, nothing limited but the converter
    DriveParams& p = s.params;
    p.Ra = 1.0f;
    p.Te = 0.002f;
    p.Km = p.Kw = 1.0f;
    p.Ky = 100.0f;
    p.Ty = 1e-5f;
    p.Kc = 1.0f;
    p.Jd = d.J;
    p.Jn = 0;
    p.Upc = d.Upc;
    p.Mv = 0;
    UpdateDerivedQuantities(p);
    s.regs.Kpc = 1.0f;
    s.regs.InvTc = 100.0f;  // an integral that would add 5000 V in 0.05 s if it ran
    s.integration.IntTime = d.IntTime;
    s.integration.IntParam = 3.0f;
    s.realism.Ud = d.Ud;
    return s;
}

struct ClosedForm {
    double w, Ia;
};

ClosedForm UnderConstantVoltage(const DriveParams& p, double Ud, double t) {
    const double Tm = double(p.J) * p.Ra / (double(p.Km) * p.Kw);
    const double Te = p.Te;
    const double root = std::sqrt(Tm * Tm - 4.0 * Te * Tm);
    const double s1 = (-Tm + root) / (2.0 * Te * Tm), s2 = (-Tm - root) / (2.0 * Te * Tm);
    const double wInf = Ud / p.Kw;
    const double e1 = std::exp(s1 * t), e2 = std::exp(s2 * t);
    return {wInf * (1.0 + (s2 * e1 - s1 * e2) / (s1 - s2)),
            double(p.J) / p.Km * wInf * s1 * s2 * (e1 - e2) / (s1 - s2)};
}

struct LimitedRun {
    ResultTable rows{};
    TransientFigures figures;
    float h = 0;
};

LimitedRun RunLimited(const DriveState& s, IntegrationMethod method) {
    LimitedRun r;
    StepPlan plan;
    EXPECT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
    TransientRecorder recorder;
    recorder.prepare(s, plan);
    EXPECT_TRUE(IntegrateRowsObserved(s, method, plan, r.rows, nullptr, recorder).completed);
    r.figures = recorder.figures();
    r.h = plan.h;
    return r;
}

class ConverterLimit : public ::testing::TestWithParam<IntegrationMethod> {};

TEST_P(ConverterLimit, SaturatedMotorFollowsTheConstantVoltageRampAndTheRegulatorWaits) {
    const SaturatedDrive d;
    const DriveState s = SaturatingState(d);
    const LimitedRun r = RunLimited(s, GetParam());
    const DriveParams& p = s.params;
    const double wScale = UnderConstantVoltage(p, d.Ud, d.IntTime).w;
    const double IaScale = d.Ud / p.Ra;
    ASSERT_GT(wScale, 0.4);  // the motor has come some way up the ramp
    for (int row = 1; row < kResultRows; ++row) {
        const ResultRow& x = r.rows[row];
        SCOPED_TRACE(row);
        // Held at the limit on every row, never past it.
        EXPECT_EQ(x.Ua, d.Ud);
        const ClosedForm cf = UnderConstantVoltage(p, d.Ud, x.t);
        EXPECT_NEAR(x.w, cf.w, 2e-3 * wScale);
        EXPECT_NEAR(x.Ia, cf.Ia, 2e-3 * IaScale);
        // The regulator's output (the converter's input) is its proportional part alone: its
        // integral stopped at once, instead of winding up by 100 * 1000 V per second.
        EXPECT_NEAR(x.Urt, double(s.regs.Kpc) * p.Kc * (double(d.Upc) - x.w), 0.5);
    }
    // Saturated from the first step to the last.
    EXPECT_NEAR(r.figures.converterLimitTime, double(r.figures.steps) * r.h, 2.0 * r.h);
    EXPECT_TRUE(r.figures.converterLimitOn);
    EXPECT_NEAR(r.figures.maxVoltage, d.Ud, 0);
}

TEST_P(ConverterLimit, LeavesTheLimitWhenTheReferenceIsReachedAndSettlesOnIt) {
    // The same drive asked for 5 rad/s, which it holds with 5 V: it runs up the saturated
    // curve until the regulator asks for less than Ud, then settles without the wound-up
    // integral's overshoot.
    SaturatedDrive d;
    d.Upc = 5.0f;
    d.J = 0.1f;
    d.IntTime = 0.5f;
    const DriveState s = SaturatingState(d);
    const LimitedRun r = RunLimited(s, GetParam());
    const DriveParams& p = s.params;
    // The converter gives up the limit once Ky*Kpc*Kc*(Upc - w) < Ud: w = Upc - 0.1 rad/s on
    // the closed-form curve (the integral is still next to 0 then).
    const double wExit = d.Upc - d.Ud / (double(p.Ky) * s.regs.Kpc * p.Kc);
    double tExit = 0;
    while (UnderConstantVoltage(p, d.Ud, tExit).w < wExit) tExit += 1e-6;
    EXPECT_NEAR(r.figures.converterLimitTime, tExit, 2e-3);
    EXPECT_NEAR(r.rows[kResultRows - 1].w, d.Upc, 1e-3 * d.Upc);
    EXPECT_LT(r.figures.reference.overshootPct, 5.0);
    for (const ResultRow& x : r.rows) EXPECT_LE(std::fabs(x.Ua), d.Ud);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, ConverterLimit,
                         ::testing::Values(IntegrationMethod::Trapezoid,
                                           IntegrationMethod::RungeKutta4));

// The equations at one state of the start-up study's current loop, its converter at 440 V: the
// current regulator's rate is its proportional terms alone while its input drives Ua further
// out, and all four terms once it drives Ua back in; Ua past the limit is pinned.
TEST(ConverterLimitEquations, TheCurrentRegulatorWaitsOnlyWhileItDrivesTheConverterOut) {
    DriveState s = testing::rules::TunedStartupStudy();
    s.realism.Ud = 440.0f;
    const auto built = InitModel(s);
    ASSERT_TRUE(std::holds_alternative<DriveModel>(built));
    const DriveModel& m = std::get<DriveModel>(built);
    const ModelCoefficients& k = m.coeffs;
    struct Case {
        const char* name;
        float Ua, Uy;
        bool saturated;
        float pinnedUa;
    };
    // Ky*Uy against Ud = 440 V: Uy = 20 asks 778 V, Uy = 5 asks 194.5 V.
    const Case cases[] = {
        {"AtTheLimitDrivenOut", 440.0f, 20.0f, true, 440.0f},
        {"PastTheLimitDrivenOut", 450.0f, 20.0f, true, 440.0f},
        {"NegativeLimitDrivenOut", -440.0f, -20.0f, true, -440.0f},
        {"AtTheLimitDrivenBack", 440.0f, 5.0f, false, 440.0f},
        {"BelowTheLimit", 300.0f, 20.0f, false, 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateVector X = m.ModelState;
        X[sv::w] = 3.0f;
        X[sv::Ia] = 50.0f;
        X[sv::Ua] = c.Ua;
        X[sv::Uy] = c.Uy;
        StateVector R{};
        WithModelShape(s.config, [&](auto shape) {
            rates::EvaluateRates<decltype(shape), rates::RunArithmetic>(k, rates::RunSignals(k), X,
                                                                        R);
        });
        EXPECT_EQ(X[sv::Ua], c.pinnedUa);
        const float Urt = X[sv::Urt], UrtRate = R[sv::Urt], Ia = X[sv::Ia], IaRate = R[sv::Ia];
        const float proportional = float(double(k.CurReg.referenceRate) * UrtRate +
                                         double(k.CurReg.feedbackRate) * IaRate);
        const float whole =
            float(double(k.CurReg.reference) * Urt + double(k.CurReg.referenceRate) * UrtRate +
                  double(k.CurReg.feedback) * Ia + double(k.CurReg.feedbackRate) * IaRate);
        ASSERT_NE(proportional, whole);
        EXPECT_EQ(R[sv::Uy], c.saturated ? proportional : whole);
        if (c.saturated)
            EXPECT_EQ(R[sv::Ua], 0.0f);
        else
            EXPECT_NE(R[sv::Ua], 0.0f);
    }
}

// A limit the run never reaches changes no bit of any row: the option off and an option that
// never acts are the same run.
TEST(ConverterLimitUnreached, ALimitNeverReachedChangesNoBitInEveryConfiguration) {
    struct Case {
        const char* name;
        void (*configure)(DriveState&);
    };
    const Case cases[] = {
        {"StartupStudy", [](DriveState&) {}},
        {"NoCurrentLoop", [](DriveState& s) { s.config.CurLoopOn = false; }},
        {"CurrentLimit", [](DriveState& s) { s.config.CurLimitOn = true; }},
        {"PositionElastic",
         [](DriveState& s) {
             s.config.PosLoopOn = true;
             s.config.ElasticLoadOn = true;
             s.regs.Kpp = 10.0f;
             s.regs.InvTp = 5.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveState off = testing::rules::TunedStartupStudy();
        c.configure(off);
        DriveState far = off;
        far.realism.Ud = 1e9f;  // the start-up study peaks at some 8200 V
        for (IntegrationMethod m : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
            const LimitedRun a = RunLimited(off, m), b = RunLimited(far, m);
            for (int row = 0; row < kResultRows; ++row)
                for (int col = 0; col < kResultColumns; ++col)
                    ASSERT_EQ(testing::BitsOf(a.rows[row].column(col)),
                              testing::BitsOf(b.rows[row].column(col)))
                        << "row " << row << " column " << col;
            EXPECT_FALSE(a.figures.converterLimitOn);
            EXPECT_TRUE(b.figures.converterLimitOn);
            EXPECT_EQ(b.figures.converterLimitTime, 0.0);
        }
    }
}

// The start-up study limited to 440 V: its voltage peak of some 8200 V is cut to the limit and
// the run spends time saturated (the speed regulator above the frozen current regulator is not
// held, and swings: the help shows the run).
TEST(ConverterLimitStartupStudy, At440Volts) {
    DriveState s = testing::rules::TunedStartupStudy();
    const LimitedRun ideal = RunLimited(s, IntegrationMethod::Trapezoid);
    s.realism.Ud = 440.0f;
    const LimitedRun limited = RunLimited(s, IntegrationMethod::Trapezoid);
    EXPECT_GT(std::fabs(ideal.figures.maxVoltage), 5000.0);
    EXPECT_EQ(std::fabs(limited.figures.maxVoltage), 440.0);
    EXPECT_GT(limited.figures.converterLimitTime, 0.0);
    for (const ResultRow& x : limited.rows) EXPECT_LE(std::fabs(x.Ua), 440.0f);
}

}  // namespace
}  // namespace keldan
