// A plain graph used only while ui/GraphWidget.cpp is absent: the column against time, scaled
// between its extremes, in red, with the marked row as a dot.
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/GraphWidget.h"

namespace keldan::ui {

GraphWidget::GraphWidget(const DriveState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    // Qt fills the background before each paintEvent, which therefore draws only the frame, curve
    // and mark.
    setAutoFillBackground(true);
}

void GraphWidget::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter p(this);
    // The margins turn a 400 by 300 widget into an area 310 wide and 230 high.
    const QRectF area = QRectF(rect()).adjusted(60, 30, -30, -40);
    p.setPen(Qt::black);
    p.drawRect(area);
    // A variable number out of range leaves an empty frame and never reaches the column lookup.
    if (state_.PlotVar < 0 || state_.PlotVar >= kResultVarCount) return;
    const int col = ResultVarColumn(state_.PlotVar);
    float lo = state_.table[0].column(col), hi = lo;
    for (const ResultRow& r : state_.table) {
        lo = std::min(lo, r.column(col));
        hi = std::max(hi, r.column(col));
    }
    const float t1 = state_.table[kResultRows - 1].t;
    // The last row's time spans the full width and is a divisor below, so it must be above zero.
    if (!(std::isfinite(lo) && std::isfinite(hi) && t1 > 0)) return;
    // A constant column would give a zero span; 1.0 avoids dividing by it and draws the line along
    // the bottom.
    const double span = hi > lo ? hi - lo : 1.0;
    // Screen y grows downwards, hence the subtraction: with extremes 2 and 6, a value of 3 lies a
    // quarter of the height above the bottom.
    auto at = [&](int i) {
        const ResultRow& r = state_.table[i];
        return QPointF(area.left() + area.width() * r.t / t1,
                       area.bottom() - area.height() * (r.column(col) - lo) / span);
    };
    p.setPen(QPen(Qt::red, 2));
    for (int i = 1; i < kResultRows; ++i) p.drawLine(at(i - 1), at(i));
    if (state_.MarkRow >= 0 && state_.MarkRow < kResultRows) {
        p.setBrush(Qt::blue);
        p.drawEllipse(at(state_.MarkRow), 4, 4);
    }
}

}  // namespace keldan::ui
