/*
 * Paints one loop's Bode diagram: a magnitude panel above a phase panel, over one shared
 * logarithmic frequency axis. PaintBode turns the size and font metrics into a BodeScale, and the
 * helpers draw through that scale in a fixed order: grid, designed crossover, curve, margin marks
 * and last the labels. Every mark line and curve piece is also recorded in a Marks object, so that
 * DrawLabels can place the texts around what is already there. BodeView is a thin widget that
 * remembers which response to show and hands its painter to PaintBode.
 */
#include "ui/BodeView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "commands/AnalysisTables.h"
#include "core/NumberText.h"

namespace keldan::ui {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString Num(double v) {
    return Q(FormatC("%.4g", v + 0.0));  // + 0.0: no "-0" on an axis
}

QString MagnitudeTitle() {
    return QCoreApplication::translate("BodeView", "Амплитуда, дБ");
}

// A decade's label: plain digits where they are short, a power of ten beyond.
QString DecadeText(double w) {
    // Rounding absorbs the error of log10, so that 1000 gives 3 even if the logarithm comes out
    // just below it. For w = 0.01, k is -2 and two decimals print "0.01"; for w = 1000000, k is 6
    // and the text is "1e6".
    const int k = int(std::lround(std::log10(w)));
    if (k >= -4 && k <= 5) return Q(FormatC("%.*f", std::max(0, -k), std::pow(10.0, k)));
    return QStringLiteral("1e%1").arg(k);
}

// A curve's value at w, linear in lg w between the grid's points; NaN outside the grid.
double ValueAt(const std::vector<FrequencyPoint>& curve, double w, bool phase) {
    // The grid must ascend in w. The first point at or above w closes the interval, and only w
    // below the very first point can then leave a.w above w. A curve of fewer than two points has
    // no interval and gives NaN.
    for (std::size_t k = 1; k < curve.size(); ++k) {
        if (curve[k].w < w) continue;
        const FrequencyPoint& a = curve[k - 1];
        const FrequencyPoint& b = curve[k];
        if (a.w > w) break;
        // Between 10 and 1000 rad/s, w = 100 gives s = 0.5, the middle of the interval as the
        // logarithmic axis shows it.
        const double s = std::log(w / a.w) / std::log(b.w / a.w);
        return phase ? a.phaseDeg + s * (b.phaseDeg - a.phaseDeg)
                     : a.magDb + s * (b.magDb - a.magDb);
    }
    return std::nan("");
}

struct Layout {
    BodeRect mag, phase;
};

// All the room around the panels is measured in the font's own units, so the numbers fit at any
// font size. With a line of 15 pixels and a height of 400, top is 21, bottom 358 and gap 33, so
// each panel is 152 high: the magnitude from 21 to 173, the phase from 206 to 358.
Layout LayoutOf(const QSize& size, const QFontMetrics& fm) {
    const double left = fm.horizontalAdvance(QStringLiteral("−1000 ")) + 6;
    const double right = size.width() - fm.horizontalAdvance(QStringLiteral("100000")) / 2.0 - 8;
    const double line = fm.height();
    const double gap = 2.2 * line;  // the magnitude panel's frequency labels and the phase title
    const double top = 1.4 * line;
    const double bottom = size.height() - 2.8 * line;
    // The floor of 10 pixels keeps a panel's height positive when the view is too low for the
    // texts around it.
    const double panel = std::max(10.0, (bottom - top - gap) / 2);
    Layout l;
    l.mag = {left, top, right, top + panel};
    l.phase = {left, bottom - panel, right, bottom};
    return l;
}

QRectF RectOf(const BodeRect& r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

void Grid(QPainter& p, const BodeScale& s, const QFontMetrics& fm) {
    const QPen grid(QColor(0xd0, 0xd0, 0xd0), 1);
    const QPen axis(QColor(0x60, 0x60, 0x60), 1);
    const QPen text(Qt::black);
    // Each decade's line, and lighter ones at 2..9 of it.
    const QPen minor(QColor(0xec, 0xec, 0xec), 1);
    // The range is widened to whole decades because the scale may begin or end inside one; the
    // lines that fall outside the panel are skipped below, with half a pixel of tolerance so that
    // one on the border survives rounding.
    for (int d = int(std::floor(s.lgLo)); d <= int(std::ceil(s.lgHi)); ++d) {
        for (int m = 1; m < 10; ++m) {
            const double x = s.x(std::pow(10.0, d) * m);
            if (x < s.mag.left - 0.5 || x > s.mag.right + 0.5) continue;
            p.setPen(m == 1 ? grid : minor);
            for (const BodeRect* r : {&s.mag, &s.phase})
                p.drawLine(QPointF(x, r->top), QPointF(x, r->bottom));
        }
    }
    p.setPen(text);
    for (double db : s.dbTicks()) {
        const double y = s.yMag(db);
        p.setPen(db == 0 ? axis : grid);
        p.drawLine(QPointF(s.mag.left, y), QPointF(s.mag.right, y));
        p.setPen(text);
        // The label uses the true minus sign, the same character LayoutOf measures for the left
        // margin.
        const QString t = Num(db).replace('-', QChar(0x2212));
        p.drawText(QRectF(0, y - fm.height() / 2.0, s.mag.left - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, t);
    }
    for (double deg : s.degTicks()) {
        const double y = s.yPhase(deg);
        // A multiple of 180 leaves a remainder of zero for negative angles too, so -180 and -360
        // get the dark line while -90 stays light.
        p.setPen(std::fmod(deg, 180) == 0 ? axis : grid);
        p.drawLine(QPointF(s.phase.left, y), QPointF(s.phase.right, y));
        p.setPen(text);
        const QString t = Num(deg).replace('-', QChar(0x2212));
        p.drawText(QRectF(0, y - fm.height() / 2.0, s.phase.left - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, t);
    }
    for (const BodeRect* r : {&s.mag, &s.phase}) {
        p.setPen(text);
        for (double w : s.decades()) {
            const double x = s.x(w);
            const QString t = DecadeText(w);
            const double half = fm.horizontalAdvance(t) / 2.0;
            p.drawText(QRectF(x - half - 2, r->bottom + 2, 2 * half + 4, fm.height()),
                       Qt::AlignCenter, t);
        }
        p.setPen(axis);
        p.setBrush(Qt::NoBrush);
        p.drawRect(RectOf(*r));
    }
    p.setPen(text);
    p.drawText(QPointF(s.mag.left, s.mag.top - fm.descent() - 3), MagnitudeTitle());
    p.drawText(QPointF(s.phase.left, s.phase.top - fm.descent() - 3),
               QCoreApplication::translate("BodeView", "Фаза, град"));
    const QString wAxis = QCoreApplication::translate("BodeView", "ω, рад/с");
    // The axis name stands one row below the decade labels; the 2.8 lines LayoutOf leaves under
    // the phase panel hold both rows.
    p.drawText(QPointF(s.phase.right - fm.horizontalAdvance(wAxis),
                       s.phase.bottom + 2 + fm.height() + fm.ascent()),
               wAxis);
}

// Both panels' paths are built in one pass, since each point has the same x in both.
void Curve(QPainter& p, const BodeScale& s, const std::vector<FrequencyPoint>& curve) {
    QPainterPath mag, phase;
    bool first = true;
    for (const FrequencyPoint& f : curve) {
        const QPointF a(s.x(f.w), s.yMag(f.magDb)), b(s.x(f.w), s.yPhase(f.phaseDeg));
        if (first) {
            mag.moveTo(a);
            phase.moveTo(b);
            first = false;
        } else {
            mag.lineTo(a);
            phase.lineTo(b);
        }
    }
    p.setPen(QPen(QColor::fromRgb(kBodeCurve), 2));
    p.setBrush(Qt::NoBrush);
    // The curve may leave a panel's value range, so each path is clipped to its own panel. Save
    // and restore keep that clip from cutting the marks and labels drawn afterwards.
    p.save();
    p.setClipRect(RectOf(s.mag));
    p.drawPath(mag);
    p.setClipRect(RectOf(s.phase));
    p.drawPath(phase);
    p.restore();
}

// The marks' labels wait until every line is drawn, then stand where nothing crosses them: the
// lines of each panel are gathered as they are drawn.
struct Marks {
    struct Label {
        bool inMag;
        double x, y;
        QString text;
    };
    // Each panel has its own obstacles, because a label is placed within one panel and only what
    // is drawn there can be in its way.
    BodeObstacles mag, phase;
    std::vector<Label> labels;

    BodeObstacles& of(bool inMag) { return inMag ? mag : phase; }
    void label(bool inMag, double x, double y, const QString& text) {
        labels.push_back({inMag, x, y, text});
    }
};

// Draws with the pen the caller has set and records the same segment. A mark drawn with the
// painter directly would be unknown to DrawLabels, and a label could land on it.
void Line(QPainter& p, Marks& marks, bool inMag, double x0, double y0, double x1, double y1) {
    p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
    marks.of(inMag).lines.push_back({x0, y0, x1, y1});
}

void VerticalLine(QPainter& p, const BodeScale& s, Marks& marks, double x) {
    Line(p, marks, true, x, s.mag.top, x, s.mag.bottom);
    Line(p, marks, false, x, s.phase.top, x, s.phase.bottom);
}

// Labels are placed in the order they were added, so earlier ones choose first. Each placed box
// joins the panel's obstacles before the next label is handled, which lets later labels take it
// into account.
std::vector<QRectF> DrawLabels(QPainter& p, const BodeScale& s, Marks& marks,
                               const QFontMetrics& fm) {
    std::vector<QRectF> drawn;
    p.setPen(QColor::fromRgb(kBodeMargin));
    for (const Marks::Label& l : marks.labels) {
        BodeObstacles& o = marks.of(l.inMag);
        const double w = fm.horizontalAdvance(l.text) + 4;
        const BodeRect r = PlaceBodeLabel(l.x, l.y, w, fm.height(), l.inMag ? s.mag : s.phase, o);
        const QRectF box(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
        // Ordinary grid lines are not among the obstacles, so the box is filled first to keep them
        // from running through the text.
        p.fillRect(box, QColor::fromRgb(kBodeBackground));
        p.drawText(box, Qt::AlignCenter, l.text);
        o.boxes.push_back(r);
        drawn.push_back(box);
    }
    return drawn;
}

// A frequency without a finite position on the axis counts as outside, so callers need no separate
// test for a missing crossover or bandwidth. Testing against the magnitude panel is enough, as
// LayoutOf gives both panels the same left and right edges.
bool Inside(const BodeScale& s, double w) {
    const double x = s.x(w);
    return std::isfinite(x) && x >= s.mag.left && x <= s.mag.right;
}

void OpenMarks(QPainter& p, const BodeScale& s, const LoopResponse& r, const QFontMetrics& fm,
               Marks& marks) {
    const LoopMargins& m = r.margins;
    const QColor red = QColor::fromRgb(kBodeMargin);
    if (Inside(s, m.crossover) && std::isfinite(m.phaseMarginDeg)) {
        const double x = s.x(m.crossover);
        p.setPen(QPen(red, 1));
        VerticalLine(p, s, marks, x);
        const double phase = ValueAt(r.open, m.crossover, true);
        // With a phase of -135 and a margin of 45 degrees the limit is -180. A negative margin
        // turns the bar round: -200 with a margin of -20 also ends at -180, now above the curve.
        const double limit = phase - m.phaseMarginDeg;  // -180 (mod 360) below the curve
        p.setPen(QPen(red, 3));
        Line(p, marks, false, x, s.yPhase(phase), x, s.yPhase(limit));
        marks.label(false, x, s.yPhase((phase + limit) / 2),
                    QStringLiteral("Δφ = %1°").arg(Num(m.phaseMarginDeg)));
        marks.label(true, x, s.yMag(0) - fm.height(),
                    QCoreApplication::translate("BodeView", "ωср = %1").arg(Num(m.crossover)));
    }
    if (Inside(s, m.phaseCrossover) && std::isfinite(m.gainMarginDb)) {
        const double x = s.x(m.phaseCrossover);
        p.setPen(QPen(red, 1, Qt::DotLine));
        VerticalLine(p, s, marks, x);
        p.setPen(QPen(red, 3));
        // At the phase crossover the magnitude is the gain margin with its sign changed, so a
        // margin of 12 dB draws a bar from 0 down to -12 dB, with its label wanted at -6.
        Line(p, marks, true, x, s.yMag(0), x, s.yMag(-m.gainMarginDb));
        marks.label(true, x, s.yMag(-m.gainMarginDb / 2),
                    QCoreApplication::translate("BodeView", "ΔL = %1 дБ").arg(Num(m.gainMarginDb)));
    }
}

void ClosedMarks(QPainter& p, const BodeScale& s, const LoopResponse& r, const QFontMetrics& fm,
                 Marks& marks) {
    const LoopMargins& m = r.margins;
    const QColor red = QColor::fromRgb(kBodeMargin);
    if (r.closed.empty()) return;
    // The level is taken from the curve's first point and not from 0 dB: a response that starts at
    // -0.5 dB has its line at -3.5. The check for an empty curve must come before this access.
    const double level = r.closed.front().magDb - 3;
    if (Inside(s, m.bandwidth)) {
        const double x = s.x(m.bandwidth);
        p.setPen(QPen(red, 1, Qt::DashLine));
        Line(p, marks, true, s.mag.left, s.yMag(level), x, s.yMag(level));
        p.setPen(QPen(red, 1));
        VerticalLine(p, s, marks, x);
        marks.label(
            true, x, s.yMag(level) + fm.height(),
            QCoreApplication::translate("BodeView", "ωп = %1 (−3 дБ)").arg(Num(m.bandwidth)));
    }
    // A peak is marked only when Mr exceeds 1, that is, when the response rises above its starting
    // value.
    if (std::isfinite(m.Mr) && m.Mr > 1 && Inside(s, m.MrFrequency)) {
        const double x = s.x(m.MrFrequency);
        // Mr is a ratio to the first point's magnitude, so it is added in decibels: Mr = 2 puts
        // the ring about 6 dB above the start of the curve.
        const double y = s.yMag(r.closed.front().magDb + 20 * std::log10(m.Mr));
        constexpr double kRing = 4;
        p.setPen(QPen(red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, y), kRing, kRing);
        // The ring is not drawn through Line, so its surroundings are recorded here by hand, with
        // one pixel to spare on each side.
        marks.mag.boxes.push_back({x - kRing - 1, y - kRing - 1, x + kRing + 1, y + kRing + 1});
        marks.label(true, x, y - fm.height(), QStringLiteral("Mr = %1").arg(Num(m.Mr)));
    }
}

void Designed(QPainter& p, const BodeScale& s, const LoopResponse& r, const QFontMetrics& fm,
              Marks& marks) {
    const double w = r.design.crossover;
    if (!Inside(s, w)) return;
    const double x = s.x(w);
    const QColor green = QColor::fromRgb(kBodeDesigned);
    p.setPen(QPen(green, 1, Qt::DashLine));
    VerticalLine(p, s, marks, x);
    // Its name stands above the panel, clear of the marks inside it.
    p.setPen(green);
    const QString text =
        QStringLiteral("%1 = %2").arg(QString::fromUtf8(DesignedCrossoverName(r.loop)), Num(w));
    const double width = fm.horizontalAdvance(text);
    // The magnitude title fills the left end of the same strip, so the name is centred on its line
    // only as far as it stays right of the title and inside the panel's right edge.
    const double left = std::clamp(
        x - width / 2, s.mag.left + fm.horizontalAdvance(MagnitudeTitle() + QStringLiteral("  ")),
        s.mag.right - width);
    p.drawText(QPointF(left, s.mag.top - fm.descent() - 3), text);
}

// The panels' own axis lines, 0 dB and each multiple of 180 degrees, which the grid draws darker.
void AxisLines(const BodeScale& s, Marks& marks) {
    // Grid has drawn these lines already; here they are only recorded, apart from the curve and
    // mark lines, and before any label is placed.
    for (double db : s.dbTicks())
        if (db == 0) marks.mag.axisLines.push_back({s.mag.left, s.yMag(0), s.mag.right, s.yMag(0)});
    for (double deg : s.degTicks())
        if (std::fmod(deg, 180) == 0)
            marks.phase.axisLines.push_back(
                {s.phase.left, s.yPhase(deg), s.phase.right, s.yPhase(deg)});
}

}  // namespace

// PaintBode gets its scale from here as well, so a caller that passes the same size and font
// metrics can convert between pixels and values exactly as the picture does.
BodeScale BodeScaleOf(const LoopResponse& response, bool open, const QSize& size,
                      const QFontMetrics& metrics) {
    const Layout l = LayoutOf(size, metrics);
    return BodeScaleFor(open ? response.open : response.closed, open, l.mag, l.phase);
}

std::vector<QRectF> PaintBode(QPainter& p, const QSize& size, const LoopResponse* r, bool open) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgb(kBodeBackground));
    if (!r) return {};
    const QFontMetrics fm = p.fontMetrics();
    if (!r->linear) {
        p.setPen(Qt::black);
        const QRect box(QPoint(0, 0), size);
        p.drawText(box.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                   QString::fromUtf8(NoLinearModelNote()));
        return {};
    }
    const BodeScale s = BodeScaleOf(*r, open, size, fm);
    // Without smoothing, lines and curves keep their exact colours instead of blending into the
    // background.
    p.setRenderHint(QPainter::Antialiasing, false);
    Grid(p, s, fm);
    Marks marks;
    AxisLines(s, marks);
    Designed(p, s, *r, fm, marks);
    const std::vector<FrequencyPoint>& curve = open ? r->open : r->closed;
    Curve(p, s, curve);
    // The curve's pieces become obstacles in both panels before any label is placed; the last
    // argument picks phase instead of magnitude.
    for (const bool inMag : {true, false}) {
        const std::vector<BodeSegment> pieces = CurveSegments(s, curve, !inMag);
        marks.of(inMag).lines.insert(marks.of(inMag).lines.end(), pieces.begin(), pieces.end());
    }
    if (open)
        OpenMarks(p, s, *r, fm, marks);
    else
        ClosedMarks(p, s, *r, fm, marks);
    return DrawLabels(p, s, marks, fm);
}

BodeView::BodeView(QWidget* parent) : QWidget(parent) {
    setObjectName("bode");
    // Qt then does not clear the widget before painting, which holds only because PaintBode fills
    // the whole area first, even with nothing to show.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Only the pointer is stored, and null empties the view. If the same response object changes in
// place, call this again to get a repaint. The name hides QWidget::show() for calls made through a
// BodeView.
void BodeView::show(const LoopResponse* response, bool open) {
    response_ = response;
    open_ = open;
    update();
}

QSize BodeView::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return QSize(100 * fm.averageCharWidth(), 34 * fm.height());
}

QSize BodeView::minimumSizeHint() const {
    // Room for the axis numbers, a few decades and both panels' labels.
    const QFontMetrics fm = fontMetrics();
    // Counting in characters and lines makes the smallest size grow with the font, as the margins
    // in LayoutOf do.
    return QSize(60 * fm.averageCharWidth(), 22 * fm.height());
}

void BodeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBode(p, size(), response_, open_);
}

}  // namespace keldan::ui
