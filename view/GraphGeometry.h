#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DriveState.h"

namespace keldan {

// Where everything of the graph view stands, computed afresh at every paint from the font and the
// client size: plain data that the window draws line by line and the tests read without a window.
// Coordinates are 16-bit client pixels, origin top left, y downwards. The arithmetic follows the
// view's own rules: integer sums and products wrap at 16 bits, `div` truncates, real expressions
// are evaluated in long double, the scales are stored as float, and a real becomes a pixel by
// truncation towards zero.

struct GraphPoint {
    std::int16_t x = 0, y = 0;
    friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

struct GraphLine {
    GraphPoint from, to;
    friend bool operator==(const GraphLine&, const GraphLine&) = default;
};

// A text box as the window's client rectangles are given: right and bottom are exclusive. The
// text is drawn into it clipped, from its top left corner or flush with its right edge.
struct GraphLabel {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
    bool alignRight = false;
};

// What the geometry needs of the window's font.
struct GraphFont {
    int aveCharWidth = 0;                                 // average character width
    int charHeight = 0;                                   // character height
    std::function<int(std::string_view utf8)> textWidth;  // width of a text in this font
};

// A real as a pixel coordinate, truncated towards zero; nothing when it is NaN, infinite or beyond
// the 16-bit range, so that a point no pixel can show is never converted.
std::optional<std::int16_t> TruncToPixel(long double v);

// Margins, axes, arrowheads and grid: everything that depends only on the font and the client size.
struct GraphFrame {
    std::int16_t mx = 0;        // left and right margin: 10 average character widths
    std::int16_t my = 0;        // top and bottom margin: 2 character heights
    std::int16_t W = 0, H = 0;  // client width and height
    std::int16_t x0 = 0;        // the vertical axis, left edge of the plot area
    std::int16_t x1 = 0;        // right edge of the plot area
    std::int16_t y0 = 0;        // top edge of the plot area
    std::int16_t y1 = 0;        // the horizontal axis, bottom edge of the plot area

    std::vector<GraphPoint> axes;  // up the vertical axis' tip, down and along to the right tip
    std::vector<GraphLine> arrowheads;   // two lines at each tip
    std::vector<GraphLine> gridRows;     // horizontal lines 1..10, upwards
    std::vector<GraphLine> gridColumns;  // vertical lines 1..10, to the right

    // Client width and height are clamped into 0..32767, the reach of 16-bit coordinates.
    static GraphFrame Make(int aveCharWidth, int charHeight, int clientWidth, int clientHeight);
};

// The scales of one column against time. The value range is taken over the finite values only: a
// NaN or an infinity neither widens the range nor is drawn (the curve is broken there).
//
// Two ranges have no scale. A column without a range (its largest finite value not above its
// smallest; all its values between 0 and the scan's start maximum, as in a column that is zero
// throughout; or a range so narrow that the scale leaves single precision) is drawn as a flat line
// on the middle grid line, and its value labels are centred on the column's value c, reaching |c|
// either side (1 when |c| < 0.001, where "%4.4f" could no longer tell the labels apart). A time
// axis that is not a positive finite length, or so short that its scale leaves single precision,
// spreads the rows evenly over the plot width in row order; its time labels read i*T/10 while that
// is finite and are left out otherwise.
struct GraphScale {
    // The range scan starts from a tiny positive maximum (bits 0x038F6DD4, about 8.43e-37), so
    // that a column never above zero is drawn up to zero, and a huge minimum (bits 0x7F7D87D7).
    static const float kMaxStart;
    static const float kMinStart;

    float min = 0, max = 0;                   // the range scan's result over the finite values
    float T = 0;                              // t of row 99, the length of the time axis
    float tstep = 0;                          // T/10
    float xscale = 0;                         // pixels per second
    float yscale = 0;                         // pixels per unit of the variable
    bool anyValue = false;                    // the column holds at least one finite value
    bool flatValues = false;                  // no value range: flat line in the middle
    bool flatTime = false;                    // no time axis: rows spread in row order
    long double labelMin = 0, labelSpan = 0;  // what the value labels run over

    static GraphScale Make(const GraphFrame& frame, const ResultTable& table, int column);

    // The pixel of row `row` (time t, value v); nothing for a point no pixel can show.
    std::optional<std::int16_t> X(const GraphFrame& frame, int row, float t) const;
    std::optional<std::int16_t> Y(const GraphFrame& frame, float v) const;
};

// The unit of a result variable's values (0 <= var < kResultVarCount), as the drive measures it:
// volts for the regulators' inputs and the armature voltage, amperes for the armature current,
// rad/s for the speeds, rad for the angles.
std::string_view ResultVarUnit(int var);

// The whole picture of one paint.
//
// Every axis label shows its number whole. The numbers of one axis share one format: the view's
// own ("%7.7f" for the times, "%4.4f" for the values) where every number fits its box, else the
// most decimals that fit, else a power of ten ("7.887e5") with the most digits that fit; of those
// that fit, the first that still tells neighbouring numbers apart. A label that would run into
// one already placed is left out: the values from the bottom up, the times from the left, after
// the axis name and clear of the lowest value label. The axis name keeps its place one division
// past the last grid line unless that would take it past the client's right edge; then it stands
// flush with that edge.
struct GraphGeometry {
    GraphFrame frame;
    bool hasCurve = false;  // PlotVar names a variable; otherwise only axes, arrowheads and grid
    GraphScale scale;
    // The numbers under grid lines 1, 3, 5, 7, 9 that have room, then "Time".
    std::vector<GraphLabel> timeLabels;
    std::vector<GraphLabel> valueLabels;  // at grid lines 0..10 that have room, upwards
    GraphLabel unitLabel;                 // the variable's unit, beside the vertical axis' tip
    std::string title;                    // the variable's full name
    GraphPoint titleAt;                   // its top left corner
    std::vector<std::vector<GraphPoint>> curve;  // polylines, broken where a point cannot be shown
    std::optional<GraphLine> marker;             // the marked row, from the top to the bottom edge
};

// The picture of variable `plotVar` (-1: none) with row `markRow` (-1: none) marked.
GraphGeometry ComputeGraphGeometry(const ResultTable& table, std::int16_t plotVar,
                                   std::int16_t markRow, const GraphFont& font, int clientWidth,
                                   int clientHeight);

inline GraphGeometry ComputeGraphGeometry(const ResultTable& table, const GraphSelection& shown,
                                          const GraphFont& font, int clientWidth,
                                          int clientHeight) {
    return ComputeGraphGeometry(table, shown.PlotVar, shown.MarkRow, font, clientWidth,
                                clientHeight);
}

}  // namespace keldan
