#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

#include "view/RunStore.h"

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QLabel;
class QListWidget;
class QMouseEvent;

namespace keldan::ui {

class BodeOverlay;

// The colour a run is drawn in, in every window that overlays runs.
QColor ComparisonRunColour(int number);

// The runs kept since the program started, overlaid: the chosen variables on stacked plots
// that share the time axis, each run in its colour, the reference dashed, a cursor that reads
// every curve off at one time. The wheel and a rubber band zoom, Ctrl with the mouse pans, a
// double click shows the whole runs again. Each curve is redrawn from its trace folded for the
// plot's width, so no peak is lost at any zoom.
class ComparisonWindow : public QWidget {
  public:
    ComparisonWindow(const RunStore& runs, QWidget* parent = nullptr);

    // The store has a new run: the lists follow it, a new run is shown at once.
    void refresh();
    // Which runs (by number) and variables (by menu position) are shown.
    void choose(const std::vector<int>& runs, const std::vector<int>& vars);
    std::vector<int> chosenRuns() const;
    std::vector<int> chosenVars() const;
    // The time range shown, s; the plots keep their value ranges fitted unless zoomed.
    void showTime(double from, double to);
    void resetZoom();
    // The cursor at time t, s (it follows the mouse over the plots).
    void placeCursor(double t);
    // The readings of the cursor, plot by plot.
    QString cursorText(int plot) const;

    // What is shown, to a file: false when the file could not be written.
    bool savePng(const QString& path);
    bool saveSvg(const QString& path);
    bool saveCsv(const QString& path);
    void copyPicture();
    // The chosen runs' frequency responses overlaid, in a window of their own that follows the
    // choice of runs.
    BodeOverlay* openBodeOverlay();

    QCustomPlot* plot() const { return plot_; }
    // Redraws the curves from the traces for the range shown, then the plot.
    void redraw();

  private:
    struct Plot {
        int var = 0;
        QCPAxisRect* rect = nullptr;
        std::vector<QCPGraph*> curves;  // one per shown run
        std::vector<int> numbers;       // of those runs
        int width = 0;                  // the pixel columns the curves were folded for
        std::vector<QCPGraph*> references;
        QCPItemStraightLine* cursor = nullptr;
        QCPItemText* reading = nullptr;
    };

    void rebuild();
    void fitValues();
    void updateReadings();
    void onMousePress(QMouseEvent* event);
    void onMouseMove(QMouseEvent* event);
    void linkTime(QCPAxisRect* from);

    const RunStore& runs_;
    QListWidget* runList_ = nullptr;
    QListWidget* varList_ = nullptr;
    QLabel* status_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    std::vector<Plot> plots_;
    double cursorTime_ = -1;
    bool linking_ = false;
    bool updatingLists_ = false;
    BodeOverlay* bode_ = nullptr;
};

}  // namespace keldan::ui
