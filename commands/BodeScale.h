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

// The ranges that hold a curve: the frequencies of its ends, the magnitude rounded out to whole
// 20 dB steps but kept within kDbFloor..kDbCeiling (the integrators' climb at the low end and the
// lags' fall at the high end are clipped, so that the 0 dB region where the margins are read keeps
// its room), the phase to whole 45 degree steps. An open loop's ranges always hold 0 dB and -180
// degrees, where its margins are read; a closed loop's hold 0 dB and -3 dB, where its bandwidth is.
inline constexpr double kDbFloor = -100, kDbCeiling = 100;
BodeScale BodeScaleFor(const std::vector<FrequencyPoint>& curve, bool open, const BodeRect& mag,
                       const BodeRect& phase);

}  // namespace keldan
