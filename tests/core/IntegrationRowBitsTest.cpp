// Every cell of every row, bit for bit, for configurations that between them take each path of
// the model and both schemes: the run is rearranged for speed, and these fixtures hold that its
// arithmetic stays what it was. A fixture is the run's output at the time it was written:
// KELDAN_WRITE_ROW_FIXTURES=1 rewrites them, and only a deliberate change of the arithmetic
// may do so.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/IntegrationRun.h"
#include "core/PreparedRun.h"
#include "core/TransientFigures.h"
#include "support/Bits.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

using testing::BitsOf;

void PositionLoop(DriveState& s) {
    s.config.PosLoopOn = 1;
    s.regs.Kpp = 5.0f;  // Kpp*Upp = 0.5 V, past the speed limit UpcKc = 0.48 V
    s.regs.InvTp = 4.0f;
    s.integration.IntTime = 0.3f;
}

void Elastic(DriveState& s) {
    s.config.ElasticLoadOn = 1;
    s.integration.IntTime = 0.2f;
}

void Relay(DriveState& s) {
    s.config.CurRegKind = kRelay;
    s.design.Wcs = 500.0f;
    s.regs.Kpc = 5.0f;
    s.regs.InvTc = 100.0f;
}

// Which limited output the case drives into its limit, so the fixture holds the pinned path.
enum class Pins { Nothing, Urt, Urs };

struct RowCase {
    const char* name;
    void (*configure)(DriveState&);
    Pins pins;
};

const RowCase kCases[] = {
    {"startup", [](DriveState&) {}, Pins::Nothing},
    {"startup_current_limited", [](DriveState& s) { s.config.CurLimitOn = 1; }, Pins::Urt},
    {"p_regulators",
     [](DriveState& s) {
         s.config.CurRegKind = kP;
         s.regs.InvTt = 0;
         s.regs.Kpt = 2.0f;
         s.regs.InvTc = 0;
         s.regs.Kpc = 20.0f;
     },
     Pins::Nothing},
    {"no_current_loop_limit_ignored",
     [](DriveState& s) {
         s.config.CurLoopOn = 0;
         s.config.CurLimitOn = 1;
         s.regs.Kpc = 2.0f;
         s.regs.InvTc = 1.0f / 0.044f;
     },
     Pins::Nothing},
    {"relay_current_limited",
     [](DriveState& s) {
         Relay(s);
         s.config.CurLimitOn = 1;
     },
     Pins::Urt},
    {"position_speed_limited",
     [](DriveState& s) {
         PositionLoop(s);
         s.config.SpeedLimitOn = 1;
     },
     Pins::Urs},
    {"position_elastic_both_limits",
     [](DriveState& s) {
         PositionLoop(s);
         Elastic(s);
         s.config.SpeedLimitOn = 1;
         s.config.CurLimitOn = 1;
     },
     Pins::Urs},
    {"elastic_no_position",
     [](DriveState& s) {
         Elastic(s);
         s.config.CurLimitOn = 1;
     },
     Pins::Urt},
    {"relay_position_elastic",
     [](DriveState& s) {
         Relay(s);
         PositionLoop(s);
         Elastic(s);
         s.config.SpeedLimitOn = 1;
     },
     Pins::Urs},
    {"no_current_loop_position",
     [](DriveState& s) {
         s.config.CurLoopOn = 0;
         s.regs.Kpc = 2.0f;
         s.regs.InvTc = 1.0f / 0.044f;
         PositionLoop(s);
         s.config.SpeedLimitOn = 1;
     },
     Pins::Urs},
};

const char* SchemeName(IntegrationMethod m) {
    return m == IntegrationMethod::RungeKutta4 ? "rk4" : "trapezoid";
}

// One line per row: the scheme, the row and the nine cells as hexadecimal bit patterns.
std::string RowLines(const ResultTable& table, IntegrationMethod method) {
    std::string text;
    for (int r = 0; r < kResultRows; ++r) {
        char line[128];
        int n = std::snprintf(line, sizeof line, "%s %2d", SchemeName(method), r);
        for (int c = 0; c < kResultColumns; ++c)
            n += std::snprintf(line + n, sizeof line - n, " %08x", BitsOf(table[r].column(c)));
        text.append(line, n).push_back('\n');
    }
    return text;
}

std::filesystem::path FixturePath(const char* name) {
    const char* root = std::getenv("KELDAN_SOURCE_DIR");
    const std::filesystem::path dir = root != nullptr
                                          ? std::filesystem::path(root) / "tests" / "core"
                                          : std::filesystem::path(__FILE__).parent_path();
    return dir / "fixtures" / (std::string(name) + ".rows");
}

class RowBits : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowBits, EveryCellOfBothSchemesAsStored) {
    const RowCase& c = GetParam();
    DriveState s = testing::rules::TunedStartupStudy();
    c.configure(s);
    std::string produced;
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        StepPlan plan;
        ASSERT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
        ResultTable table{};
        ASSERT_TRUE(IntegrateRows(s, method, plan, table, nullptr).completed);
        bool pinned = false;
        for (const ResultRow& row : table) {
            for (int col = 0; col < kResultColumns; ++col)
                ASSERT_TRUE(std::isfinite(row.column(col)));
            pinned = pinned || (c.pins == Pins::Urt && std::fabs(row.Urt) == s.params.UptKt) ||
                     (c.pins == Pins::Urs && std::fabs(row.Urs) == s.params.UpcKc);
        }
        EXPECT_EQ(pinned, c.pins != Pins::Nothing) << SchemeName(method);
        produced += RowLines(table, method);
    }

    const std::filesystem::path path = FixturePath(c.name);
    if (std::getenv("KELDAN_WRITE_ROW_FIXTURES") != nullptr) {
        std::ofstream(path, std::ios::binary) << produced;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    // Line by line, so a failure names the scheme and the row.
    std::istringstream want(stored.str()), got(produced);
    std::string wantLine, gotLine;
    while (std::getline(want, wantLine)) {
        ASSERT_TRUE(std::getline(got, gotLine)) << "missing: " << wantLine;
        ASSERT_EQ(gotLine, wantLine);
    }
    EXPECT_FALSE(std::getline(got, gotLine)) << "extra: " << gotLine;
}

// Every figure of a run's recorder, as bits (NaN marks a figure that does not exist).
std::vector<std::uint64_t> FigureBits(const TransientFigures& f) {
    std::vector<std::uint64_t> bits;
    const StepFigures& r = f.reference;
    const DisturbanceFigures& d = f.disturbance;
    for (const double v :
         {r.initial,         r.finalValue,        r.ideal,          r.steadyStateErrorPct,
          r.overshootPct,    r.peakValue,         r.peakTime,       r.riseTime,
          r.settling5,       r.settling2,         d.stepTime,       d.maxDeviation,
          d.maxDeviationPct, d.maxDeviationTime,  d.recoveryTime,   f.maxCurrent,
          f.maxCurrentTime,  f.maxVoltage,        f.maxVoltageTime, f.currentLimitTime,
          f.speedLimitTime,  f.converterLimitTime})
        bits.push_back(std::bit_cast<std::uint64_t>(v));
    bits.push_back(std::uint64_t(d.present) | std::uint64_t(f.converterLimitOn) << 1);
    bits.push_back(std::uint64_t(f.steps));
    return bits;
}

struct Outcome {
    ResultTable rows{};
    RunOutcome outcome;
    std::vector<std::uint64_t> figures;
};

PreparedRun Prepared(const DriveState& s, IntegrationMethod method, TransientRecorder* figures) {
    PreparedRun run{.state = s};
    run.method = method;
    run.model = UncheckedModel(s);
    EXPECT_EQ(PlanSteps(s, method, run.plan), PlanRefusal::None);
    run.figures = figures;
    if (figures != nullptr) figures->prepare(s, run.plan, run.model);
    return run;
}

Outcome Alone(const DriveState& s, IntegrationMethod method, bool watched) {
    TransientRecorder recorder;
    PreparedRun run = Prepared(s, method, watched ? &recorder : nullptr);
    IntegratePrepared(run);
    return {run.table, run.outcome,
            watched ? FigureBits(recorder.figures()) : std::vector<std::uint64_t>{}};
}

void ExpectSame(const Outcome& paired, const Outcome& alone, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(RowLines(paired.rows, IntegrationMethod::Trapezoid),
              RowLines(alone.rows, IntegrationMethod::Trapezoid));
    const RunOutcome &p = paired.outcome, &a = alone.outcome;
    EXPECT_EQ(p.completed, a.completed);
    EXPECT_EQ(p.diverged, a.diverged);
    EXPECT_EQ(BitsOf(p.divergedAt), BitsOf(a.divergedAt));
    EXPECT_EQ(p.beyondBoundColumn, a.beyondBoundColumn);
    EXPECT_EQ(p.overflowColumn, a.overflowColumn);
    EXPECT_EQ(p.steps, a.steps);
    EXPECT_EQ(p.evaluations, a.evaluations);
    EXPECT_EQ(paired.figures, alone.figures);
}

// A sweep integrates two points' runs side by side. The second run here is another drive of the
// same shape: a heavier load, a slower converter (so another step and another number of steps),
// and the drive as built, each option set in one run and not in the other, so that every
// branch of the equations is taken by one half and not by the other.
TEST_P(RowBits, TwoRunsSideBySideAreEachAsAlone) {
    const RowCase& c = GetParam();
    DriveState a = testing::rules::TunedStartupStudy();
    c.configure(a);
    DriveState b = a;
    b.params.Jn *= 1.5f;
    b.params.Ty *= 0.7f;
    float peakUa = 0;  // the converter is limited below the voltage the run reaches
    for (const ResultRow& row : Alone(b, IntegrationMethod::Trapezoid, false).rows)
        peakUa = std::max(peakUa, std::fabs(row.Ua));
    b.realism.Ud = 0.8f * peakUa;
    b.realism.Mc = 0.01f;
    a.realism.Bd = 0.001f;
    a.realism.Bn = 0.002f;
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        SCOPED_TRACE(SchemeName(method));
        for (const bool watched : {false, true}) {
            TransientRecorder recorderA, recorderB;
            PreparedRun ra = Prepared(a, method, watched ? &recorderA : nullptr);
            PreparedRun rb = Prepared(b, method, watched ? &recorderB : nullptr);
            IntegratePreparedPair(ra, rb);
            const auto figures = [&](TransientRecorder& r) {
                return watched ? FigureBits(r.figures()) : std::vector<std::uint64_t>{};
            };
            ExpectSame({ra.table, ra.outcome, figures(recorderA)}, Alone(a, method, watched),
                       "first");
            ExpectSame({rb.table, rb.outcome, figures(recorderB)}, Alone(b, method, watched),
                       "second");
        }
    }
}

// A run that diverges stops where it does alone, and the run beside it goes on to its end.
TEST(RunsSideBySide, OneDivergingLeavesTheOtherWhole) {
    DriveState sound = testing::rules::TunedStartupStudy();
    DriveState wild = sound;
    wild.regs.Kpc *= 400.0f;  // the speed loop's gain far past stability
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        SCOPED_TRACE(SchemeName(method));
        for (const bool wildFirst : {false, true}) {
            const DriveState& first = wildFirst ? wild : sound;
            const DriveState& second = wildFirst ? sound : wild;
            PreparedRun ra = Prepared(first, method, nullptr);
            PreparedRun rb = Prepared(second, method, nullptr);
            IntegratePreparedPair(ra, rb);
            const Outcome wildAlone = Alone(wild, method, false);
            ASSERT_TRUE(wildAlone.outcome.diverged);
            ExpectSame({ra.table, ra.outcome, {}}, Alone(first, method, false), "first");
            ExpectSame({rb.table, rb.outcome, {}}, Alone(second, method, false), "second");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, RowBits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
