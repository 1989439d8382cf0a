#include "view/GraphGeometry.h"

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

std::string_view ResultVarUnit(int var) {
    switch (ResultVarColumn(var)) {
        case 1:  // Ia
            return LoadString(str::UnitAmpere);
        case 0:  // w
        case 6:  // wLoad
            return LoadString(str::UnitRadPerSecond);
        case 5:  // phi
        case 7:  // phiLoad
            return LoadString(str::UnitRadian);
        default:  // Urs, Urt, Ua
            return LoadString(str::UnitVolt);
    }
}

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

// The formats an axis tries, best first: fixed decimals from the view's own count down to none,
// then a power of ten with ever fewer mantissa digits.
struct NumberFormat {
    bool exponent = false;
    int digits = 0;
};

constexpr int kMostMantissaDigits = 5;

// "%.Ne" without the exponent's plus sign and leading zeros and without the mantissa's trailing
// zeros: "7.880e+05" reads "7.88e5", so that one more digit fits a label. Zero is "0", and so is
// a value within `zero` of it: the labels' arithmetic leaves such crumbs where a label stands on
// zero.
std::string ExponentText(long double v, int digits, long double zero) {
    if (std::fabs(v) <= zero) return "0";
    std::string s = FormatC("%.*e", digits, static_cast<double>(v));
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    std::string power = s.substr(e + 1);
    const bool negative = !power.empty() && power.front() == '-';
    if (!power.empty() && (power.front() == '-' || power.front() == '+')) power.erase(0, 1);
    const std::size_t firstDigit = power.find_first_not_of('0');
    power = firstDigit == std::string::npos ? "0" : power.substr(firstDigit);
    return mantissa + "e" + (negative ? "-" : "") + power;
}

std::string NumberText(long double v, NumberFormat f, long double zero) {
    if (f.exponent) return ExponentText(v, f.digits, zero);
    return FormatC("%.*f", f.digits, static_cast<double>(v));
}

int TextWidth(const GraphFont& font, std::string_view text) {
    return font.textWidth ? font.textWidth(text) : 0;
}

// The texts of one axis' numbers in the first format whose every text is at most `room` wide
// and tells different neighbours apart; failing that, the first whose texts fit; failing that,
// the shortest, whose texts that still do not fit the caller leaves out.
std::vector<std::string> FitNumbers(const std::vector<long double>& values, int fixedDigits,
                                    int room, const GraphFont& font, long double zero) {
    std::vector<NumberFormat> formats;
    for (int d = fixedDigits; d >= 0; --d) formats.push_back({false, d});
    for (int d = kMostMantissaDigits; d >= 0; --d) formats.push_back({true, d});

    std::optional<std::vector<std::string>> firstFitting;
    std::vector<std::string> texts;
    for (const NumberFormat& f : formats) {
        texts.clear();
        for (long double v : values) texts.push_back(NumberText(v, f, zero));
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return TextWidth(font, t) <= room;
        });
        if (!fits) continue;
        bool apart = true;
        for (std::size_t k = 1; k < texts.size(); ++k)
            if (values[k] != values[k - 1] && texts[k] == texts[k - 1]) apart = false;
        if (apart) return texts;
        if (!firstFitting) firstFitting = texts;
    }
    return firstFitting ? *firstFitting : texts;
}

// The columns a label's text covers: [first, last).
struct Extent {
    int first = 0, last = 0;
};

bool Clear(const Extent& e, const std::vector<Extent>& taken, int gap) {
    return std::none_of(taken.begin(), taken.end(), [&](const Extent& t) {
        return e.first < t.last + gap && t.first < e.last + gap;
    });
}

// Pixels the axis name keeps from the client's right edge when it is pulled back inside it.
constexpr int kNameEdgeGap = 2;

// The right edge a label left of the vertical axis may reach between rows top and bottom
// (exclusive): 6 pixels off the axis, and clear of the arrowhead's left stroke, which reaches
// W div 150 left of the axis at W div 50 below its tip, so that on a wide window it would cross
// the top value label.
int RightEdgeBesideTheAxis(const GraphFrame& f, int top, int bottom) {
    constexpr int kAxisGap = 6;
    constexpr int kStrokeGap = 3;  // half the axis pen, and a pixel of air
    int right = f.x0 - kAxisGap;
    const GraphLine& stroke = f.arrowheads.front();
    const int tipY = stroke.from.y, endY = stroke.to.y;
    if (endY > tipY && bottom > tipY - kStrokeGap && top < endY + kStrokeGap) {
        const int lowest = std::clamp(bottom, tipY, endY);
        const long double x =
            stroke.from.x +
            static_cast<long double>(stroke.to.x - stroke.from.x) * (lowest - tipY) / (endY - tipY);
        right = std::min(right, static_cast<int>(std::floor(x)) - kStrokeGap);
    }
    return right;
}

void AddValueLabels(GraphGeometry& g, const GraphFont& font) {
    const GraphFrame& f = g.frame;
    const std::int16_t dy = I16(f.y1 - f.y0);
    const std::int16_t height = I16(font.charHeight);
    std::vector<long double> values;
    std::vector<std::optional<std::int16_t>> tops;
    int room = I16(f.x0 - 6) - 6;
    for (int i = 0; i <= kGridLines; ++i) {
        values.push_back(g.scale.labelSpan / 10.0L * i + g.scale.labelMin);
        tops.push_back(TruncToPixel(f.y1 - dy / 10.0L * i - I16(height / 2)));
        if (tops.back())
            room =
                std::min(room, RightEdgeBesideTheAxis(f, *tops.back(), *tops.back() + height) - 6);
    }
    const std::vector<std::string> texts =
        FitNumbers(values, 4, room, font, g.scale.labelSpan * 1e-9L);
    std::optional<int> lowestTop;  // of the last label placed, the one above it must clear it
    for (int i = 0; i <= kGridLines; ++i) {
        const auto top = tops[i];
        if (!top) continue;
        const int right = RightEdgeBesideTheAxis(f, *top, *top + height);
        if (TextWidth(font, texts[i]) > right - 6) continue;
        if (lowestTop && *top + height > *lowestTop) continue;
        lowestTop = *top;
        GraphLabel label;
        label.left = 6;
        label.top = *top;
        label.right = I16(right);
        label.bottom = I16(*top + height);
        label.alignRight = true;
        label.text = texts[i];
        g.valueLabels.push_back(std::move(label));
    }
}

void AddTimeLabels(GraphGeometry& g, const GraphFont& font) {
    const GraphFrame& f = g.frame;
    const std::int16_t step = I16(I16(f.x1 - f.x0) / 10);
    const std::int16_t height = I16(font.charHeight);
    const int gap = std::max(1, font.aveCharWidth);
    // Every other vertical grid line gets its time, centred under it; the box is mx wide.
    const auto place = [&](int i, std::string text, int width) {
        GraphLabel label;
        label.left = I16(I16(i * step) + f.x0 - I16(width / 2));
        label.top = I16(f.y1 + 3);
        label.right = I16(label.left + f.mx);
        label.bottom = I16(label.top + height);
        label.text = std::move(text);
        return label;
    };

    std::vector<Extent> taken;
    // The lowest value label reaches below the axis, into the time labels' line.
    const int lineTop = f.y1 + 3;
    for (const GraphLabel& v : g.valueLabels)
        if (v.bottom > lineTop && v.top < lineTop + height)
            taken.push_back({v.right - TextWidth(font, v.text), v.right});
    // The axis name one division past the last line, or flush with the right edge.
    std::string nameText(LoadString(str::TimeAxis));
    const int nameWidth = TextWidth(font, nameText);
    GraphLabel name = place(11, std::move(nameText), nameWidth);
    if (name.left + nameWidth > f.W - kNameEdgeGap) {
        name.left = I16(std::max(0, f.W - kNameEdgeGap - nameWidth));
        name.right = I16(name.left + f.mx);
    }
    taken.push_back({name.left, name.left + nameWidth});

    if (std::isfinite(g.scale.T)) {
        std::vector<long double> values;
        for (int i = 1; i <= 9; i += 2)
            values.push_back(i * static_cast<long double>(g.scale.tstep));
        const std::vector<std::string> texts = FitNumbers(values, 7, f.mx, font, 0);
        for (int k = 0; k < int(texts.size()); ++k) {
            const int width = TextWidth(font, texts[k]);
            if (width > f.mx) continue;
            GraphLabel label = place(2 * k + 1, texts[k], width);
            const Extent ink{label.left, label.left + width};
            if (!Clear(ink, taken, gap)) continue;
            taken.push_back(ink);
            g.timeLabels.push_back(std::move(label));
        }
    }
    g.timeLabels.push_back(std::move(name));
}

void AddUnitLabel(GraphGeometry& g, std::int16_t plotVar, const GraphFont& font) {
    const GraphFrame& f = g.frame;
    const std::int16_t height = I16(font.charHeight);
    GraphLabel& u = g.unitLabel;
    // Level with the axis' tip, flush right over the value labels' column.
    u.left = 6;
    u.top = I16(f.my - I16(height / 2));
    u.bottom = I16(u.top + height);
    u.right = I16(RightEdgeBesideTheAxis(f, u.top, u.bottom));
    u.alignRight = true;
    u.text = ResultVarUnit(plotVar);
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
    if (g.scale.anyValue) AddValueLabels(g, font);
    AddTimeLabels(g, font);
    AddUnitLabel(g, plotVar, font);
    g.title = LoadString(TextId{str::FullNameFirst.value + plotVar});
    g.titleAt = {I16(g.frame.x0 + I16(2 * g.frame.mx)), I16(g.frame.my / 2)};
    AddCurve(g, table, column);

    if (markRow >= 0 && markRow < kResultRows) {
        if (auto x = g.scale.X(g.frame, markRow, table[markRow].t))
            g.marker = GraphLine{{*x, g.frame.y0}, {*x, g.frame.y1}};
    }
    return g;
}

}  // namespace keldan
