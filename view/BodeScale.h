#pragma once

#include <vector>

#include "core/FrequencyResponse.h"

namespace keldan {

// Where a frequency response stands on the Bode view: a logarithmic frequency axis shared by
// the magnitude panel above and the phase panel below, each with a linear value axis. Plain
// numbers in pixels (origin top left, y downwards), so the mapping is checked without a window.
struct BodeRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct BodeScale {
    double lgLo = 0, lgHi = 1;       // the frequency axis in decades, lg(rad/s)
    double dbLo = -20, dbHi = 20;    // the magnitude panel's value range, dB
    double degLo = -180, degHi = 0;  // the phase panel's, degrees
    double dbStep = 20, degStep = 45;
    BodeRect mag, phase;

    // The pixel column of a frequency; NaN for a frequency that is not positive.
    double x(double w) const;
    double yMag(double db) const;
    double yPhase(double deg) const;

    // The grid: every decade within the axis, every value step within each panel.
    std::vector<double> decades() const;
    std::vector<double> dbTicks() const;
    std::vector<double> degTicks() const;
};

// A straight piece of a line drawn on the view, in pixels.
struct BodeSegment {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether the segment passes through the box (its edges included).
bool Crosses(const BodeSegment& segment, const BodeRect& box);

// The pieces of a curve, magnitude or phase, as the view draws them: point to point in pixels.
std::vector<BodeSegment> CurveSegments(const BodeScale& scale,
                                       const std::vector<FrequencyPoint>& curve, bool phase);

// What a mark's label must keep clear of in its panel. Nothing drawn may cross it: curves, mark
// lines and bars, the labels placed before it, a peak's circle. The panel's axis lines (0 dB,
// -180 degrees) it had better not cross either, but a label may stand on one when no other place
// is free.
struct BodeObstacles {
    std::vector<BodeSegment> lines;
    std::vector<BodeRect> boxes;
    std::vector<BodeSegment> axisLines;
};

// Where a label w x h in size, for a mark at (x, y), stands in `panel`: beside the mark's
// vertical line, right of it or else left of it, level with y or stepped up and down from it half
// a line at a time, always wholly inside the panel; where other vertical lines leave no room
// beside the mark, beside the nearest of them. The first such place that nothing crosses wins;
// where every place is crossed, the one crossed by the fewest lines, axis lines counting least.
BodeRect PlaceBodeLabel(double x, double y, double w, double h, const BodeRect& panel,
                        const BodeObstacles& obstacles);

// The ranges that hold a curve: the frequencies of its ends, the magnitude rounded out to whole
// 20 dB steps but kept within kDbFloor..kDbCeiling (the integrators' climb at the low end and the
// lags' fall at the high end are clipped, so that the 0 dB region where the margins are read keeps
// its room), the phase to whole 45 degree steps. An open loop's ranges always hold 0 dB and -180
// degrees, where its margins are read; a closed loop's hold 0 dB and -3 dB, where its bandwidth is.
inline constexpr double kDbFloor = -100, kDbCeiling = 100;
BodeScale BodeScaleFor(const std::vector<FrequencyPoint>& curve, bool open, const BodeRect& mag,
                       const BodeRect& phase);

}  // namespace keldan
