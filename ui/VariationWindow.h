#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "batch/Study.h"
#include "batch/Sweep.h"
#include "batch/VariationSweep.h"
#include "core/TransientFigures.h"
#include "view/RunStore.h"

class QCPAxisRect;
class QCustomPlot;
class QLabel;
class QListWidget;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QTimer;

namespace keldan::ui {

// The figures of a study against a varied parameter: the sweep runs on all cores with its
// progress and Cancel, then each chosen figure is drawn on its own plot sharing the parameter's
// axis (logarithmic where the sweep is), one curve per value of a second parameter. A refused
// point is a gap marked by a dashed line; hovering a point shows its values or its reason, a
// double click runs the point as a study and keeps it among the runs to compare.
class VariationWindow : public QWidget {
  public:
    // `logScale`: the first parameter's values are spaced evenly on a logarithmic scale.
    VariationWindow(batch::Study study, std::vector<batch::SweepAxis> axes, bool logScale,
                    RunStore& runs, QWidget* parent = nullptr);
    ~VariationWindow() override;

    // Called with the number of a run kept from a point.
    void setRunKept(std::function<void(int number)> kept) { runKept_ = std::move(kept); }

    void cancel();
    // Waits for the sweep to end and shows what it gave (for a caller that cannot wait on the
    // event loop).
    void finish();
    bool running() const;
    // The sweep ended with every row, and its plot is shown.
    bool hasResult() const { return table_ != nullptr; }
    const batch::VariationTable* table() const { return table_.get(); }

    // The figures by their CSV column names; the ones drawn.
    void choose(const QStringList& figures);
    QStringList chosen() const;

    // The point (row index) under a position of the plot, -1 when none is near.
    int pointAt(const QPoint& pos) const;
    // What hovering a point shows: its swept values, then the chosen figures or the reason.
    QString pointText(int index) const;
    // Runs the point as a study and keeps it as a run; false with the reason shown when refused.
    bool openPoint(int index);

    // The sweep's CSV, as keldan-batch writes it; false with the reason when not written.
    bool saveCsv(const QString& path, QString& error) const;

    QCustomPlot* plot() const { return plot_; }
    QString status() const;

  private:
    struct Curve {
        QCPAxisRect* rect = nullptr;
        int figure = 0;
        std::vector<int> rows;  // the points drawn, in the order of the parameter
    };

    void poll();
    void showResult();
    void rebuild();
    void onMouseMove(QMouseEvent* event);

    batch::Study study_;
    std::vector<batch::SweepAxis> axes_;
    bool logScale_;
    GovernedVariable variable_ = GovernedVariable::MotorSpeed;
    RunStore& runs_;
    std::function<void(int)> runKept_;
    std::unique_ptr<batch::VariationRun> run_;
    std::unique_ptr<batch::VariationTable> table_;
    std::string csv_;
    std::vector<Curve> curves_;
    QListWidget* figureList_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* saveCsv_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;
    bool updatingList_ = false;
};

}  // namespace keldan::ui
