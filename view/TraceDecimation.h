#pragma once

#include <optional>
#include <vector>

#include "core/RunTrace.h"

namespace keldan {

// A curve as a plot draws it.
struct PlotCurve {
    std::vector<double> t, y;
};

// One result column of a trace over [from, to] for a plot `pixels` columns wide: the trace's
// columns in each pixel column are folded into its first value and its extremes, so that no
// peak is lost however far the view is zoomed out, and at most three points stand per pixel
// column. One column of the trace on either side joins the curve to the plot's edges.
PlotCurve DecimateTrace(const DenseTrace& trace, int column, double from, double to, int pixels);

// The value of a result column at time t, interpolated between the columns' first steps;
// nothing outside the trace.
std::optional<double> TraceValueAt(const DenseTrace& trace, int column, double t);

}  // namespace keldan
