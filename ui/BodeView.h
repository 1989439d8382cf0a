#pragma once

#include <QRectF>
#include <QWidget>
#include <vector>

#include "core/FrequencyResponse.h"
#include "view/BodeScale.h"

class QPainter;

namespace keldan::ui {

// The colours of the Bode view, named so that the tests find what was drawn.
inline constexpr QRgb kBodeCurve = 0xff0000a0;     // the response
inline constexpr QRgb kBodeMargin = 0xffc00000;    // crossover, margins, bandwidth, peak
inline constexpr QRgb kBodeDesigned = 0xff008000;  // the designed crossover, dashed
inline constexpr QRgb kBodeBackground = 0xffffffff;

// Where the two panels of a view of `size` stand with the font's metrics, and their scales for
// the response's open or closed curve.
BodeScale BodeScaleOf(const LoopResponse& response, bool open, const QSize& size,
                      const QFontMetrics& metrics);

// Draws the magnitude (dB) and phase (degrees) of a loop against a logarithmic frequency axis:
// the grid, the curve, and for an open loop the crossover with the phase margin and the phase
// crossover with the gain margin; for a closed loop the -3 dB level with the bandwidth and the
// resonance peak; in both the designed crossover as a dashed line. A loop without a linear
// model gets its note in place of the panels; no response at all, an empty view. The marks'
// labels are drawn last, each where no curve or line crosses it; their boxes are returned.
std::vector<QRectF> PaintBode(QPainter& painter, const QSize& size, const LoopResponse* response,
                              bool open);

class BodeView : public QWidget {
    Q_OBJECT
  public:
    explicit BodeView(QWidget* parent = nullptr);

    // The response is the caller's and outlives the view's use of it.
    void show(const LoopResponse* response, bool open);
    const LoopResponse* response() const { return response_; }
    bool open() const { return open_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const LoopResponse* response_ = nullptr;
    bool open_ = true;
};

}  // namespace keldan::ui
