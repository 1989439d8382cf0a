/*
 * Checks the store of kept runs: which runs survive once it is full, whether a kept run can
 * rebuild the drive state its loops are analysed from, and how a label reports the difference from
 * the run before. Each test creates its own store, starts from MakeStartupState() and passes
 * states through keep(), which numbers the runs from 1. The label cases are a table of edits and
 * expected texts, all run through one parameterised test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/DriveState.h"
#include "core/FrequencyResponse.h"
#include "view/RunStore.h"

namespace keldan {
namespace {

// Builds a trace with a single time point at 0, where every traced value has the same first, low
// and high, so one number is enough to recognise the trace later.
DenseTrace OneColumn(float value) {
    DenseTrace t;
    t.t = {0.0f};
    for (int c = 0; c < kTracedValues; ++c) t.first[c] = t.low[c] = t.high[c] = {value};
    return t;
}

TEST(RunStore, KeepsTheLastTwentyRunsOldestFirst) {
    RunStore store;
    DriveState s = MakeStartupState();
    for (int i = 1; i <= 25; ++i) {
        // Changing one setting per pass gives each run a difference to name, while the trace
        // carries the run's own number.
        s.integration.IntTime = 0.01f * float(i);
        store.keep(s, IntegrationMethod::Trapezoid, 1, TransientFigures{}, OneColumn(float(i)));
    }
    ASSERT_EQ(store.runs().size(), RunStore::kCapacity);
    // With 25 runs kept and room for 20, runs 1 to 5 are dropped, so the front is 25 - 20 + 1 = 6.
    EXPECT_EQ(store.runs().front().number, 6);
    EXPECT_EQ(store.runs().back().number, 25);
    EXPECT_EQ(store.runs().front().trace.first[1][0], 6.0f);
    EXPECT_EQ(store.find(5), nullptr);
    // Stops the test here if the run is not found, because the next line dereferences the pointer.
    ASSERT_NE(store.find(13), nullptr);
    EXPECT_EQ(store.find(13)->trace.first[1][0], 13.0f);
    // The run that fell out still counts as the one before for the next label.
    EXPECT_EQ(store.runs().front().change, "IntTime 0.05 \u2192 0.06");
}

// A kept run gives back the drive its loops are analysed from: the same loops, designs and
// responses on the same grid as the drive the run was made with (the tuning's loop gains
// included: the current loop's designed crossover is one of them).
TEST(RunStore, KeepsWhatItsLoopsAreAnalysedFrom) {
    DriveState s = MakeStartupState();
    s.config.CurLoopOn = true;
    s.config.CurRegKind = kPI;
    s.config.SpeedRegKind = kPI;
    // The values are matched to the fields by position, so reordering the fields would change this
    // setup.
    s.regs = {0.8f, 0.017f, 12.0f, 0.004f, 0, 0, 1.0f / 0.017f, 250.0f, 0};
    s.gains.CurLoopGain = 1250.0f;
    // Friction and the digital controller change the loops too.
    s.realism.Bd = 0.5f;
    s.realism.Ts = 0.0002f;
    RunStore store;
    // Figures and trace are left empty, so state() has to work from the kept settings alone.
    const KeptRun& run = store.keep(s, IntegrationMethod::RungeKutta4, 4, {}, {});
    EXPECT_EQ(run.variant, 4);
    const DriveState kept = run.state();
    const std::vector<double> grid = FrequencyGrid(s, 60);
    EXPECT_EQ(FrequencyGrid(kept, 60), grid);
    // Both analyses use the one grid, so responses can be compared point by point. Equality is
    // exact, since the same inputs should give the same numbers.
    const std::vector<LoopResponse> want = AnalyseLoops(s, grid), got = AnalyseLoops(kept, grid);
    ASSERT_EQ(got.size(), want.size());
    // With no loops the comparison below would pass without checking anything.
    ASSERT_FALSE(want.empty());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].loop, want[i].loop);
        ASSERT_TRUE(want[i].sampled && got[i].sampled) << i;
        EXPECT_EQ(got[i].sampled->largestPoleModulus, want[i].sampled->largestPoleModulus) << i;
        EXPECT_EQ(got[i].design.crossover, want[i].design.crossover) << i;
        ASSERT_EQ(got[i].open.size(), want[i].open.size());
        for (std::size_t k = 0; k < want[i].open.size(); ++k) {
            EXPECT_EQ(got[i].open[k].magDb, want[i].open[k].magDb);
            EXPECT_EQ(got[i].closed[k].phaseDeg, want[i].closed[k].phaseDeg);
        }
    }
}

// The edits are plain function pointers, so the lambdas in the table cannot capture. They change
// the arguments in place before the second keep().
struct LabelCase {
    const char* name;
    void (*change)(DriveState&, IntegrationMethod&, std::int32_t& variant);
    const char* label;  // of the second run
};

class RunLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(RunLabel, NamesWhatChangedFromTheRunBefore) {
    RunStore store;
    DriveState s = MakeStartupState();
    IntegrationMethod m = IntegrationMethod::Trapezoid;
    std::int32_t variant = 1;
    // The first run has nothing to be compared with, so its label says so; it is also the baseline
    // for the second.
    EXPECT_EQ(store.keep(s, m, variant, {}, {}).label(), "Прогон 1, вариант 1: первый прогон");
    GetParam().change(s, m, variant);
    EXPECT_EQ(store.keep(s, m, variant, {}, {}).label(), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RunLabel,
    ::testing::Values(
        LabelCase{"Nothing", [](DriveState&, IntegrationMethod&, std::int32_t&) {},
                  "Прогон 2, вариант 1: без изменений"},
        LabelCase{"LoadInertia",
                  [](DriveState& s, IntegrationMethod&, std::int32_t&) { s.params.Jn = 0.1f; },
                  "Прогон 2, вариант 1: Jn 0.0461 \u2192 0.1"},
        LabelCase{"DerivedValuesAreNotNamed",
                  [](DriveState& s, IntegrationMethod&, std::int32_t&) {
                      s.params.Jd = 0.02f;
                      // Recomputes the quantities that depend on Jd, yet the label must list only
                      // Jd itself.
                      UpdateDerivedQuantities(s.params);
                  },
                  "Прогон 2, вариант 1: Jd 0.014 \u2192 0.02"},
        LabelCase{"MethodAndVariant",
                  [](DriveState&, IntegrationMethod& m, std::int32_t& variant) {
                      m = IntegrationMethod::RungeKutta4;
                      // The variant appears in the label's heading and is not listed among the
                      // changes.
                      variant = 3;
                  },
                  "Прогон 2, вариант 3: method trapezoid \u2192 rk4"},
        LabelCase{"ConfigurationAndSettings",
                  [](DriveState& s, IntegrationMethod&, std::int32_t&) {
                      s.config.PosLoopOn = true;
                      s.regs.Kpc = 2.5f;
                  },
                  "Прогон 2, вариант 1: PosLoopOn 0 \u2192 1, Kpc 0 \u2192 2.5"},
        LabelCase{"DriveAsBuilt",
                  [](DriveState& s, IntegrationMethod&, std::int32_t&) {
                      s.realism.Ud = 440;
                      s.realism.Ts = 0.0005f;
                      // The rule is shown by name, unlike the numeric settings beside it.
                      s.realism.rule = DiscretisationRule::Forward;
                  },
                  "Прогон 2, вариант 1: Ud 0 \u2192 440, Ts 0 \u2192 0.0005, rule tustin "
                  "\u2192 forward"},
        LabelCase{"BeyondThreeAreCounted",
                  [](DriveState& s, IntegrationMethod&, std::int32_t&) {
                      s.params.Ra = 3;
                      s.params.Te = 0.02f;
                      s.params.Km = 2;
                      // Five settings change here: Ra, Te and Km are named, and Kw and IntParam
                      // are only counted, giving 5 - 3 = 2 at the end of the label.
                      s.params.Kw = 2;
                      s.integration.IntParam = 30;
                  },
                  "Прогон 2, вариант 1: Ra 2.53 \u2192 3, Te 0.0173 \u2192 0.02, Km 1.86 \u2192 "
                  "2 и еще 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
