#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "core/FrequencyResponse.h"
#include "view/RunStore.h"

class QComboBox;
class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QLabel;
class QMouseEvent;

namespace keldan::ui {

// One loop of several kept runs overlaid (say, before and after a retuning): the magnitude in dB
// above the phase in degrees, sharing a logarithmic frequency axis, each run in the colour the
// comparison window gives it. A run's responses are computed from what the run kept when it is
// first shown. A run without the loop, or with a relay current regulator (no linear model), is
// left out with a note saying why. The wheel and a rubber band zoom, Ctrl with the mouse pans,
// a double click shows the whole band again; the cursor reads every curve at one frequency.
class BodeOverlay : public QWidget {
  public:
    BodeOverlay(const RunStore& runs, QWidget* parent = nullptr);

    // The runs (by number) to overlay, in the order the legend names them.
    void setRuns(const std::vector<int>& numbers);
    void choose(Loop loop, bool closed);
    Loop loop() const;
    bool closed() const;

    // The response drawn for a run, null when it is not drawn.
    const std::vector<FrequencyPoint>* curve(int number) const;
    // Why runs are left out, a line each; empty when none is.
    QString noteText() const;

    void showFrequencies(double from, double to);
    void resetZoom();
    // The cursor at frequency w, rad/s (it follows the mouse over the plots).
    void placeCursor(double w);
    // The cursor's readings: plot 0 the magnitude, 1 the phase.
    QString cursorText(int plot) const;

    bool savePng(const QString& path);
    bool saveSvg(const QString& path);
    // The curves drawn, in the band shown: run,loop,response,w,magDb,phaseDeg.
    bool saveCsv(const QString& path);
    void copyPicture();

    QCustomPlot* plot() const { return plot_; }

  private:
    struct Curve {
        int number = 0;
        const std::vector<FrequencyPoint>* points = nullptr;
        QCPGraph* mag = nullptr;
        QCPGraph* phase = nullptr;
    };

    const std::vector<LoopResponse>& responsesOf(const KeptRun& run);
    void rebuild();
    void fitValues();
    void updateReadings();
    void linkFrequency(QCPAxisRect* from);
    void onMousePress(QMouseEvent* event);
    void onMouseMove(QMouseEvent* event);

    const RunStore& runs_;
    std::vector<int> numbers_;
    std::map<int, std::vector<LoopResponse>> responses_;  // by run number; a run never changes
    QComboBox* loopBox_ = nullptr;
    QComboBox* viewBox_ = nullptr;
    QLabel* note_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QCPAxisRect* magRect_ = nullptr;
    QCPAxisRect* phaseRect_ = nullptr;
    std::vector<Curve> curves_;
    QString notes_;
    QCPItemStraightLine* cursors_[2] = {nullptr, nullptr};
    QCPItemText* readings_[2] = {nullptr, nullptr};
    double cursorW_ = -1;
    bool linking_ = false;
};

}  // namespace keldan::ui
