#include "view/TickSteps.h"

#include <array>
#include <cmath>

namespace keldan {

double RoundTickStep(double span, int most) {
    if (!(span > 0) || !std::isfinite(span) || most < 1) return 0;
    const double least = span / most;
    double decade = std::pow(10.0, std::floor(std::log10(least)));
    // log10 may land a hair below an exact power of ten.
    if (decade * 10 <= least) decade *= 10;
    for (const double m : std::array{1.0, 2.0, 5.0, 10.0}) {
        const double step = m * decade;
        // A step that divides the span into exactly `most` parts is enough, rounding aside.
        if (step >= least * (1 - 1e-12)) return step;
    }
    return 10 * decade;
}

}  // namespace keldan
