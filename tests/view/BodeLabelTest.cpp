// Where the Bode view's mark labels stand: beside their mark, inside their panel, and where no
// curve or line crosses them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "view/BodeScale.h"

namespace keldan {
namespace {

// A panel of 400 x 200 pixels and a label of 80 x 16.
const BodeRect kPanel{100, 50, 500, 250};
constexpr double kW = 80, kH = 16;

struct CrossCase {
    const char* name;
    BodeSegment segment;
    bool crosses;
};

class BodeCrossesTest : public ::testing::TestWithParam<CrossCase> {};

TEST_P(BodeCrossesTest, SegmentAgainstABox) {
    const BodeRect box{10, 10, 20, 20};
    EXPECT_EQ(Crosses(GetParam().segment, box), GetParam().crosses);
}

INSTANTIATE_TEST_SUITE_P(Segments, BodeCrossesTest,
                         ::testing::Values(CrossCase{"Inside", {12, 12, 18, 18}, true},
                                           CrossCase{"Through", {0, 15, 30, 15}, true},
                                           CrossCase{"VerticalThrough", {15, 0, 15, 30}, true},
                                           CrossCase{"OnAnEdge", {20, 0, 20, 30}, true},
                                           CrossCase{"EndsShortOfIt", {0, 15, 9.5, 15}, false},
                                           CrossCase{"ParallelBeside", {21, 0, 21, 30}, false},
                                           CrossCase{"PastTheCorner", {0, 9, 11, -2}, false},
                                           CrossCase{"ClipsTheCorner", {0, 29, 29, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

bool Clear(const BodeRect& r, const BodeObstacles& o) {
    for (const BodeSegment& g : o.lines)
        if (Crosses(g, r)) return false;
    for (const BodeSegment& g : o.axisLines)
        if (Crosses(g, r)) return false;
    return true;
}

void ExpectInsideAndBeside(const BodeRect& r, double x) {
    EXPECT_GE(r.left, kPanel.left);
    EXPECT_LE(r.right, kPanel.right);
    EXPECT_GE(r.top, kPanel.top);
    EXPECT_LE(r.bottom, kPanel.bottom);
    EXPECT_DOUBLE_EQ(r.right - r.left, kW);
    EXPECT_DOUBLE_EQ(r.bottom - r.top, kH);
    EXPECT_TRUE(r.left == x + 4 || r.right == x - 4) << r.left << " for a mark at " << x;
}

// The mark's own vertical line at x, down the whole panel.
BodeSegment MarkLine(double x) {
    return {x, kPanel.top, x, kPanel.bottom};
}

TEST(BodeLabelTest, WithNothingInTheWayItStandsRightOfTheMarkLevelWithIt) {
    BodeObstacles o;
    o.lines = {MarkLine(300)};
    const BodeRect r = PlaceBodeLabel(300, 150, kW, kH, kPanel, o);
    EXPECT_DOUBLE_EQ(r.left, 304);
    EXPECT_DOUBLE_EQ(r.top, 150 - kH / 2);
}

TEST(BodeLabelTest, AtTheTopMiddleAndBottomOfThePanelItStaysInside) {
    for (double y : {kPanel.top - 30, kPanel.top, 150.0, kPanel.bottom, kPanel.bottom + 30}) {
        SCOPED_TRACE(y);
        BodeObstacles o;
        o.lines = {MarkLine(300)};
        const BodeRect r = PlaceBodeLabel(300, y, kW, kH, kPanel, o);
        ExpectInsideAndBeside(r, 300);
        EXPECT_TRUE(Clear(r, o));
    }
}

TEST(BodeLabelTest, NearThePanelsRightEdgeItStandsLeftOfTheMark) {
    BodeObstacles o;
    o.lines = {MarkLine(470)};
    const BodeRect r = PlaceBodeLabel(470, 150, kW, kH, kPanel, o);
    EXPECT_DOUBLE_EQ(r.right, 466);
    EXPECT_TRUE(Clear(r, o));
}

TEST(BodeLabelTest, ACurveThroughItsPlaceMovesItToTheNearestFreeOne) {
    // A falling curve through the mark at (300, 150), as an open loop's magnitude crosses 0 dB at
    // its crossover, and a second mark line 60 pixels right of the first.
    BodeObstacles o;
    o.lines = {MarkLine(300), MarkLine(360)};
    for (double x = 100; x < 500; x += 10) o.lines.push_back({x, x - 150, x + 10, x - 140});
    const BodeRect r = PlaceBodeLabel(300, 150, kW, kH, kPanel, o);
    ExpectInsideAndBeside(r, 300);
    EXPECT_TRUE(Clear(r, o));
    // Half a line up or down at most on one side or the other: the nearest free place.
    EXPECT_LE(std::fabs((r.top + r.bottom) / 2 - 150), 2 * kH);
}

TEST(BodeLabelTest, ItKeepsClearOfTheLabelsPlacedBefore) {
    BodeObstacles o;
    o.lines = {MarkLine(300)};
    const BodeRect first = PlaceBodeLabel(300, 150, kW, kH, kPanel, o);
    o.boxes.push_back(first);
    const BodeRect second = PlaceBodeLabel(300, 152, kW, kH, kPanel, o);
    ExpectInsideAndBeside(second, 300);
    const bool apart = second.right < first.left || first.right < second.left ||
                       second.bottom < first.top || first.bottom < second.top;
    EXPECT_TRUE(apart);
}

TEST(BodeLabelTest, BetweenLinesCloserThanItIsWideItStandsBesideTheNearestOfThem) {
    // A crossover 40 pixels right of the designed line and 50 left of the phase crossover: no
    // room for 80 pixels on either side of the mark at any height.
    BodeObstacles o;
    o.lines = {MarkLine(300), MarkLine(260), MarkLine(350)};
    const BodeRect r = PlaceBodeLabel(300, 150, kW, kH, kPanel, o);
    EXPECT_TRUE(Clear(r, o));
    EXPECT_DOUBLE_EQ(r.right, 256);  // its centre 84 from the mark; right of 350 it would be 94
    EXPECT_DOUBLE_EQ(r.top, 150 - kH / 2);
}

TEST(BodeLabelTest, WhereEveryPlaceIsCrossedAnAxisLineIsCrossedRatherThanACurve) {
    // Drawn lines across the whole panel every 10 pixels but for one band 22 pixels high, which
    // the 0 dB axis runs through: the label goes onto the axis, not onto a curve.
    BodeObstacles o;
    o.lines = {MarkLine(300),
               {kPanel.left, 179, kPanel.right, 179},
               {kPanel.left, 201, kPanel.right, 201}};
    for (double y = kPanel.top + 5; y < kPanel.bottom; y += 10)
        if (y < 179 || y > 201) o.lines.push_back({kPanel.left, y, kPanel.right, y});
    o.axisLines = {{kPanel.left, 190, kPanel.right, 190}};
    const BodeRect r = PlaceBodeLabel(300, 100, kW, kH, kPanel, o);
    ExpectInsideAndBeside(r, 300);
    for (std::size_t k = 0; k < o.lines.size(); ++k) EXPECT_FALSE(Crosses(o.lines[k], r)) << k;
    EXPECT_TRUE(Crosses(o.axisLines[0], r));
}

}  // namespace
}  // namespace keldan
