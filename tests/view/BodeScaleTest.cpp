#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "view/BodeScale.h"

namespace keldan {
namespace {

// ---- The Bode view's mapping ------------------------------------------------------------------

BodeScale Scale() {
    BodeScale s;
    s.lgLo = -1;  // 0.1 rad/s
    s.lgHi = 3;   // 1000 rad/s
    s.dbLo = -60;
    s.dbHi = 40;
    s.degLo = -270;
    s.degHi = 0;
    s.mag = {50, 10, 450, 210};
    s.phase = {50, 250, 450, 400};
    return s;
}

struct MapCase {
    const char* where;
    double w, db, deg;    // a value on each axis
    double x, yMag, yPh;  // where it stands
};

TEST(BodeScale, MapsEachAxisEndsAndMiddle) {
    const BodeScale s = Scale();
    // The middle of a logarithmic axis is the geometric mean of its ends: 10 rad/s here.
    const MapCase cases[] = {
        {"min", 0.1, -60, -270, 50, 210, 400},
        {"middle", 10, -10, -135, 250, 110, 325},
        {"max", 1000, 40, 0, 450, 10, 250},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_NEAR(s.x(c.w), c.x, 1e-9);
        EXPECT_NEAR(s.yMag(c.db), c.yMag, 1e-9);
        EXPECT_NEAR(s.yPhase(c.deg), c.yPh, 1e-9);
    }
    // A decade is the same width wherever it stands.
    EXPECT_NEAR(s.x(2) - s.x(0.2), s.x(200) - s.x(20), 1e-9);
    EXPECT_TRUE(std::isnan(s.x(0)));
    EXPECT_TRUE(std::isnan(s.x(-1)));
}

TEST(BodeScale, GridHoldsEveryDecadeAndStepWithinTheAxes) {
    BodeScale s = Scale();
    s.lgLo = -0.5;  // 0.316 .. 1000: the first decade line is at 1
    EXPECT_EQ(s.decades(), (std::vector<double>{1, 10, 100, 1000}));
    EXPECT_EQ(s.dbTicks(), (std::vector<double>{-60, -40, -20, 0, 20, 40}));
    s.degStep = 90;
    EXPECT_EQ(s.degTicks(), (std::vector<double>{-270, -180, -90, 0}));
}

std::vector<FrequencyPoint> Curve(std::initializer_list<FrequencyPoint> pts) {
    return pts;
}

struct RangeCase {
    const char* name;
    std::vector<FrequencyPoint> curve;
    bool open;
    double dbLo, dbHi, degLo, degHi;
};

TEST(BodeScale, RangesRoundOutAndHoldWhereTheFiguresAreRead) {
    const BodeRect mag{0, 0, 100, 100}, phase{0, 120, 100, 220};
    const RangeCase cases[] = {
        // An open loop always shows 0 dB and -180 degrees, where its margins are.
        {"OpenLoopFallingFromAbove", Curve({{1, 35, -95}, {100, -12, -150}}), true, -20, 40, -180,
         -90},
        // A closed loop shows its static gain and the -3 dB level below it.
        {"ClosedLoopFlatThenFalling", Curve({{1, 0, -1}, {1e4, -47, -170}}), false, -60, 0, -180,
         0},
        // A curve far beyond is cut at the floor and the ceiling; the rest is clipped.
        {"OpenLoopFallingVeryFar", Curve({{1, 60, -90}, {1e6, -230, -260}}), true, kDbFloor, 60,
         -270, -90},
        {"OpenLoopClimbingVeryHigh", Curve({{1e-2, 190, -180}, {1e3, -30, -200}}), true, -40,
         kDbCeiling, -270, -180},
        // A flat curve still gets a 20 dB and a 90 degree span.
        {"FlatClosedLoop", Curve({{1, 0, 0}, {10, 0, 0}}), false, -20, 0, -90, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BodeScale s = BodeScaleFor(c.curve, c.open, mag, phase);
        EXPECT_DOUBLE_EQ(s.lgLo, std::log10(c.curve.front().w));
        EXPECT_DOUBLE_EQ(s.lgHi, std::log10(c.curve.back().w));
        EXPECT_EQ(s.dbLo, c.dbLo);
        EXPECT_EQ(s.dbHi, c.dbHi);
        EXPECT_EQ(s.degLo, c.degLo);
        EXPECT_EQ(s.degHi, c.degHi);
        EXPECT_NEAR(s.x(c.curve.back().w), mag.right, 1e-9);
    }
}

}  // namespace
}  // namespace keldan
