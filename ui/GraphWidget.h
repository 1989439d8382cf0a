#pragma once

#include <QWidget>

#include "core/DriveState.h"

class QPainter;

namespace keldan::ui {

// Draws the whole graph view of `table` as `shown` into a client area of `client` pixels with the
// painter's font: the background, axes and grid, and for a PlotVar the labels, title, curve and the
// mark of MarkRow. Everything is laid out afresh from the font metrics and the size; nothing is
// kept.
void PaintGraph(QPainter& painter, const ResultTable& table, const GraphSelection& shown,
                const QSize& client);

// The main window's client area: the graph of column PlotVar of the result table against time,
// with the row MarkRow marked. It reads the state at every paint and stores nothing of it; the
// shell changes PlotVar or MarkRow and repaints.
class GraphWidget : public QWidget {
    Q_OBJECT
  public:
    GraphWidget(const ResultTable& table, const GraphSelection& shown, QWidget* parent = nullptr);

    // How many times it has painted itself: the tests count the repaints a row mark causes.
    long paintCount() const { return paints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ResultTable& table_;
    const GraphSelection& shown_;
    long paints_ = 0;
};

}  // namespace keldan::ui
