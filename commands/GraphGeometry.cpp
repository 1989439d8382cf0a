#include "commands/GraphGeometry.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// A sum, difference or product of 16-bit integers, kept to 16 bits as the view's arithmetic is
// (the conversion wraps modulo 2^16).
constexpr std::int16_t I16(int v) {
    return static_cast<std::int16_t>(v);
}

// A long double stored as a scale: nothing when single precision cannot hold it, so an infinite
// scale is never stored and never multiplied.
std::optional<float> StoreScale(long double v) {
    if (!(std::fabs(v) <= static_cast<long double>(FLT_MAX))) return std::nullopt;
    return static_cast<float>(v);
}

// Below this magnitude "%4.4f" prints a flat column's labels |c| apart as the same few digits.
constexpr long double kFlatLabelFloor = 0.001L;

constexpr int kGridLines = 10;
constexpr int kMiddleGridLine = 5;
constexpr int kLastRow = kResultRows - 1;

}  // namespace

const float GraphScale::kMaxStart = std::bit_cast<float>(0x038F6DD4u);
const float GraphScale::kMinStart = std::bit_cast<float>(0x7F7D87D7u);

std::optional<std::int16_t> TruncToPixel(long double v) {
    // Both bounds are exclusive: every value between them truncates into -32768..32767; NaN fails.
    if (!(v > -32769.0L && v < 32768.0L)) return std::nullopt;
    return static_cast<std::int16_t>(static_cast<int>(v));
}

GraphFrame GraphFrame::Make(int aveCharWidth, int charHeight, int clientWidth, int clientHeight) {
    GraphFrame f;
    f.W = I16(std::clamp(clientWidth, 0, 32767));
    f.H = I16(std::clamp(clientHeight, 0, 32767));
    f.mx = I16(10 * I16(aveCharWidth));
    f.my = I16(2 * I16(charHeight));
    f.x0 = I16(f.mx + 5);
    f.x1 = I16(f.W - f.mx - f.my);
    f.y0 = I16(2 * f.my);
    f.y1 = I16(f.H - f.my);

    // The vertical axis rises my above the plot area, the horizontal one runs my past it.
    const std::int16_t tipX = I16(f.W - f.mx);
    f.axes = {{f.x0, f.my}, {f.x0, f.y1}, {tipX, f.y1}};

    // Arrowheads are sized from the client width alone.
    const std::int16_t half = I16(f.W / 150);
    const std::int16_t length = I16(f.W / 50);
    const GraphPoint top{f.x0, f.my};
    const GraphPoint right{tipX, f.y1};
    f.arrowheads = {
        {top, {I16(f.x0 - half), I16(f.my + length)}},
        {top, {I16(f.x0 + half), I16(f.my + length)}},
        {right, {I16(tipX - length), I16(f.y1 + half)}},
        {right, {I16(tipX - length), I16(f.y1 - half)}},
    };

    // Line 10 of each set runs along the top or right edge; none lies on an axis.
    const std::int16_t dx = I16(f.x1 - f.x0);
    const std::int16_t dy = I16(f.y1 - f.y0);
    for (int i = 1; i <= kGridLines; ++i) {
        if (auto y = TruncToPixel(f.y1 - I16(i * dy) / 10.0L))
            f.gridRows.push_back({{f.x0, *y}, {f.x1, *y}});
        if (auto x = TruncToPixel(dx / 10.0L * i + f.x0))
            f.gridColumns.push_back({{*x, f.y0}, {*x, f.y1}});
    }
    return f;
}

GraphScale GraphScale::Make(const GraphFrame& frame, const ResultTable& table, int column) {
    GraphScale s;
    s.max = kMaxStart;
    s.min = kMinStart;
    for (const ResultRow& row : table) {
        const float v = row.column(column);
        if (!std::isfinite(v)) continue;
        s.anyValue = true;
        if (v > s.max) s.max = v;
        if (v < s.min) s.min = v;
    }

    s.T = table[kLastRow].t;
    if (std::isfinite(s.T)) s.tstep = static_cast<float>(s.T / 10.0L);
    const std::optional<float> xscale =
        std::isfinite(s.T) && s.T > 0
            ? StoreScale(I16(frame.x1 - frame.x0) / static_cast<long double>(s.T))
            : std::nullopt;
    s.flatTime = !xscale;
    s.xscale = xscale.value_or(0.0f);

    if (!s.anyValue) return s;
    // A column between 0 and the scan's start value never raised the maximum: it is zero
    // throughout for the eye, however tall the plot.
    const bool zeroThroughout = s.max == kMaxStart && s.min >= 0;
    const std::optional<float> yscale =
        s.max > s.min && !zeroThroughout
            ? StoreScale(I16(frame.y1 - frame.y0) / (static_cast<long double>(s.max) - s.min))
            : std::nullopt;
    s.flatValues = !yscale;
    s.yscale = yscale.value_or(0.0f);
    if (s.flatValues) {
        const long double c = (static_cast<long double>(s.min) + s.max) / 2;
        const long double reach = std::fabs(c) >= kFlatLabelFloor ? std::fabs(c) : 1.0L;
        s.labelMin = c - reach;
        s.labelSpan = 2 * reach;
    } else {
        s.labelMin = s.min;
        s.labelSpan = static_cast<long double>(s.max) - s.min;
    }
    return s;
}

std::optional<std::int16_t> GraphScale::X(const GraphFrame& frame, int row, float t) const {
    // Without a time axis the rows stand evenly in row order; the product first, so that row 99
    // lands on x1 exactly.
    if (flatTime) {
        return TruncToPixel(static_cast<long double>(I16(frame.x1 - frame.x0)) * row / kLastRow +
                            frame.x0);
    }
    return TruncToPixel(static_cast<long double>(t) * xscale + frame.x0);
}

std::optional<std::int16_t> GraphScale::Y(const GraphFrame& frame, float v) const {
    if (!std::isfinite(v)) return std::nullopt;
    if (flatValues) {
        return TruncToPixel(frame.y1 - I16(kMiddleGridLine * I16(frame.y1 - frame.y0)) / 10.0L);
    }
    return TruncToPixel(frame.y1 - (static_cast<long double>(v) - min) * yscale);
}

namespace {

void AddTimeLabels(GraphGeometry& g, const GraphFont& font) {
    const GraphFrame& f = g.frame;
    const std::int16_t step = I16(I16(f.x1 - f.x0) / 10);
    const std::int16_t height = I16(font.charHeight);
    // Every other vertical grid line gets its time; the axis name stands one division past the
    // last.
    for (int i = 1; i <= 11; i += 2) {
        std::string text;
        if (i == 11) {
            text = LoadString(str::TimeAxis);
        } else {
            if (!std::isfinite(g.scale.T)) continue;
            text =
                FormatC("%7.7f", static_cast<double>(i * static_cast<long double>(g.scale.tstep)));
        }
        const std::int16_t width = I16(font.textWidth ? font.textWidth(text) : 0);
        GraphLabel label;
        label.left = I16(I16(i * step) + f.x0 - I16(width / 2));
        label.top = I16(f.y1 + 3);
        label.right = I16(label.left + f.mx);
        label.bottom = I16(label.top + height);
        label.text = std::move(text);
        g.timeLabels.push_back(std::move(label));
    }
}

void AddValueLabels(GraphGeometry& g, const GraphFont& font) {
    const GraphFrame& f = g.frame;
    const std::int16_t dy = I16(f.y1 - f.y0);
    const std::int16_t height = I16(font.charHeight);
    for (int i = 0; i <= kGridLines; ++i) {
        const auto top = TruncToPixel(f.y1 - dy / 10.0L * i - I16(height / 2));
        if (!top) continue;
        GraphLabel label;
        label.left = 6;
        label.top = *top;
        label.right = I16(f.x0 - 6);
        label.bottom = I16(*top + height);
        label.alignRight = true;
        label.text =
            FormatC("%4.4f", static_cast<double>(g.scale.labelSpan / 10.0L * i + g.scale.labelMin));
        g.valueLabels.push_back(std::move(label));
    }
}

void AddCurve(GraphGeometry& g, const ResultTable& table, int column) {
    const GraphFrame& f = g.frame;
    std::vector<GraphPoint> run;
    auto breakRun = [&] {
        if (!run.empty()) g.curve.push_back(std::move(run));
        run.clear();
    };
    for (int r = 0; r < kResultRows; ++r) {
        const ResultRow& row = table[r];
        // The first point stands one pixel right of the axis, whatever the time of row 0.
        const auto x = r == 0 ? std::optional<std::int16_t>(I16(f.x0 + 1)) : g.scale.X(f, r, row.t);
        const auto y = g.scale.Y(f, row.column(column));
        if (x && y) {
            run.push_back({*x, *y});
        } else {
            breakRun();
        }
    }
    breakRun();
}

}  // namespace

GraphGeometry ComputeGraphGeometry(const ResultTable& table, std::int16_t plotVar,
                                   std::int16_t markRow, const GraphFont& font, int clientWidth,
                                   int clientHeight) {
    GraphGeometry g;
    g.frame = GraphFrame::Make(font.aveCharWidth, font.charHeight, clientWidth, clientHeight);
    g.hasCurve = plotVar >= 0 && plotVar < kResultVarCount;
    if (!g.hasCurve) return g;

    const int column = ResultVarColumn(plotVar);
    g.scale = GraphScale::Make(g.frame, table, column);
    AddTimeLabels(g, font);
    if (g.scale.anyValue) AddValueLabels(g, font);
    g.title = LoadString(str::FullNameFirst + plotVar);
    g.titleAt = {I16(g.frame.x0 + I16(2 * g.frame.mx)), I16(g.frame.my / 2)};
    AddCurve(g, table, column);

    if (markRow >= 0 && markRow < kResultRows) {
        if (auto x = g.scale.X(g.frame, markRow, table[markRow].t))
            g.marker = GraphLine{{*x, g.frame.y0}, {*x, g.frame.y1}};
    }
    return g;
}

}  // namespace keldan
