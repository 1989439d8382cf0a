/*
 * Reduces a dense trace to the points a plot can show, and reads single values from it by
 * interpolation. Both functions locate columns by binary search, so the trace times must be in
 * ascending order. Decimation walks the visible columns once, folding neighbours that share a
 * pixel.
 */
#include "view/TraceDecimation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace keldan {

PlotCurve DecimateTrace(const DenseTrace& trace, int column, double from, double to, int pixels) {
    PlotCurve curve;
    const std::size_t n = trace.size();
    // Written as a negation so that a NaN bound also gives an empty curve.
    if (n == 0 || pixels < 1 || !(to > from)) return curve;
    const std::vector<float>& t = trace.t;
    const std::vector<float>& first = trace.first[column];
    const std::vector<float>& low = trace.low[column];
    const std::vector<float>& high = trace.high[column];
    // The columns in view, and one on either side.
    std::size_t begin =
        static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), from) - t.begin());
    std::size_t end =
        static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), to) - t.begin());
    if (begin > 0) --begin;
    if (end < n) ++end;
    const double perPixel = double(pixels) / (to - from);
    const auto pixelOf = [&](std::size_t k) {
        // Over [0, 10] at 100 pixels, time 0.57 falls in pixel 5. Clamping puts a column left of
        // the view in -1 and one at or beyond `to` in `pixels`, hence the two extra groups in the
        // reserve below.
        const double p = std::floor((double(t[k]) - from) * perPixel);
        return std::clamp(p, -1.0, double(pixels));
    };
    curve.t.reserve(3 * std::min<std::size_t>(end - begin, std::size_t(pixels) + 2));
    curve.y.reserve(curve.t.capacity());
    for (std::size_t k = begin; k < end;) {
        const double pixel = pixelOf(k);
        const double tk = t[k];
        const double y0 = first[k];
        double lo = low[k], hi = high[k];
        std::size_t next = k + 1;
        for (; next < end && pixelOf(next) == pixel; ++next) {
            lo = std::min(lo, double(low[next]));
            hi = std::max(hi, double(high[next]));
        }
        curve.t.push_back(tk);
        curve.y.push_back(y0);
        // The extremes stand at the column's time, the one nearer the next column last, so
        // that the line goes on from where the column ends.
        const double following = next < n ? double(first[next]) : y0;
        // With lo 1, hi 5 and a following value of 4, hi is nearer, so lo is drawn first.
        const bool lowFirst = std::fabs(following - hi) <= std::fabs(following - lo);
        const std::array<double, 2> extremes =
            lowFirst ? std::array<double, 2>{lo, hi} : std::array<double, 2>{hi, lo};
        for (const double v : extremes) {
            // A flat group thus yields one point instead of three.
            if (v == curve.y.back()) continue;
            curve.t.push_back(tk);
            curve.y.push_back(v);
        }
        k = next;
    }
    return curve;
}

std::optional<double> TraceValueAt(const DenseTrace& trace, int column, double at) {
    const std::vector<float>& t = trace.t;
    if (t.empty() || at < t.front() || at > t.back()) return std::nullopt;
    const std::vector<float>& y = trace.first[column];
    // The first time beyond `at`; k is at least 1 because `at` is not before the front.
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), at) - t.begin());
    // Reached when `at` equals the last time, which has no right neighbour.
    if (k >= t.size()) return y.back();
    const double t0 = t[k - 1], t1 = t[k];
    if (t1 == t0) return y[k];
    // Between (1, 10) and (2, 20), time 1.25 gives 12.5.
    return y[k - 1] + (double(y[k]) - y[k - 1]) * (at - t0) / (t1 - t0);
}

}  // namespace keldan
