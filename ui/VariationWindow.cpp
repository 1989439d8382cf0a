/*
 * Runs a parameter sweep over a study and plots the chosen figures against the first parameter.
 * The constructor starts the sweep, and a timer polls it until it ends. A complete sweep gives a
 * CSV text, which is read back into a table that the plots, the tooltips and the figure list work
 * from. rebuild draws the plots and notes which table row each drawn point stands for, so that
 * pointAt can lead from the mouse back to a row. Double-clicking a point runs it again in full and
 * keeps that run in the shared store.
 */
#include "ui/VariationWindow.h"

#include <qcustomplot.h>
#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>

#include "batch/SetupAnswers.h"
#include "batch/StudyAnalysis.h"
#include "batch/StudyConversation.h"
#include "commands/AnalysisTables.h"
#include "commands/CommandAvailability.h"
#include "commands/Shell.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "core/TransientFigures.h"
#include "resources/StringTable.h"

namespace keldan::ui {
namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// One colour for each value of the second parameter, starting over after ten: the eleventh curve
// looks like the first.
const std::array<QColor, 10> kColours = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                         QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                         QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                         QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                         QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};

// What a study's point shows first: the speed loop's phase margin and the step's overshoot.
const char* const kFirstFigures[] = {"speed.phaseMarginDeg", "overshootPct"};

// How near, in pixels, the cursor must come to a point to pick it.
constexpr double kPickRadius = 12;

// A point's session, as the batch runner runs it: the commands of each variant in turn, every
// completed integration kept as a run.
class PointView : public ShellView {
  public:
    // Keeps a reference to the store, which must outlive the view. The display callbacks below are
    // empty because the commands are replayed here without a window.
    explicit PointView(RunStore& runs) : runs_(runs) {}
    void repaintGraph() override {}
    void openResultsTable(int) override {}
    void showAbout() override {}
    void showHelpIndex() override {}
    void showHelpOnHelp() override {}
    void showHelpTopic(int) override {}
    void closeWindow() override {}
    void showTransientFigures(const RunAnalysis&) override {}
    void showFrequencyResponse() override {}
    void runCompleted(const DriveState& state, IntegrationMethod method, std::int32_t variantNo,
                      const RunAnalysis& run, const RunTrace& trace) override {
        // Copies what it is given, so that the run can be stored after the command has returned. A
        // later run replaces an earlier one.
        completed_ = true;
        state_ = state;
        method_ = method;
        variantNo_ = variantNo;
        figures_ = run.figures;
        trace_ = trace.trace();
    }
    // The last variant's run, kept; its number, or 0 when it did not complete.
    int keep() {
        if (!completed_) return 0;
        // The trace is moved out, so this is to be called once for a completed run; a second call
        // would have no trace to hand over.
        return runs_.keep(state_, method_, variantNo_, figures_, std::move(trace_)).number;
    }
    // Called before each variant. Otherwise a last variant that fails would let keep() store the
    // run of the one before it.
    void reset() { completed_ = false; }

  private:
    RunStore& runs_;
    bool completed_ = false;
    DriveState state_;
    IntegrationMethod method_ = IntegrationMethod::Trapezoid;
    std::int32_t variantNo_ = 1;
    TransientFigures figures_;
    DenseTrace trace_;
};

}  // namespace

// `runs` is held by reference and must outlive the window. The sweep is under way when the
// constructor returns.
VariationWindow::VariationWindow(batch::Study study, std::vector<batch::SweepAxis> axes,
                                 bool logScale, RunStore& runs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      study_(std::move(study)),
      axes_(std::move(axes)),
      logScale_(logScale),
      runs_(runs) {
    // The figures' units follow the variable the study's configuration governs.
    DriveState configured = MakeStartupState();
    ShellWorkingState session;
    // Answers the setup of the variants in turn on a scratch record, since a later variant can
    // change the configuration left by an earlier one. Nothing is integrated here, and a fault
    // text is dropped because only the resulting configuration is wanted.
    for (const batch::Variant& v : study_.variants) {
        std::string ignored;
        batch::AnswerSetupDialog(configured.config, session.SetupDefaultsPending, v, ignored);
    }
    variable_ = GovernedVariableOf(configured.config);
    setWindowTitle(Q(LoadString(str::VaryTitle)));
    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(Q(LoadString(str::VaryFigures)), side));
    figureList_ = new QListWidget(side);
    figureList_->setObjectName("figures");
    // The list and the CSV button stay disabled until showResult has a table to serve them from.
    figureList_->setEnabled(false);
    sideLayout->addWidget(figureList_, 1);
    saveCsv_ = new QPushButton(Q(LoadString(str::VarySaveCsv)), side);
    saveCsv_->setEnabled(false);
    sideLayout->addWidget(saveCsv_);
    connect(saveCsv_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, windowTitle(), QString(),
                                                          QStringLiteral("CSV (*.csv)"));
        QString error;
        if (!path.isEmpty() && !saveCsv(path, error))
            QMessageBox::warning(this, Q(LoadString(str::Attention)), error);
    });
    connect(figureList_, &QListWidget::itemChanged, this, [this] {
        // The flag is set while code changes several check marks, so the plots are redrawn once
        // afterwards and not for each item.
        if (!updatingList_) rebuild();
    });

    plot_ = new QCustomPlot(this);
    plot_->setObjectName("plot");
    // Reports mouse moves without a pressed button, which the tooltips rely on.
    plot_->setMouseTracking(true);
    plot_->setAutoAddPlottableToLegend(false);  // a grid's legend names the first plot's curves
    // Removes the axis rectangle QCustomPlot starts with; rebuild adds one for each chosen figure.
    plot_->plotLayout()->clear();
    connect(plot_, &QCustomPlot::mouseMove, this, &VariationWindow::onMouseMove);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
        const int index = pointAt(event->pos());
        if (index >= 0) openPoint(index);
    });

    progress_ = new QProgressBar(this);
    // The point count is a size_t and the bar takes an int, so a larger count is held at the
    // greatest int instead of wrapping round.
    progress_->setRange(0, int(std::min<std::size_t>(batch::SweepPointCount(axes_), INT32_MAX)));
    progress_->setValue(0);
    cancel_ = new QPushButton(Q(LoadString(str::VaryCancel)), this);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    status_ = new QLabel(this);
    status_->setObjectName("status");

    auto* top = new QHBoxLayout;
    top->addWidget(side, 0);
    top->addWidget(plot_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    side->setMinimumWidth(220);
    resize(1100, 720);

    // Started after the widgets are made, because poll writes to them.
    run_ = std::make_unique<batch::VariationRun>(study_, axes_, batch::DefaultSweepThreads());
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_->start(50);
    // Fills in the progress text without waiting for the first tick. The timer must exist by now,
    // since poll stops it if the sweep has already finished.
    poll();
}

VariationWindow::~VariationWindow() = default;

void VariationWindow::cancel() {
    // Only asks the sweep to stop. The window changes when a later poll finds it finished, and
    // without a sweep nothing happens.
    if (run_) run_->cancel();
}

void VariationWindow::finish() {
    // Blocks until the sweep has ended and then polls once, so the result is in place on return
    // without a turn of the event loop.
    if (run_) run_->wait();
    poll();
}

bool VariationWindow::running() const {
    // False once poll has dealt with the end and let go of the sweep.
    return run_ && !run_->finished();
}

QString VariationWindow::status() const {
    return status_->text();
}

void VariationWindow::poll() {
    // After the sweep has been dealt with, further calls do nothing, so the timer and finish can
    // both lead here.
    if (!run_) return;
    const int done = int(std::min<std::size_t>(run_->done(), INT32_MAX));
    const int total = int(std::min<std::size_t>(run_->total(), INT32_MAX));
    progress_->setValue(done);
    status_->setText(Q(FormatC(LoadString(str::VaryProgress).data(), done, total)));
    if (!run_->finished()) return;
    timer_->stop();
    cancel_->setEnabled(false);
    progress_->hide();
    if (run_->complete())
        showResult();
    else
        status_->setText(Q(LoadString(str::VaryCancelled)));
    // Released last, because showResult still reads the CSV from it.
    run_.reset();
}

void VariationWindow::showResult() {
    // The text is kept as the sweep gave it and is what saveCsv writes. The table is parsed from
    // the same text, so the plots and the file agree.
    csv_ = run_->csv();
    table_ = std::make_unique<batch::VariationTable>(batch::ReadVariationCsv(csv_, axes_.size()));
    // Setting flags and check marks on items already in the list would otherwise set off a rebuild
    // each time.
    updatingList_ = true;
    for (const std::string& f : table_->figures) {
        auto* item = new QListWidgetItem(Q(f), figureList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The column's name is the batch runner's; hovering it names the figure in full.
        const std::string title = FigureTitle(f, variable_);
        if (!title.empty()) item->setToolTip(Q(title));
        // Compared by the column's name in the CSV. A first figure that the table lacks is simply
        // not checked.
        const bool first = std::find(std::begin(kFirstFigures), std::end(kFirstFigures), f) !=
                           std::end(kFirstFigures);
        item->setCheckState(first ? Qt::Checked : Qt::Unchecked);
    }
    updatingList_ = false;
    figureList_->setEnabled(true);
    saveCsv_->setEnabled(true);
    const int refused = int(std::count_if(table_->points.begin(), table_->points.end(),
                                          [](const batch::VariationPoint& p) { return !p.ok; }));
    status_->setText(
        Q(FormatC(LoadString(str::VaryDone).data(), int(table_->points.size()), refused)) + ". " +
        Q(LoadString(str::VaryHint)));
    rebuild();
}

// Checks exactly the figures named and unchecks the others. Names that are not in the list have no
// effect.
void VariationWindow::choose(const QStringList& figures) {
    updatingList_ = true;
    for (int i = 0; i < figureList_->count(); ++i) {
        QListWidgetItem* item = figureList_->item(i);
        item->setCheckState(figures.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    updatingList_ = false;
    rebuild();
}

// The order is that of the list, not of the clicks, and rebuild stacks the plots from top to
// bottom in it.
QStringList VariationWindow::chosen() const {
    QStringList out;
    for (int i = 0; i < figureList_->count(); ++i)
        if (figureList_->item(i)->checkState() == Qt::Checked)
            out.push_back(figureList_->item(i)->text());
    return out;
}

void VariationWindow::rebuild() {
    plot_->clearItems();
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    // The curves point to axis rectangles that clearing the layout has just deleted, so they must
    // go as well before pointAt can run again.
    curves_.clear();
    if (!table_) return;
    // Points are stored with the second parameter running fastest, so this is also the distance
    // between neighbours on one curve.
    const std::size_t groups = axes_.size() > 1 ? axes_[1].values.size() : 1;
    const batch::SweepAxis& x = axes_[0];
    // Searched for rather than taken from the ends, so the axis is right for values running
    // downwards too.
    const auto [lowX, highX] = std::minmax_element(x.values.begin(), x.values.end());
    // Gives the plots the same left and right margins, so that their parameter axes line up
    // however wide the figure labels are.
    auto* margins = new QCPMarginGroup(plot_);
    int row = 0;
    for (const QString& name : chosen()) {
        // The names come from the list, which was filled from these same columns, so the search
        // finds its entry.
        const auto at =
            std::find(table_->figures.begin(), table_->figures.end(), name.toUtf8().toStdString());
        const int figure = int(at - table_->figures.begin());
        auto* rect = new QCPAxisRect(plot_);
        plot_->plotLayout()->addElement(row++, 0, rect);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        QCPAxis* xAxis = rect->axis(QCPAxis::atBottom);
        QCPAxis* yAxis = rect->axis(QCPAxis::atLeft);
        // The parameter as its dialog names it, the figure as the analysis tables do, with units.
        const ParamLabel& param = *kParamsInTabOrder[x.param];
        QString xTitle = Q(param.name());
        if (!param.unit.empty()) xTitle += ", " + Q(param.unit);
        xAxis->setLabel(xTitle);
        const std::string title = FigureTitle(name.toUtf8().toStdString(), variable_);
        // A figure without a full title is labelled with its column's name.
        yAxis->setLabel(title.empty() ? name : Q(title));
        if (logScale_) {
            xAxis->setScaleType(QCPAxis::stLogarithmic);
            xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
        }
        // Starts as an empty range, low above high, so the first finite value sets both ends. If
        // none comes it stays that way, which is tested below.
        double lowY = std::numeric_limits<double>::infinity(), highY = -lowY;
        QCPLegend* legend = nullptr;
        // `row` has already been counted up, so 1 means the first plot. The colours mean the same
        // in each plot, so one legend is enough.
        if (groups > 1 && row == 1) {
            legend = new QCPLegend;
            rect->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
            legend->setLayer(QStringLiteral("legend"));
        }
        for (std::size_t g = 0; g < groups; ++g) {
            Curve curve{rect, figure, {}};
            QVector<double> keys, values;
            // With three values of the second parameter, curve 1 takes the points 1, 4, 7 and so
            // on, which share that value.
            for (std::size_t i = g; i < table_->points.size(); i += groups) {
                const batch::VariationPoint& p = table_->points[i];
                const std::optional<double> v = p.cells[std::size_t(figure)];
                // A refused point, a missing cell and an infinite value all become NaN, which
                // QCustomPlot leaves out of the line. Such a point must not stretch the figure's
                // range either.
                const double y =
                    p.ok && v && std::isfinite(*v) ? *v : std::numeric_limits<double>::quiet_NaN();
                keys.push_back(p.values[0]);
                values.push_back(y);  // a refused point breaks the line: a gap
                // Kept for points without a value as well, so that pointAt can still find a
                // refused one.
                curve.rows.push_back(int(i));
                if (std::isfinite(y)) {
                    lowY = std::min(lowY, y);
                    highY = std::max(highY, y);
                }
            }
            QCPGraph* graph = plot_->addGraph(xAxis, yAxis);
            graph->setPen(QPen(kColours[g % kColours.size()], 1.5));
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 5));
            graph->setData(keys, values);
            if (legend) {
                graph->setName(Q(axes_[1].name) + " = " + Q(batch::CsvNumber(axes_[1].values[g])));
                graph->addToLegend(legend);
            }
            curves_.push_back(std::move(curve));
        }
        // Each refused value of the parameter is marked across the plot.
        for (const batch::VariationPoint& p : table_->points) {
            if (p.ok) continue;
            auto* line = new QCPItemStraightLine(plot_);
            line->setClipAxisRect(rect);
            line->setPen(QPen(QColor(0xd0, 0x40, 0x40), 1, Qt::DashLine));
            for (QCPItemPosition* pos : {line->point1, line->point2}) {
                // The item must be tied to this plot's axes, since the plot's own first axis
                // rectangle has been removed.
                pos->setAxes(xAxis, yAxis);
                pos->setAxisRect(rect);
            }
            // Two points with the same parameter value make a vertical line that runs on beyond
            // both. The heights 0 and 1 matter only in being different.
            line->point1->setCoords(p.values[0], 0);
            line->point2->setCoords(p.values[0], 1);
        }
        const double spanX = *highX - *lowX;
        // On a logarithmic axis the margin is a factor, as subtracting one could take the lower
        // end to zero or below. On a linear axis it is 3% of the span, and a single value of 5
        // gets the range 4 to 6 so that it is not empty.
        if (logScale_)
            xAxis->setRange(*lowX / 1.1, *highX * 1.1);
        else
            xAxis->setRange(*lowX - 0.03 * spanX - (spanX == 0),
                            *highX + 0.03 * spanX + (spanX == 0));
        // Without a finite value the range would be infinite, so 0 to 1 stands in and the lines of
        // refused points can still be drawn.
        if (!(lowY <= highY)) lowY = 0, highY = 1;
        const double spanY = highY - lowY;
        // A figure that is the same at each point has no span to pad by. At 50 it gets about 45 to
        // 55, and at 0 the tiny minimum still keeps the range from being empty.
        const double pad = spanY > 0 ? 0.08 * spanY : std::max(1e-9, std::fabs(highY) * 0.1 + 1e-9);
        yAxis->setRange(lowY - pad, highY + pad);
    }
    plot_->replot();
}

// Returns the table row of the nearest point within the pick radius, or -1. Distances are taken in
// pixels, so they fit both linear and logarithmic axes.
int VariationWindow::pointAt(const QPoint& pos) const {
    int best = -1;
    double bestDistance = kPickRadius;
    for (const Curve& c : curves_) {
        // Only the plot under the cursor counts; a point near the edge of the next one is not
        // picked.
        if (!c.rect->rect().contains(pos)) continue;
        QCPAxis* xAxis = c.rect->axis(QCPAxis::atBottom);
        QCPAxis* yAxis = c.rect->axis(QCPAxis::atLeft);
        for (int i : c.rows) {
            const batch::VariationPoint& p = table_->points[std::size_t(i)];
            const double dx = xAxis->coordToPixel(p.values[0]) - pos.x();
            const std::optional<double> v = p.cells[std::size_t(c.figure)];
            // A refused point has no value: its dashed line stands for it at any height.
            const double dy = p.ok && v && std::isfinite(*v) ? yAxis->coordToPixel(*v) - pos.y()
                              : p.ok                         ? kPickRadius
                                                             : 0;
            // An accepted point without a finite value has a dy of 12, so its distance is never
            // below the radius and it is not picked. A refused point 5 pixels to the side has a
            // distance of 5 at any height.
            const double d = std::hypot(dx, dy);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    return best;
}

QString VariationWindow::pointText(int index) const {
    // Also covers the -1 of pointAt and calls made before there is a table.
    if (!table_ || index < 0 || std::size_t(index) >= table_->points.size()) return {};
    const batch::VariationPoint& p = table_->points[std::size_t(index)];
    QStringList lines;
    for (std::size_t a = 0; a < axes_.size(); ++a)
        lines << Q(axes_[a].name) + " = " + Q(batch::CsvNumber(p.values[a]));
    if (!p.ok) {
        // A refused point shows its reason in place of the figures.
        lines << Q(LoadString(str::VaryRefused)) + ": " + Q(p.reason);
        return lines.join('\n');
    }
    for (const QString& name : chosen()) {
        const auto at =
            std::find(table_->figures.begin(), table_->figures.end(), name.toUtf8().toStdString());
        const std::optional<double> v = p.cells[std::size_t(at - table_->figures.begin())];
        // A missing cell is shown as a dash, so the line still names the figure.
        lines << name + " = " + (v ? Q(FormatC("%.6g", *v)) : QStringLiteral("—"));
    }
    return lines.join('\n');
}

// Runs one point of the sweep again, because the table holds its figures but no trace. True means
// that the run was stored.
bool VariationWindow::openPoint(int index) {
    if (!table_ || index < 0 || std::size_t(index) >= table_->points.size()) return false;
    // The table's row number serves as the sweep's point number, so both must keep the same order.
    const batch::Study study =
        batch::StudyAtPoint(study_, axes_, batch::SweepPoint(axes_, std::size_t(index)));
    DriveState state = MakeStartupState();
    // A stream without a buffer discards what is written to it.
    std::ostream silent(nullptr);
    PointView view(runs_);
    std::string reason;
    // One session over the variants, as the batch runner's: each variant's shell goes on from
    // the working state the one before left.
    ShellWorkingState session;
    for (const batch::Variant& v : study.variants) {
        batch::StudyConversation talk(v, silent, /*quiet=*/true);
        // A new shell for each variant, since the conversation that answers it belongs to that
        // variant. `state` and `session` carry over what the earlier variants left.
        Shell shell(state, talk, view, session);
        view.reset();
        // Configuration, parameters and tuning come before the integration, which works on the
        // state they leave.
        for (CommandId id : {cmd::Setup, cmd::Params, cmd::Tuning}) shell.run(id);
        if (v.adjust) shell.run(cmd::Adjust);
        shell.run(cmd::Integration);
        // Overwritten by each variant, so a failure is reported with the text of the last one,
        // whose run is the one to be kept.
        reason = talk.reason();
        session = shell.working();
    }
    const int number = view.keep();
    // 0 means that the last variant's integration did not complete. Nothing was stored then, and
    // the status line says why.
    if (number == 0) {
        status_->setText(Q(FormatC(LoadString(str::VaryPointNotRun).data(), reason.c_str())));
        return false;
    }
    // The callback is optional; without one the run is still kept in the store.
    if (runKept_) runKept_(number);
    return true;
}

// Writes the sweep's text unchanged, whichever figures are checked. On failure `error` gets the
// reason and the caller shows it.
bool VariationWindow::saveCsv(const QString& path, QString& error) const {
    std::string why;
    if (batch::WriteTextFile(path.toLocal8Bit().toStdString(), csv_, why)) return true;
    error = Q(why);
    return false;
}

// The tooltip follows the nearest point and goes away as soon as none is within reach.
void VariationWindow::onMouseMove(QMouseEvent* event) {
    const int index = pointAt(event->pos());
    if (index >= 0)
        QToolTip::showText(event->globalPosition().toPoint(), pointText(index), plot_);
    else
        QToolTip::hideText();
}

}  // namespace keldan::ui
