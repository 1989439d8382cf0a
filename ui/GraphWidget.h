#pragma once

#include <QWidget>

#include "core/DriveState.h"

namespace keldan::ui {

// The main window's client area: the graph of column PlotVar of the result table against time,
// with the row MarkRow marked. It reads the state at every paint and stores nothing of it; the
// shell changes PlotVar or MarkRow and repaints.
class GraphWidget : public QWidget {
    Q_OBJECT
  public:
    explicit GraphWidget(const DriveState& state, QWidget* parent = nullptr);

    // How many times it has painted itself: the tests count the repaints a row mark causes.
    long paintCount() const { return paints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const DriveState& state_;
    long paints_ = 0;
};

}  // namespace keldan::ui
