#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "resources/StringTable.h"
#include "view/GraphGeometry.h"

namespace keldan {
namespace {

// A monospaced font of 8 x 16 pixels: every character of the labels is 8 pixels wide.
GraphFont MonoFont() {
    return {8, 16, [](std::string_view text) { return 8 * static_cast<int>(text.size()); }};
}

// The variable whose column is `column`, found through the menu order.
std::int16_t VarOfColumn(int column) {
    for (int v = 0; v < kResultVarCount; ++v)
        if (ResultVarColumn(v) == column) return static_cast<std::int16_t>(v);
    ADD_FAILURE() << "no variable for column " << column;
    return -1;
}

// A table whose rows run evenly from t = 0 to t = T, with column `column` given per row.
ResultTable MakeTable(float T, int column, const std::function<float(int row)>& value) {
    ResultTable table{};
    for (int r = 0; r < kResultRows; ++r) {
        table[r].t = r == kResultRows - 1 ? T : static_cast<float>(T * r / 99.0);
        table[r].column(column) = value(r);
    }
    return table;
}

constexpr int kW = 0;  // column of the motor speed, the variable "Ск."

// With the 8 x 16 font and a 1000 x 700 client: mx 80, my 32, x0 85, x1 888, y0 64, y1 668; the
// plot is 803 x 604 pixels.
constexpr int kClientW = 1000, kClientH = 700;

// ---------------------------------------------------------------------------------------------
// The frame: margins, axes, arrowheads and grid from the font metrics and the client size.

struct FrameCase {
    const char* name;
    int aveCharWidth, charHeight, width, height;
    std::int16_t mx, my, x0, x1, y0, y1;
    std::int16_t arrowHalf, arrowLength;
    std::int16_t firstGridRow, lastGridRow, firstGridColumn, lastGridColumn;
    std::int16_t gridColumn9;
};

class GraphFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(GraphFrameTest, MarginsAxesArrowheadsAndGrid) {
    const FrameCase& c = GetParam();
    const GraphFrame f = GraphFrame::Make(c.aveCharWidth, c.charHeight, c.width, c.height);
    EXPECT_EQ(f.mx, c.mx);
    EXPECT_EQ(f.my, c.my);
    EXPECT_EQ(f.x0, c.x0);
    EXPECT_EQ(f.x1, c.x1);
    EXPECT_EQ(f.y0, c.y0);
    EXPECT_EQ(f.y1, c.y1);

    // The vertical axis from its tip my above the plot down to the corner, then right to W - mx.
    const std::int16_t tipX = static_cast<std::int16_t>(f.W - f.mx);
    ASSERT_EQ(f.axes.size(), 3u);
    EXPECT_EQ(f.axes[0], (GraphPoint{c.x0, c.my}));
    EXPECT_EQ(f.axes[1], (GraphPoint{c.x0, c.y1}));
    EXPECT_EQ(f.axes[2], (GraphPoint{tipX, c.y1}));

    ASSERT_EQ(f.arrowheads.size(), 4u);
    const GraphPoint top{c.x0, c.my}, right{tipX, c.y1};
    const auto at = [](int x, int y) {
        return GraphPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    };
    EXPECT_EQ(f.arrowheads[0], (GraphLine{top, at(c.x0 - c.arrowHalf, c.my + c.arrowLength)}));
    EXPECT_EQ(f.arrowheads[1], (GraphLine{top, at(c.x0 + c.arrowHalf, c.my + c.arrowLength)}));
    EXPECT_EQ(f.arrowheads[2], (GraphLine{right, at(tipX - c.arrowLength, c.y1 + c.arrowHalf)}));
    EXPECT_EQ(f.arrowheads[3], (GraphLine{right, at(tipX - c.arrowLength, c.y1 - c.arrowHalf)}));

    ASSERT_EQ(f.gridRows.size(), 10u);
    ASSERT_EQ(f.gridColumns.size(), 10u);
    EXPECT_EQ(f.gridRows.front(), (GraphLine{{c.x0, c.firstGridRow}, {c.x1, c.firstGridRow}}));
    EXPECT_EQ(f.gridRows.back(), (GraphLine{{c.x0, c.lastGridRow}, {c.x1, c.lastGridRow}}));
    EXPECT_EQ(f.gridColumns.front(),
              (GraphLine{{c.firstGridColumn, c.y0}, {c.firstGridColumn, c.y1}}));
    EXPECT_EQ(f.gridColumns.back(),
              (GraphLine{{c.lastGridColumn, c.y0}, {c.lastGridColumn, c.y1}}));
    EXPECT_EQ(f.gridColumns[8].from.x, c.gridColumn9);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GraphFrameTest,
    ::testing::Values(
        // 668 - 604/10 = 607.6 and 80.3 + 85 = 165.3 truncate; line 10 lies on y0 and x1.
        FrameCase{"Usual", 8, 16, 1000, 700, 80, 32, 85, 888, 64, 668, 6, 20, 607, 64, 165, 888,
                  807},
        // The arrowheads follow the width only: 1920 div 150 = 12, div 50 = 38.
        FrameCase{"FullHd", 7, 13, 1920, 1080, 70, 26, 75, 1824, 52, 1054, 12, 38, 953, 52, 249,
                  1824, 1649},
        // Too small for its margins: x1 < x0 and y1 < y0. Line 9 at -87.3 + 85 = -2.3 truncates
        // towards zero to -2 (rounding down would give -3); line 1 at 8 + 5.6 to 13.
        FrameCase{"TooSmall", 8, 16, 100, 40, 80, 32, 85, -12, 64, 8, 0, 2, 13, 64, 75, -12, -2},
        // A client wider than 16-bit coordinates reach is taken as 32767 wide.
        FrameCase{"Huge", 8, 16, 40000, 700, 80, 32, 85, 32655, 64, 668, 218, 655, 607, 64, 3342,
                  32655, 29398},
        // Sums and products are 16-bit: 10 x 3300 wraps to -32536, and x1 = 1000 + 32536 - 32
        // wraps to -32032.
        FrameCase{"SixteenBitWrap", 3300, 16, 1000, 700, -32536, 32, -32531, -32032, 64, 668, 6, 20,
                  607, 64, -32481, -32032, -32081}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Pixels of values and times at the bottom, middle and top of their ranges.

TEST(GraphScaleTest, MinMiddleAndMaxFallOnTheEdgesAndTheMiddleOfThePlot) {
    // A range of 8 over 604 pixels (75.5 per unit) and 0.0625 s over 803 (12848 per second) are
    // exact in single precision, so every pixel below is exact arithmetic.
    const ResultTable table = MakeTable(0.0625f, kW, [](int r) { return 1.0f + 8.0f * r / 99; });
    const GraphFrame f = GraphFrame::Make(8, 16, kClientW, kClientH);
    const GraphScale s = GraphScale::Make(f, table, kW);
    EXPECT_FLOAT_EQ(s.min, 1.0f);
    EXPECT_FLOAT_EQ(s.max, 9.0f);
    EXPECT_EQ(s.yscale, 75.5f);
    EXPECT_EQ(s.xscale, 12848.0f);
    EXPECT_FALSE(s.flatValues);
    EXPECT_FALSE(s.flatTime);

    EXPECT_EQ(s.Y(f, s.min), f.y1);
    EXPECT_EQ(s.Y(f, 5.0f), 366);  // 668 - 4 * 75.5
    EXPECT_EQ(s.Y(f, s.max), f.y0);
    EXPECT_EQ(s.X(f, 0, 0.0f), f.x0);
    EXPECT_EQ(s.X(f, 50, 0.03125f), 85 + 401);  // 0.03125 * 12848 = 401.5 truncates
    EXPECT_EQ(s.X(f, 99, 0.0625f), f.x1);
}

TEST(GraphScaleTest, ScalesAreStoredInSinglePrecision) {
    // 500 / 0.07 rounded to float is 7142.85693, a little below the exact 7142.857142...: so t of
    // row 99 lands 0.0000x short of x1 and truncates one pixel left of it. With 0.0625 s the
    // stored scale is exact and the last point lies on x1.
    const GraphFrame f = GraphFrame::Make(8, 16, 697, kClientH);  // 500 pixels wide
    ASSERT_EQ(f.x1 - f.x0, 500);
    const GraphScale inexact =
        GraphScale::Make(f, MakeTable(0.07f, kW, [](int r) { return float(r); }), kW);
    EXPECT_EQ(inexact.xscale, static_cast<float>(500 / static_cast<long double>(0.07f)));
    EXPECT_EQ(inexact.X(f, 99, 0.07f), f.x1 - 1);
    const GraphScale exact =
        GraphScale::Make(f, MakeTable(0.0625f, kW, [](int r) { return float(r); }), kW);
    EXPECT_EQ(exact.X(f, 99, 0.0625f), f.x1);
}

// ---------------------------------------------------------------------------------------------
// The value range scan and the value labels.

struct RangeCase {
    const char* name;
    std::function<float(int row)> value;
    float min, max;
    const char* bottomLabel;
    const char* middleLabel;
    const char* topLabel;
    std::int16_t firstY, lastY;  // pixels of rows 0 and 99
};

class GraphRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(GraphRangeTest, ColumnIsScaledBetweenItsSmallestAndLargestValue) {
    const RangeCase& c = GetParam();
    const ResultTable table = MakeTable(0.0625f, kW, c.value);
    const GraphGeometry g =
        ComputeGraphGeometry(table, VarOfColumn(kW), -1, MonoFont(), kClientW, kClientH);
    EXPECT_EQ(g.scale.min, c.min);
    EXPECT_EQ(g.scale.max, c.max);
    ASSERT_EQ(g.valueLabels.size(), 11u);
    EXPECT_EQ(g.valueLabels[0].text, c.bottomLabel);
    EXPECT_EQ(g.valueLabels[5].text, c.middleLabel);
    EXPECT_EQ(g.valueLabels[10].text, c.topLabel);
    ASSERT_EQ(g.curve.size(), 1u);
    ASSERT_EQ(g.curve[0].size(), 100u);
    EXPECT_EQ(g.curve[0].front(), (GraphPoint{86, c.firstY}));
    EXPECT_EQ(g.curve[0].back(), (GraphPoint{888, c.lastY}));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, GraphRangeTest,
    ::testing::Values(
        // Rising from above zero: scaled from its first value (bottom) to its last (top).
        RangeCase{"RisingFromAboveZero", [](int r) { return 1.0f + 8.0f * r / 99; }, 1.0f, 9.0f,
                  "1.0000", "5.0000", "9.0000", 668, 64},
        // All positive with its extremes inside: the smallest on y1, the largest on y0.
        RangeCase{"PositiveHump", [](int r) { return r == 40   ? 10.0f
                                                     : r == 70 ? 2.0f
                                                               : 6.0f; },
                  2.0f, 10.0f, "2.0000", "6.0000", "10.0000", 366, 366},
        // Never above zero: the range reaches up to the scan's tiny start value, so the top label
        // reads zero and the curve's largest value -1 stands an eighth below the top.
        RangeCase{"AllNegative", [](int r) { return -8.0f + 7.0f * r / 99; }, -8.0f,
                  GraphScale::kMaxStart, "-8.0000", "-4.0000", "0.0000", 668, 139},
        // Falling to zero: the largest value comes first, so the curve starts on the top edge.
        RangeCase{"FallingToZero", [](int r) { return 8.0f - 8.0f * r / 99; }, 0.0f, 8.0f, "0.0000",
                  "4.0000", "8.0000", 64, 668}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphLabelsTest, ValueLabelsStandLeftOfTheAxisCentredOnTheirGridLines) {
    const GraphGeometry g =
        ComputeGraphGeometry(MakeTable(0.0625f, kW, [](int r) { return 1.0f + 8.0f * r / 99; }),
                             VarOfColumn(kW), -1, MonoFont(), kClientW, kClientH);
    ASSERT_EQ(g.valueLabels.size(), 11u);
    // Label i's top is trunc(668 - 60.4 i - 8): 660 for i = 0, 599.6 -> 599 for i = 1, 56 for 10.
    const std::int16_t tops[] = {660, 599, 539, 478, 418, 358, 297, 237, 176, 116, 56};
    for (int i = 0; i <= 10; ++i) {
        const GraphLabel& l = g.valueLabels[i];
        EXPECT_EQ(l.top, tops[i]) << "label " << i;
        EXPECT_EQ(l.bottom, tops[i] + 16) << "label " << i;
        EXPECT_EQ(l.left, 6);
        EXPECT_EQ(l.right, 85 - 6);
        EXPECT_TRUE(l.alignRight);
    }
    EXPECT_EQ(g.valueLabels[3].text, "3.4000");
}

TEST(GraphLabelsTest, FiveTimeLabelsUnderEveryOtherGridLineThenTheAxisName) {
    const GraphGeometry g =
        ComputeGraphGeometry(MakeTable(0.05f, kW, [](int r) { return float(r); }), VarOfColumn(kW),
                             -1, MonoFont(), kClientW, kClientH);
    ASSERT_EQ(g.timeLabels.size(), 6u);
    const char* texts[] = {"0.0050000", "0.0150000", "0.0250000", "0.0350000", "0.0450000"};
    // Division 803 div 10 = 80; each number is 9 characters, 72 pixels, so it starts 36 left.
    const int odd[] = {1, 3, 5, 7, 9};
    for (int k = 0; k < 5; ++k) {
        const GraphLabel& l = g.timeLabels[k];
        EXPECT_EQ(l.text, texts[k]);
        EXPECT_EQ(l.left, odd[k] * 80 + 85 - 36) << l.text;
        EXPECT_EQ(l.right, l.left + 80) << l.text;  // mx wide
        EXPECT_EQ(l.top, 668 + 3);
        EXPECT_EQ(l.bottom, 668 + 3 + 16);
        EXPECT_FALSE(l.alignRight);
    }
    const GraphLabel& name = g.timeLabels[5];
    EXPECT_EQ(name.text, LoadString(str::TimeAxis));
    EXPECT_EQ(name.left, 11 * 80 + 85 - 16);
}

TEST(GraphLabelsTest, TitleIsTheVariablesFullNameAboveThePlot) {
    for (std::int16_t var = 0; var < kResultVarCount; ++var) {
        const GraphGeometry g = ComputeGraphGeometry(
            MakeTable(0.05f, ResultVarColumn(var), [](int r) { return float(r); }), var, -1,
            MonoFont(), kClientW, kClientH);
        EXPECT_EQ(g.title, ResultVar(var).fullName) << "variable " << var;
        EXPECT_EQ(g.titleAt, (GraphPoint{85 + 160, 16}));
    }
}

// ---------------------------------------------------------------------------------------------
// What is drawn for PlotVar and MarkRow.

TEST(GraphPictureTest, WithoutAVariableOnlyTheFrameIsDrawn) {
    const ResultTable table = MakeTable(0.05f, kW, [](int r) { return float(r); });
    const GraphGeometry g = ComputeGraphGeometry(table, -1, 0, MonoFont(), kClientW, kClientH);
    EXPECT_FALSE(g.hasCurve);
    EXPECT_EQ(g.frame.gridRows.size(), 10u);
    EXPECT_EQ(g.frame.axes.size(), 3u);
    EXPECT_TRUE(g.curve.empty());
    EXPECT_TRUE(g.timeLabels.empty());
    EXPECT_TRUE(g.valueLabels.empty());
    EXPECT_TRUE(g.title.empty());
    EXPECT_FALSE(g.marker);  // MarkRow alone draws nothing
}

TEST(GraphPictureTest, MarkerStandsAtTheTimeOfTheMarkedRow) {
    const ResultTable table = MakeTable(0.0625f, kW, [](int r) { return float(r); });
    struct Case {
        std::int16_t row;
        std::optional<std::int16_t> x;
    };
    // Row 0 on the axis (time 0), not on the curve's first point one pixel right of it.
    const Case cases[] = {{0, 85}, {99, 888}, {-1, std::nullopt}, {100, std::nullopt}};
    for (const Case& c : cases) {
        const GraphGeometry g =
            ComputeGraphGeometry(table, VarOfColumn(kW), c.row, MonoFont(), kClientW, kClientH);
        if (!c.x) {
            EXPECT_FALSE(g.marker) << "row " << c.row;
            continue;
        }
        ASSERT_TRUE(g.marker) << "row " << c.row;
        EXPECT_EQ(*g.marker, (GraphLine{{*c.x, 64}, {*c.x, 668}})) << "row " << c.row;
    }
}

TEST(GraphPictureTest, FirstPointStandsOnePixelRightOfTheAxisWhateverItsTime) {
    ResultTable table = MakeTable(0.0625f, kW, [](int r) { return float(r); });
    table[0].t = 0.03125f;  // half the axis
    const GraphGeometry g =
        ComputeGraphGeometry(table, VarOfColumn(kW), -1, MonoFont(), kClientW, kClientH);
    ASSERT_EQ(g.curve.size(), 1u);
    EXPECT_EQ(g.curve[0].front().x, 86);
}

// ---------------------------------------------------------------------------------------------
// Columns and time axes without a scale, and values no pixel can show.

TEST(GraphDegenerateTest, ConstantColumnIsAFlatLineInTheMiddleWithLabelsCentredOnIt) {
    struct Case {
        const char* name;
        float value;
        const char* bottom;
        const char* middle;
        const char* top;
    };
    const Case cases[] = {
        {"positive", 10.0f, "0.0000", "10.0000", "20.0000"},
        // Its labels' 39 digits fit no box: a power of ten, with 0 at the bottom.
        {"large", 3.0e38f, "0", "3e38", "6e38"},
        // Zero throughout: the range is only the scan's start value wide.
        {"zero", 0.0f, "-1.0000", "0.0000", "1.0000"},
        {"tiny", 1.0e-5f, "-1.0000", "0.0000", "1.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultTable table = MakeTable(0.0625f, kW, [&](int) { return c.value; });
        const GraphGeometry g =
            ComputeGraphGeometry(table, VarOfColumn(kW), -1, MonoFont(), kClientW, kClientH);
        EXPECT_TRUE(g.scale.flatValues);
        ASSERT_EQ(g.valueLabels.size(), 11u);
        EXPECT_EQ(g.valueLabels[0].text, c.bottom);
        EXPECT_EQ(g.valueLabels[5].text, c.middle);
        EXPECT_EQ(g.valueLabels[10].text, c.top);
        ASSERT_EQ(g.curve.size(), 1u);
        ASSERT_EQ(g.curve[0].size(), 100u);
        // Grid line 5: 668 - 3020/10 = 366, for every row.
        for (const GraphPoint& p : g.curve[0]) EXPECT_EQ(p.y, 366);
        EXPECT_EQ(g.curve[0].back().x, 888);
    }
}

TEST(GraphDegenerateTest, ZeroTimeAxisSpreadsTheRowsOverThePlot) {
    const ResultTable table = MakeTable(0.0f, kW, [](int r) { return 8.0f * r / 99; });
    const GraphGeometry g =
        ComputeGraphGeometry(table, VarOfColumn(kW), 99, MonoFont(), kClientW, kClientH);
    EXPECT_TRUE(g.scale.flatTime);
    EXPECT_FALSE(g.scale.flatValues);
    ASSERT_EQ(g.curve.size(), 1u);
    ASSERT_EQ(g.curve[0].size(), 100u);
    EXPECT_EQ(g.curve[0][0], (GraphPoint{86, 668}));
    EXPECT_EQ(g.curve[0][33].x, 85 + 267);  // 803 / 99 * 33 = 267.67
    EXPECT_EQ(g.curve[0][99], (GraphPoint{888, 64}));
    ASSERT_TRUE(g.marker);
    EXPECT_EQ(g.marker->from.x, 888);
    ASSERT_EQ(g.timeLabels.size(), 6u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g.timeLabels[k].text, "0.0000000");
}

TEST(GraphDegenerateTest, ConstantColumnOverZeroTimeIsAFlatLineAcrossThePlot) {
    const ResultTable table = MakeTable(0.0f, kW, [](int) { return 0.0f; });
    const GraphGeometry g =
        ComputeGraphGeometry(table, VarOfColumn(kW), 0, MonoFont(), kClientW, kClientH);
    ASSERT_EQ(g.curve.size(), 1u);
    EXPECT_EQ(g.curve[0].front(), (GraphPoint{86, 366}));
    EXPECT_EQ(g.curve[0].back(), (GraphPoint{888, 366}));
    ASSERT_TRUE(g.marker);
    EXPECT_EQ(g.marker->from.x, 85);
}

TEST(GraphDegenerateTest, ValuesThatAreNotFiniteBreakTheCurveAndLeaveTheScale) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<float(int)> value;
        std::vector<std::size_t> runs;  // points of each polyline
    };
    const Case cases[] = {
        {"nan in the middle",
         [&](int r) { return r == 50 ? nan : 1.0f + 8.0f * r / 99; },
         {50, 49}},
        {"infinities",
         [&](int r) { return r == 10   ? inf
                             : r == 20 ? -inf
                                       : 1.0f + 8.0f * r / 99; },
         {10, 9, 79}},
        {"first row", [&](int r) { return r == 0 ? nan : 1.0f + 8.0f * r / 99; }, {99}},
        {"float max", [&](int r) { return r == 99   ? 9.0f
                                          : r == 98 ? 3.4e38f
                                                    : 1.0f; }, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphGeometry g = ComputeGraphGeometry(
            MakeTable(0.0625f, kW, c.value), VarOfColumn(kW), -1, MonoFont(), kClientW, kClientH);
        std::vector<std::size_t> runs;
        for (const auto& run : g.curve) runs.push_back(run.size());
        EXPECT_EQ(runs, c.runs);
        // The stored scale may put the largest value a fraction above y0, one pixel up.
        for (const auto& run : g.curve)
            for (const GraphPoint& p : run) {
                EXPECT_GE(p.y, 64 - 1);
                EXPECT_LE(p.y, 668);
            }
        for (const GraphLabel& l : g.valueLabels) {
            EXPECT_EQ(l.text.find("nan"), std::string::npos);
            EXPECT_EQ(l.text.find("inf"), std::string::npos);
        }
    }
}

TEST(GraphDegenerateTest, ColumnWithoutAFiniteValueDrawsNoCurveAndNoValueLabels) {
    const ResultTable table =
        MakeTable(0.05f, kW, [](int) { return std::numeric_limits<float>::quiet_NaN(); });
    const GraphGeometry g =
        ComputeGraphGeometry(table, VarOfColumn(kW), 5, MonoFont(), kClientW, kClientH);
    EXPECT_FALSE(g.scale.anyValue);
    EXPECT_TRUE(g.curve.empty());
    EXPECT_TRUE(g.valueLabels.empty());
    EXPECT_EQ(g.timeLabels.size(), 6u);  // the time axis is still whole
    EXPECT_TRUE(g.marker);
}

TEST(GraphDegenerateTest, TimeAxisWithoutAScaleSpreadsTheRowsAndLabelsOnlyFiniteTimes) {
    for (float T : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -0.05f, 1.0e-44f}) {
        SCOPED_TRACE(T);
        const ResultTable table = MakeTable(T, kW, [](int r) { return float(r); });
        const GraphGeometry g =
            ComputeGraphGeometry(table, VarOfColumn(kW), 0, MonoFont(), kClientW, kClientH);
        EXPECT_TRUE(g.scale.flatTime);
        for (const GraphLabel& l : g.timeLabels) {
            EXPECT_EQ(l.text.find("nan"), std::string::npos);
            EXPECT_EQ(l.text.find("inf"), std::string::npos);
        }
        const std::size_t numbers = std::isfinite(T) ? 5 : 0;
        EXPECT_EQ(g.timeLabels.size(), numbers + 1);
        ASSERT_FALSE(g.curve.empty());
        EXPECT_EQ(g.curve.back().back().x, 888);
    }
}

TEST(GraphDegenerateTest, PixelsBeyondSixteenBitsAreNeverConverted) {
    struct Case {
        long double v;
        std::optional<std::int16_t> pixel;
    };
    const Case cases[] = {
        {32767.9L, 32767},
        {-32768.9L, -32768},
        {32768.0L, std::nullopt},
        {-32769.0L, std::nullopt},
        {-0.9L, 0},
        {12.7L, 12},
        {std::numeric_limits<long double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<long double>::infinity(), std::nullopt},
        {1.0e30L, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToPixel(c.v), c.pixel) << c.v;
}

// ---------------------------------------------------------------------------------------------
// Labels that show their numbers whole, in boxes of every size, and never run into each other.

// What a label's text reads as a number, whatever the locale.
double Reads(const std::string& text) {
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size())
        << "not a whole number: \"" << text << '"';
    return v;
}

int Width(const GraphFont& font, const std::string& text) {
    return font.textWidth(text);
}

// Every value label fits its box, reads within a twentieth of a division of the value at its
// grid line, and the labels rise from the bottom up.
void ExpectValueLabelsWhole(const GraphGeometry& g, const GraphFont& font) {
    const GraphScale& s = g.scale;
    const int room = g.frame.x0 - 12;
    const long double division = s.labelSpan / 10;
    double below = -std::numeric_limits<double>::infinity();
    for (const GraphLabel& l : g.valueLabels) {
        SCOPED_TRACE(l.text);
        EXPECT_LE(Width(font, l.text), l.right - l.left);
        EXPECT_EQ(l.left, 6);
        EXPECT_LE(l.right - l.left, room);
        // The grid line this label is centred on.
        const long double line =
            (g.frame.y1 - (l.top + font.charHeight / 2)) / ((g.frame.y1 - g.frame.y0) / 10.0L);
        const long double value = s.labelMin + division * std::lround(line);
        EXPECT_NEAR(Reads(l.text), static_cast<double>(value), static_cast<double>(division / 20));
        EXPECT_GT(Reads(l.text), below);
        below = Reads(l.text);
    }
}

struct WholeLabelCase {
    const char* name;
    float bottom, top;    // the column's smallest and largest value
    const char* lowest;   // label 0
    const char* highest;  // label 10
};

class GraphWholeLabelTest : public ::testing::TestWithParam<WholeLabelCase> {};

TEST_P(GraphWholeLabelTest, EveryValueLabelShowsItsNumberWhole) {
    const WholeLabelCase& c = GetParam();
    const ResultTable table = MakeTable(0.05f, kW, [&](int r) {
        return r == 10 ? c.bottom : r == 20 ? c.top : c.bottom;
    });
    const GraphFont font = MonoFont();
    const GraphGeometry g =
        ComputeGraphGeometry(table, VarOfColumn(kW), -1, font, kClientW, kClientH);
    ASSERT_EQ(g.valueLabels.size(), 11u);
    EXPECT_EQ(g.valueLabels.front().text, c.lowest);
    EXPECT_EQ(g.valueLabels.back().text, c.highest);
    ExpectValueLabelsWhole(g, font);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, GraphWholeLabelTest,
    ::testing::Values(
        // The armature voltage of the start-up drive with Upc = 1000: "%4.4f" would need 11 and
        // 12 characters in a box of 9; one decimal fits both ends.
        WholeLabelCase{"ArmatureVoltageAtUpc1000", -509539.6f, 788729.25f, "-509539.6", "788729.2"},
        // A speed that fits the view's own format keeps it.
        WholeLabelCase{"SpeedAtUpc1000", 0.0f, 1537.7424f, "0.0000", "1537.7424"},
        // A run that blows up: no fixed format fits, a power of ten does.
        WholeLabelCase{"Diverging", -1.5e22f, 3.0e22f, "-1.5e22", "3e22"},
        WholeLabelCase{"DivergingUpwards", 0.0f, 1.5e22f, "0", "1.5e22"},
        // Millivolts over a range "%4.4f" shows only as zeros: a power of ten tells them apart.
        WholeLabelCase{"Tiny", 1.0e-5f, 2.0e-5f, "1e-5", "2e-5"},
        // A huge offset with a narrow span: as close as nine characters get, and still rising.
        WholeLabelCase{"NarrowSpanFarFromZero", 1000000.0f, 1000100.0f, "1000000.0", "1000100.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphWholeLabelTest, TimeLabelsKeepTheirLastDigitOnALongRun) {
    // 1000 s: T of row 99 is about 990 s, and "%7.7f" of 891 needs 11 characters in a box of 10.
    const GraphGeometry g =
        ComputeGraphGeometry(MakeTable(990.0f, kW, [](int r) { return float(r); }), VarOfColumn(kW),
                             -1, MonoFont(), kClientW, kClientH);
    ASSERT_EQ(g.timeLabels.size(), 6u);
    const char* texts[] = {"99.000000", "297.000000", "495.000000", "693.000000", "891.000000"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g.timeLabels[k].text, texts[k]);
        EXPECT_LE(Width(MonoFont(), g.timeLabels[k].text), g.frame.mx);
        // Still centred under its grid line.
        EXPECT_EQ(g.timeLabels[k].left, (2 * k + 1) * 80 + 85 - 8 * int(std::strlen(texts[k])) / 2);
    }
}

// The extent of a label's ink: a right-aligned text ends at its box' right edge.
std::pair<int, int> InkColumns(const GraphLabel& l, const GraphFont& font) {
    const int w = Width(font, l.text);
    return l.alignRight ? std::pair{l.right - w, int(l.right)} : std::pair{int(l.left), l.left + w};
}

bool RowsOverlap(const GraphLabel& a, const GraphLabel& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

struct SizeCase {
    const char* name;
    int width, height;
    std::size_t timeNumbers, valueLabels;
    std::vector<int> timeLines;  // the grid lines whose times are shown
};

class GraphLabelSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GraphLabelSizeTest, LabelsFitTheWindowAndNeverRunIntoEachOther) {
    const SizeCase& c = GetParam();
    const GraphFont font = MonoFont();
    const ResultTable table = MakeTable(0.0496f, kW, [](int r) {
        return r == 3 ? -509539.6f : r == 5 ? 788729.25f : 10.0f;
    });
    const GraphGeometry g =
        ComputeGraphGeometry(table, VarOfColumn(kW), -1, font, c.width, c.height);
    ASSERT_FALSE(g.timeLabels.empty());
    const GraphLabel& name = g.timeLabels.back();
    EXPECT_EQ(name.text, LoadString(str::TimeAxis));
    EXPECT_EQ(g.timeLabels.size(), c.timeNumbers + 1);
    EXPECT_EQ(g.valueLabels.size(), c.valueLabels);
    std::vector<int> lines;
    for (std::size_t k = 0; k + 1 < g.timeLabels.size(); ++k) {
        const GraphLabel& l = g.timeLabels[k];
        const int centre = l.left + Width(font, l.text) / 2;
        lines.push_back(
            int(std::lround((centre - g.frame.x0) / double((g.frame.x1 - g.frame.x0) / 10))));
    }
    EXPECT_EQ(lines, c.timeLines);

    std::vector<const GraphLabel*> all;
    for (const GraphLabel& l : g.timeLabels) all.push_back(&l);
    for (const GraphLabel& l : g.valueLabels) all.push_back(&l);
    all.push_back(&g.unitLabel);
    for (std::size_t a = 0; a < all.size(); ++a) {
        SCOPED_TRACE(all[a]->text);
        const auto [first, last] = InkColumns(*all[a], font);
        EXPECT_GE(first, 0);
        EXPECT_LE(last, c.width);  // the axis name too: inside the window, not cut at its edge
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            if (!RowsOverlap(*all[a], *all[b])) continue;
            const auto [first2, last2] = InkColumns(*all[b], font);
            EXPECT_TRUE(last + 8 <= first2 || last2 + 8 <= first)
                << "runs into \"" << all[b]->text << '"';
        }
    }
    // No arrowhead stroke (the axis pen is 3 wide) passes through a label's text; the text's
    // first rows are its font's leading, which the stroke's round end may touch.
    for (const GraphLine& stroke : g.frame.arrowheads)
        for (int k = 0; k <= 400; ++k) {
            const double x = stroke.from.x + (stroke.to.x - stroke.from.x) * k / 400.0;
            const double y = stroke.from.y + (stroke.to.y - stroke.from.y) * k / 400.0;
            for (const GraphLabel* l : all) {
                const auto [first, last] = InkColumns(*l, font);
                EXPECT_FALSE(x > first - 1.5 && x < last + 1.5 && y > l->top && y < l->bottom)
                    << "an arrowhead crosses \"" << l->text << '"';
            }
        }
    ExpectValueLabelsWhole(g, font);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GraphLabelSizeTest,
    ::testing::Values(
        // Divisions of 22 pixels under 72-pixel numbers: every other one of them, and the first
        // would touch the lowest value label.
        SizeCase{"Small", 420, 300, 2, 11, {3, 7}},
        // Too low for eleven value labels 16 pixels high 10.4 apart: every other one.
        SizeCase{"SmallAndLow", 420, 200, 2, 6, {3, 7}},
        // The axis name one division past the last line would end past the right edge.
        SizeCase{"Middle", 1200, 800, 5, 11, {1, 3, 5, 7, 9}},
        SizeCase{"Wide", 1590, 1000, 5, 11, {1, 3, 5, 7, 9}},
        SizeCase{"Large", 1600, 1000, 5, 11, {1, 3, 5, 7, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphLabelsTest, AxisNameStaysInsideTheWindowAndKeepsItsPlaceWhereItFits) {
    struct Case {
        int width;
        int left;
    };
    // 1000: 11 * 80 + 85 - 16 = 949, as the view places it. 1200: 1169 would end at 1201, so it
    // stands 2 pixels off the edge; 1590: 1598 would start past the edge.
    const Case cases[] = {{1000, 949}, {1200, 1200 - 2 - 32}, {1590, 1590 - 2 - 32}};
    for (const Case& c : cases) {
        const GraphGeometry g =
            ComputeGraphGeometry(MakeTable(0.05f, kW, [](int r) { return float(r); }),
                                 VarOfColumn(kW), -1, MonoFont(), c.width, 700);
        ASSERT_FALSE(g.timeLabels.empty());
        EXPECT_EQ(g.timeLabels.back().text, LoadString(str::TimeAxis));
        EXPECT_EQ(g.timeLabels.back().left, c.left) << c.width;
        EXPECT_EQ(g.timeLabels.back().right, c.left + 80) << c.width;
    }
}

TEST(GraphLabelsTest, EachVariableNamesItsUnitBesideTheAxisTip) {
    const char* units[kResultVarCount] = {"В", "В", "В", "А", "рад/с", "рад", "рад/с", "рад"};
    for (std::int16_t var = 0; var < kResultVarCount; ++var) {
        SCOPED_TRACE(ResultVar(var).menuText);
        const GraphGeometry g = ComputeGraphGeometry(
            MakeTable(0.05f, ResultVarColumn(var), [](int r) { return float(r); }), var, -1,
            MonoFont(), kClientW, kClientH);
        EXPECT_EQ(g.unitLabel.text, units[var]);
        EXPECT_EQ(ResultVarUnit(var), units[var]);
        // Level with the tip (my = 32), flush right over the value labels.
        EXPECT_EQ(g.unitLabel.top, 32 - 8);
        EXPECT_EQ(g.unitLabel.bottom, 32 + 8);
        EXPECT_EQ(g.unitLabel.left, 6);
        EXPECT_EQ(g.unitLabel.right, 85 - 6);
        EXPECT_TRUE(g.unitLabel.alignRight);
    }
    // Without a variable there is no unit.
    EXPECT_TRUE(ComputeGraphGeometry(ResultTable{}, -1, -1, MonoFont(), kClientW, kClientH)
                    .unitLabel.text.empty());
}

}  // namespace
}  // namespace keldan
