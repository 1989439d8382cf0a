/*
 * Checks how a dense trace is thinned for drawing, how a single value is read from it, and how the
 * step between axis ticks is picked. The trace tests share one made-up trace, flat at 1 A with a
 * single outlying column, so a lost extreme or an invented value shows at once. The parameterised
 * suites run one body over a table of views or spans, and the plain tests cover empty input and
 * the edges of the data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "view/TickSteps.h"
#include "view/TraceDecimation.h"

namespace keldan {
namespace {

constexpr int kIa = 1;

// A flat current of 1 A over `n` columns 1 ms apart with one column, one step wide, at `spike`.
DenseTrace FlatWithSpike(std::size_t n, std::size_t spike, float value) {
    // `spike` is an index and must be below `n`. The times are floats, so column 614 lies near
    // 0.614 s rather than exactly on it; tests that need a column's exact time read it back from
    // `t`.
    DenseTrace tr;
    for (std::size_t k = 0; k < n; ++k) tr.t.push_back(float(k) * 1e-3f);
    for (int c = 0; c < kTracedValues; ++c)
        tr.first[c] = tr.low[c] = tr.high[c] = std::vector<float>(n, 1.0f);
    // All three series take the value, so the spike is there whichever of them a reader uses.
    tr.first[kIa][spike] = tr.low[kIa][spike] = tr.high[kIa][spike] = value;
    return tr;
}

struct SpikeCase {
    int pixels;
    double from, to;  // the view, s
    float spike;
};

class SpikeInView : public ::testing::TestWithParam<SpikeCase> {};

// Thinning must keep the extreme, stay in time order and bound its output: 300 pixels allow 3 *
// 302 = 906 points. The two spare pixels leave room for the columns just outside the view.
TEST_P(SpikeInView, SurvivesWithAtMostThreePointsPerPixel) {
    const SpikeCase& c = GetParam();
    const DenseTrace tr = FlatWithSpike(kTraceColumns, 614, c.spike);
    const PlotCurve curve = DecimateTrace(tr, kIa, c.from, c.to, c.pixels);
    ASSERT_FALSE(curve.y.empty());
    ASSERT_EQ(curve.t.size(), curve.y.size());
    EXPECT_LE(curve.y.size(), std::size_t(3 * (c.pixels + 2)));
    EXPECT_TRUE(std::is_sorted(curve.t.begin(), curve.t.end()));
    const auto [lo, hi] = std::minmax_element(curve.y.begin(), curve.y.end());
    // A spike of 50 has to be the maximum and one of -50 the minimum; the opposite extreme must
    // still be the flat 1 A.
    EXPECT_EQ(c.spike > 1 ? *hi : *lo, c.spike);
    EXPECT_EQ(c.spike > 1 ? *lo : *hi, 1.0);
}

// The views run from many columns per pixel (1 and 7 pixels) to many pixels per column: 0.614 to
// 0.6145 s is half a column step spread over 640 pixels.
INSTANTIATE_TEST_SUITE_P(Views, SpikeInView,
                         ::testing::Values(SpikeCase{1, 0, 1.023, 50}, SpikeCase{7, 0, 1.023, -50},
                                           SpikeCase{300, 0, 1.023, 50},
                                           SpikeCase{1920, 0, 1.023, -50},
                                           SpikeCase{640, 0.6, 0.7, 50},
                                           SpikeCase{640, 0.614, 0.6145, 50},
                                           SpikeCase{5000, 0, 1.023, 50}));

TEST(DecimateTrace, AViewAwayFromTheSpikeDoesNotShowIt) {
    const DenseTrace tr = FlatWithSpike(kTraceColumns, 614, 50);
    const PlotCurve curve = DecimateTrace(tr, kIa, 0.1, 0.5, 400);
    EXPECT_EQ(*std::max_element(curve.y.begin(), curve.y.end()), 1.0);
    // The curve reaches both edges: a column before the view and one at or past its end.
    EXPECT_LT(curve.t.front(), 0.1);
    EXPECT_GE(curve.t.back(), 0.5);
}

// Three separate reasons for an empty curve: a trace without columns, a view of zero width, and no
// pixels to draw on.
TEST(DecimateTrace, NothingToDrawGivesNoPoints) {
    const DenseTrace tr = FlatWithSpike(10, 3, 5);
    EXPECT_TRUE(DecimateTrace(DenseTrace{}, kIa, 0, 1, 100).t.empty());
    EXPECT_TRUE(DecimateTrace(tr, kIa, 1, 1, 100).t.empty());
    EXPECT_TRUE(DecimateTrace(tr, kIa, 0, 1, 0).t.empty());
}

TEST(TraceValueAt, InterpolatesBetweenColumnsAndNothingOutside) {
    const DenseTrace tr = FlatWithSpike(10, 3, 5);  // 1 A, 5 A at 3 ms, 1 A
    EXPECT_DOUBLE_EQ(*TraceValueAt(tr, kIa, tr.t[3]), 5.0);
    EXPECT_NEAR(*TraceValueAt(tr, kIa, (double(tr.t[2]) + tr.t[3]) / 2), 3.0, 1e-9);
    // From 5 A at 3 ms towards 1 A at 4 ms: 5 - 0.75 * 4 = 2. The tolerance is wider here because
    // the literal time meets float column times.
    EXPECT_NEAR(*TraceValueAt(tr, kIa, 0.00375), 2.0, 1e-4);  // 3/4 of the way down to 1 A
    EXPECT_DOUBLE_EQ(*TraceValueAt(tr, kIa, tr.t[9]), 1.0);
    EXPECT_FALSE(TraceValueAt(tr, kIa, -0.001).has_value());
    EXPECT_FALSE(TraceValueAt(tr, kIa, double(tr.t[9]) + 1e-4).has_value());
}

// `step` is the expected answer for at most `most` steps over `span`; 0 stands for a span that has
// no usable step.
struct StepCase {
    double span;
    int most;
    double step;
};

class TickStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(TickStep, IsTheSmallestOfOneTwoFiveThatFits) {
    const StepCase& c = GetParam();
    EXPECT_DOUBLE_EQ(RoundTickStep(c.span, c.most), c.step) << c.span << " / " << c.most;
}

// For a span of 1 and at most 4 steps, 0.25 is the least that fits, so the answer goes up to 0.5.
// The pairs 3 / 3 and 0.3 / 3 sit on a step, where rounding must not push the result to the next
// one. 1e300 * 1e300 overflows to infinity and is expected to give 0, like zero and negative
// spans.
INSTANTIATE_TEST_SUITE_P(Spans, TickStep,
                         ::testing::Values(StepCase{1, 10, 0.1}, StepCase{1, 4, 0.5},
                                           StepCase{1, 5, 0.2}, StepCase{7.3, 5, 2},
                                           StepCase{0.0461, 5, 0.01}, StepCase{100, 10, 10},
                                           StepCase{3, 3, 1}, StepCase{0.3, 3, 0.1},
                                           StepCase{-2, 4, 0}, StepCase{0, 4, 0},
                                           StepCase{1e300 * 1e300, 4, 0}, StepCase{9e-7, 4, 5e-7}));

}  // namespace
}  // namespace keldan
