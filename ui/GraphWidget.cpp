#include "ui/GraphWidget.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "view/GraphGeometry.h"

namespace keldan::ui {
namespace {

// The view's four pens. Wide pens get round ends, as the window system's wide pens have.
QPen AxisPen() {
    return QPen(QColor(0, 0, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
QPen GridPen() {
    QPen pen(QColor(0, 0, 255), 1, Qt::DotLine, Qt::FlatCap);
    pen.setCosmetic(true);
    return pen;
}
QPen CurvePen() {
    return QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
QPen MarkerPen() {
    return QPen(QColor(0, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPoint ToQt(const GraphPoint& p) {
    return {p.x, p.y};
}

void DrawLines(QPainter& painter, const std::vector<GraphLine>& lines) {
    for (const GraphLine& l : lines) painter.drawLine(ToQt(l.from), ToQt(l.to));
}

QPolygon ToPolygon(const std::vector<GraphPoint>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const GraphPoint& p : points) polygon.append(ToQt(p));
    return polygon;
}

// A label clipped to its box, as the window system's text boxes clip; an empty box shows nothing.
void DrawLabel(QPainter& painter, const GraphLabel& label) {
    const int width = label.right - label.left;
    const int height = label.bottom - label.top;
    if (width <= 0 || height <= 0) return;
    const int align = (label.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    painter.drawText(QRect(label.left, label.top, width, height), align | Qt::TextSingleLine,
                     QString::fromStdString(label.text));
}

}  // namespace

void PaintGraph(QPainter& painter, const ResultTable& table, const GraphSelection& shown,
                const QSize& client) {
    const QFontMetrics metrics = painter.fontMetrics();
    const GraphFont font{metrics.averageCharWidth(), metrics.height(), [&](std::string_view text) {
                             return metrics.horizontalAdvance(QString::fromUtf8(
                                 text.data(), static_cast<qsizetype>(text.size())));
                         }};
    const GraphGeometry g =
        ComputeGraphGeometry(table, shown, font, client.width(), client.height());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), client), Qt::white);

    painter.setPen(AxisPen());
    painter.drawPolyline(ToPolygon(g.frame.axes));
    DrawLines(painter, g.frame.arrowheads);

    painter.setPen(GridPen());
    DrawLines(painter, g.frame.gridRows);
    DrawLines(painter, g.frame.gridColumns);

    if (g.hasCurve) {
        painter.setPen(Qt::black);
        for (const GraphLabel& label : g.timeLabels) DrawLabel(painter, label);
        for (const GraphLabel& label : g.valueLabels) DrawLabel(painter, label);
        DrawLabel(painter, g.unitLabel);
        painter.drawText(QPoint(g.titleAt.x, g.titleAt.y + metrics.ascent()),
                         QString::fromStdString(g.title));

        painter.setPen(CurvePen());
        for (const auto& run : g.curve) {
            // A sample standing alone between gaps is still shown, as a dot.
            if (run.size() == 1) {
                painter.drawPoint(ToQt(run.front()));
            } else {
                painter.drawPolyline(ToPolygon(run));
            }
        }

        if (g.marker) {
            painter.setPen(MarkerPen());
            painter.drawLine(ToQt(g.marker->from), ToQt(g.marker->to));
        }
    }
    painter.restore();
}

GraphWidget::GraphWidget(const ResultTable& table, const GraphSelection& shown, QWidget* parent)
    : QWidget(parent), table_(table), shown_(shown) {
    // Every paint covers the whole client area; a resize lays everything out again from the new
    // size at the next paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The label boxes are measured in average character widths; with a proportional font the
    // wider digits of "%7.7f" and "Time" would run past them, so the view writes in the fixed one.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void GraphWidget::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    PaintGraph(painter, table_, shown_, size());
}

}  // namespace keldan::ui
