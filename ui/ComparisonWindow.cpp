/*
 * Shows chosen variables of several kept runs over one time axis, one plot below the other, with a
 * cursor that reads all of them at one moment. The two check lists hold the choice; a change there
 * leads to rebuild, which recreates the plots, then to redraw, which folds each trace to the
 * plot's width, and fitValues, which sets the value axes from the folded points. Zooming or
 * panning any plot goes through linkTime, which copies the time range to the others and redraws.
 * Two flags break signal loops: updatingLists_ while the lists are filled by code, and linking_
 * while ranges are copied. The Bode overlay, once opened, follows the same choice of runs.
 */
#include "ui/ComparisonWindow.h"

#include <qcustomplot.h>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "core/NumberText.h"
#include "core/TransientFigures.h"
#include "resources/StringTable.h"
#include "ui/BodeOverlay.h"
#include "ui/PlotExport.h"
#include "view/TickSteps.h"
#include "view/TraceDecimation.h"

namespace keldan::ui {
namespace {

// The length is passed on because a string_view need not end in a null character.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Ticks at 1, 2 or 5 times a power of ten, at most about as many as the axis asks for, with
// sub-ticks at the next smaller round step.
class RoundTicker : public QCPAxisTicker {
  protected:
    // At least one tick is asked for, and where no positive round step comes back the library's
    // own choice is used, so the axis never works with a step of zero.
    double getTickStep(const QCPRange& range) override {
        const double step = RoundTickStep(range.size(), std::max(1, tickCount()));
        return step > 0 ? step : QCPAxisTicker::getTickStep(range);
    }
    int getSubTickCount(double step) override {
        // The leading digit of the step decides. A step of 0.02 has mantissa 2 and gets one
        // sub-tick, at every 0.01; a step of 5 gets four, at every 1; a step of 1 gets four, at
        // every 0.2. Rounding absorbs the small error of the division.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        return std::lround(mantissa) == 2 ? 1 : 4;
    }
};

// A distinct colour for each of the runs a window can show at once.
const std::array<QColor, 10> kRunColours = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                            QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                            QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                            QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                            QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};

QColor RunColour(int number) {
    // Run numbers count from 1, so run 1 takes the first colour, and run 11 shares it. The colour
    // depends on the number alone and stays the same whichever other runs are shown.
    return kRunColours[static_cast<std::size_t>(number - 1) % kRunColours.size()];
}

// The unit of a result column (the ResultRow order).
QString UnitOf(int column) {
    // Every column not named here is shown in volts, so a new column with another unit needs its
    // own case.
    switch (column) {
        case 0:
        case 6:
            return Q(LoadString(str::UnitSpeed));
        case 1:
            return Q(LoadString(str::UnitCurrent));
        case 5:
        case 7:
            return Q(LoadString(str::UnitAngle));
        default:
            return Q(LoadString(str::UnitVoltage));
    }
}

// The column the reference acts on, with its value as the rows show it, or -1.
int ReferenceColumn(const RunSettings& s, float& value) {
    // The reference is put through the same conversion as the computed rows: a state that is zero
    // except for the governed component goes through StoreRow, and the value is read back from the
    // finished row. This keeps the dashed line in the units of the curves it is compared with. The
    // result is column 0, 5 or 7, the last for whatever is neither motor speed nor motor angle.
    DriveState state;
    state.params = s.params;
    state.config = s.config;
    const GovernedVariable g = GovernedVariableOf(s.config);
    StateVector x{};
    const int component = g == GovernedVariable::MotorSpeed   ? sv::w
                          : g == GovernedVariable::MotorAngle ? sv::phi
                                                              : sv::phin;
    x[component] = float(IdealValue(g, s.params));
    ResultRow row;
    detail::StoreRow(state, x, 0, row);
    const int column = g == GovernedVariable::MotorSpeed   ? 0
                       : g == GovernedVariable::MotorAngle ? 5
                                                           : 7;
    value = row.column(column);
    return column;
}

// The longest chosen run decides the common time axis; numbers without a kept run and empty traces
// are passed over. When nothing remains the end is 1, so that the axis still has a length.
double TraceEnd(const RunStore& runs, const std::vector<int>& numbers) {
    double end = 0;
    for (int n : numbers)
        if (const KeptRun* r = runs.find(n); r && r->trace.size() > 0)
            end = std::max(end, double(r->trace.t.back()));
    return end > 0 ? end : 1;
}

}  // namespace

// Gives code outside this window the same colours, so that a run looks alike wherever it is drawn.
QColor ComparisonRunColour(int number) {
    return RunColour(number);
}

ComparisonWindow::ComparisonWindow(const RunStore& runs, QWidget* parent)
    : QWidget(parent, Qt::Window), runs_(runs) {
    setWindowTitle(Q(LoadString(str::CompareTitle)));
    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(Q(LoadString(str::CompareRuns)), side));
    runList_ = new QListWidget(side);
    runList_->setObjectName("runs");
    sideLayout->addWidget(runList_, 3);
    sideLayout->addWidget(new QLabel(Q(LoadString(str::CompareVariables)), side));
    varList_ = new QListWidget(side);
    varList_->setObjectName("variables");
    sideLayout->addWidget(varList_, 2);
    // One helper makes every button of the side column, including those AddPlotButtons asks for,
    // so they stand in the order of the calls.
    const auto button = [&](TextId text, auto slot) {
        auto* b = new QPushButton(Q(LoadString(text)), side);
        connect(b, &QPushButton::clicked, this, slot);
        sideLayout->addWidget(b);
    };
    AddPlotButtons(this,
                   {[this] { resetZoom(); }, [this](const QString& p) { return savePng(p); },
                    [this](const QString& p) { return saveSvg(p); },
                    [this](const QString& p) { return saveCsv(p); }, [this] { copyPicture(); }},
                   button);
    button(str::BodeOverlayTitle, [this] { openBodeOverlay(); });

    plot_ = new QCustomPlot(this);
    plot_->setObjectName("plot");
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // A drag zooms by rubber band unless onMousePress switches this off for the press; only then
    // does the range drag enabled above take effect.
    plot_->setSelectionRectMode(QCP::srmZoom);
    plot_->setNoAntialiasingOnDrag(true);
    // rebuild makes its own legend with each run named once; automatic entries would repeat a run
    // for every variable.
    plot_->setAutoAddPlottableToLegend(false);
    // A plot that changed its width folds its curves again for the new width.
    connect(plot_, &QCustomPlot::afterLayout, this, [this] {
        // redraw records the width it folded for, so the layout that follows finds the widths
        // equal and the cycle ends. One call refreshes all the plots, hence the return at the
        // first difference.
        for (const Plot& p : plots_) {
            if (p.rect->width() != p.width) {
                redraw();
                return;
            }
        }
    });
    connect(plot_, &QCustomPlot::mousePress, this, &ComparisonWindow::onMousePress);
    connect(plot_, &QCustomPlot::mouseMove, this, &ComparisonWindow::onMouseMove);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { resetZoom(); });
    status_ = new QLabel(Q(LoadString(str::CompareHint)), this);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(plot_, 1);
    rightLayout->addWidget(status_);
    auto* split = new QSplitter(this);
    split->addWidget(side);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 940});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(split);

    // Setting a check mark from code sends the same signal as a click. The flag holds back a
    // rebuild for each item while refresh or choose works through the lists.
    const auto changed = [this](QListWidgetItem*) {
        if (!updatingLists_) rebuild();
    };
    connect(runList_, &QListWidget::itemChanged, this, changed);
    connect(varList_, &QListWidget::itemChanged, this, changed);
    resize(1200, 800);
    // This comes last because it fills both lists and builds the plots, so all the widgets must
    // exist by now.
    refresh();
}

// Brings the lists up to date with the store while keeping the user's choice. The old choice and
// the highest listed number must be read before the lists are cleared, since the check marks are
// the only record of them.
void ComparisonWindow::refresh() {
    const std::vector<int> oldRuns = chosenRuns();
    std::vector<int> oldVars = chosenVars();
    const bool first = runList_->count() == 0;
    int newest = 0;
    for (int i = 0; i < runList_->count(); ++i)
        newest = std::max(newest, runList_->item(i)->data(Qt::UserRole).toInt());
    updatingLists_ = true;
    runList_->clear();
    std::array<bool, kResultVarCount> produced{};
    const auto& runs = runs_.runs();
    // On a first filling with five runs, i = 2, 3 and 4 are checked. If run 6 is kept later, it
    // exceeds the highest listed number, 5, and arrives checked, while the others keep their
    // state. An empty list counts as a first filling, whenever that happens.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const KeptRun& r = runs[i];
        auto* item = new QListWidgetItem(Q(r.label()), runList_);
        item->setData(Qt::UserRole, r.number);
        item->setForeground(RunColour(r.number));
        item->setToolTip(item->text());
        // A new run joins those shown; at the start the last three are shown.
        const bool shown = first ? i + 3 >= runs.size()
                                 : r.number > newest || std::find(oldRuns.begin(), oldRuns.end(),
                                                                  r.number) != oldRuns.end();
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        // A variable is offered if at least one kept run produced it, whether or not that run is
        // checked.
        for (int v = 0; v < kResultVarCount; ++v)
            produced[v] = produced[v] || r.trace.produced[ResultVarColumn(v)];
    }
    varList_->clear();
    // The numbers are variable indices, not result columns. They also apply when the user had
    // unchecked every variable, so a refresh then brings these two back.
    if (oldVars.empty()) oldVars = {4, 3};  // the speed and the current
    for (int v = 0; v < kResultVarCount; ++v) {
        // A variable left out here loses its check mark, since the next refresh reads the choice
        // from the items in the list.
        if (!produced[v]) continue;
        auto* item = new QListWidgetItem(Q(Translated(ResultVar(v).fullName)), varList_);
        item->setData(Qt::UserRole, v);
        const bool shown = std::find(oldVars.begin(), oldVars.end(), v) != oldVars.end();
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    updatingLists_ = false;
    rebuild();
}

// Sets the choice from code: items not named are unchecked, and numbers that are not in the lists
// are ignored. The plots are rebuilt once at the end instead of after each item.
void ComparisonWindow::choose(const std::vector<int>& runs, const std::vector<int>& vars) {
    updatingLists_ = true;
    for (int i = 0; i < runList_->count(); ++i) {
        QListWidgetItem* item = runList_->item(i);
        const int n = item->data(Qt::UserRole).toInt();
        item->setCheckState(std::find(runs.begin(), runs.end(), n) != runs.end() ? Qt::Checked
                                                                                 : Qt::Unchecked);
    }
    for (int i = 0; i < varList_->count(); ++i) {
        QListWidgetItem* item = varList_->item(i);
        const int v = item->data(Qt::UserRole).toInt();
        item->setCheckState(std::find(vars.begin(), vars.end(), v) != vars.end() ? Qt::Checked
                                                                                 : Qt::Unchecked);
    }
    updatingLists_ = false;
    rebuild();
}

// The numbers come in list order, which is the store's order and also the order of the legend and
// the cursor readings.
std::vector<int> ComparisonWindow::chosenRuns() const {
    std::vector<int> out;
    for (int i = 0; i < runList_->count(); ++i)
        if (runList_->item(i)->checkState() == Qt::Checked)
            out.push_back(runList_->item(i)->data(Qt::UserRole).toInt());
    return out;
}

std::vector<int> ComparisonWindow::chosenVars() const {
    std::vector<int> out;
    for (int i = 0; i < varList_->count(); ++i)
        if (varList_->item(i)->checkState() == Qt::Checked)
            out.push_back(varList_->item(i)->data(Qt::UserRole).toInt());
    return out;
}

// One axis rect per variable, top to bottom in menu order, sharing the time axis; the legend
// names the runs in the top plot.
void ComparisonWindow::rebuild() {
    const std::vector<int> runs = chosenRuns();
    const std::vector<int> vars = chosenVars();
    // The overlay is told before the early return below, so it also learns that no run is chosen
    // any more.
    if (bode_) bode_->setRuns(runs);
    // Items and graphs go before the layout, because they refer to axes that are deleted with its
    // axis rects. The entries of plots_ point to all of these, so they must be dropped before
    // anything walks through them again.
    plot_->clearItems();
    plot_->clearGraphs();
    plot_->plotLayout()->clear();
    plots_.clear();
    if (runs.empty() || vars.empty()) {
        plot_->replot();
        return;
    }
    // The group gives all plots equal left and right margins, however wide their numbers are, so
    // the same moment stands at the same x in each.
    auto* margins = new QCPMarginGroup(plot_);
    const double end = TraceEnd(runs_, runs);
    for (std::size_t p = 0; p < vars.size(); ++p) {
        Plot plot;
        plot.var = vars[p];
        plot.rect = new QCPAxisRect(plot_);
        plot_->plotLayout()->addElement(static_cast<int>(p), 0, plot.rect);
        plot.rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        QCPAxis* x = plot.rect->axis(QCPAxis::atBottom);
        QCPAxis* y = plot.rect->axis(QCPAxis::atLeft);
        x->setTicker(QSharedPointer<QCPAxisTicker>(new RoundTicker));
        y->setTicker(QSharedPointer<QCPAxisTicker>(new RoundTicker));
        x->grid()->setVisible(true);
        y->grid()->setVisible(true);
        const int column = ResultVarColumn(plot.var);
        y->setLabel(Q(Translated(ResultVar(plot.var).shortName)) + ", " + UnitOf(column));
        if (p + 1 == vars.size()) x->setLabel(Q(LoadString(str::CompareTimeAxis)));
        // The range is set before the signal below is connected, so building a plot does not
        // trigger linkTime while plots_ is incomplete.
        x->setRange(0, end);
        for (int n : runs) {
            const KeptRun* run = runs_.find(n);
            if (run == nullptr) continue;
            QCPGraph* g = plot_->addGraph(x, y);
            g->setPen(QPen(RunColour(n), 1));
            g->setName(Q(run->label()));
            g->setAdaptiveSampling(false);  // already folded to the plot's width
            plot.curves.push_back(g);
            plot.numbers.push_back(n);
            float value = 0;
            // The dashed line appears only in the plot of the variable the run is governed by, and
            // each run has its own, since settings may differ between runs.
            if (ReferenceColumn(run->settings, value) == column) {
                QCPGraph* ref = plot_->addGraph(x, y);
                QPen pen(RunColour(n), 1.0, Qt::DashLine);
                ref->setPen(pen);
                ref->setName(Q(LoadString(str::CompareReference)));
                ref->setData({0.0, double(run->trace.t.empty() ? 0 : run->trace.t.back())},
                             {double(value), double(value)});
                // References are kept apart from the curves: redraw does not fold them and saveCsv
                // does not write them.
                plot.references.push_back(ref);
            }
        }
        plot.cursor = new QCPItemStraightLine(plot_);
        plot.cursor->setClipAxisRect(plot.rect);
        plot.cursor->point1->setAxes(x, y);
        plot.cursor->point2->setAxes(x, y);
        plot.cursor->setPen(QPen(Qt::black, 1, Qt::DotLine));
        plot.cursor->setVisible(false);
        plot.reading = new QCPItemText(plot_);
        plot.reading->setClipAxisRect(plot.rect);
        // The position is a fraction of the axis rect, so the reading stays in its corner while
        // the plot is zoomed or panned.
        plot.reading->position->setType(QCPItemPosition::ptAxisRectRatio);
        plot.reading->position->setAxisRect(plot.rect);
        // Bottom right, below the legend: a response has mostly settled there.
        plot.reading->position->setCoords(0.995, 0.97);
        plot.reading->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        plot.reading->setTextAlignment(Qt::AlignLeft);
        plot.reading->setBrush(QBrush(QColor(255, 255, 255, 220)));
        plot.reading->setPen(QPen(Qt::gray));
        plot.reading->setPadding(QMargins(4, 2, 4, 2));
        plot.reading->setVisible(false);
        // The lambda keeps the axis rect's pointer and not the local plot, which is copied into
        // plots_ and gone after this pass.
        connect(x, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this, rect = plot.rect](const QCPRange&) { linkTime(rect); });
        plots_.push_back(plot);
    }
    // The legend names each run once, in the top plot's upper right corner.
    QCPAxisRect* top = plots_.front().rect;
    auto* legend = new QCPLegend;
    top->insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
    // The layer is looked up by name in the parent plot, so the legend must already be in the
    // layout.
    legend->setLayer(QStringLiteral("legend"));
    legend->setBrush(QBrush(QColor(255, 255, 255, 220)));
    for (QCPGraph* g : plots_.front().curves)
        legend->addItem(new QCPPlottableLegendItem(legend, g));
    // The dashed reference is named once, whichever plot carries it.
    for (const Plot& p : plots_) {
        if (p.references.empty()) continue;
        legend->addItem(new QCPPlottableLegendItem(legend, p.references.front()));
        break;
    }
    // fitValues reads the points held by the graphs, which are empty until this first redraw. The
    // new rects may not have their final width yet; the layout handler in the constructor folds
    // again once they do.
    redraw();
    fitValues();
    redraw();
}

// Setting another plot's range sends its own change signal, which would come back here. The flag
// ends that at once, so the range is copied in one pass and the curves are redrawn a single time.
void ComparisonWindow::linkTime(QCPAxisRect* from) {
    if (linking_) return;
    linking_ = true;
    const QCPRange range = from->axis(QCPAxis::atBottom)->range();
    for (const Plot& p : plots_)
        if (p.rect != from) p.rect->axis(QCPAxis::atBottom)->setRange(range);
    linking_ = false;
    redraw();
}

// The graphs hold only the points needed for the visible range at the present width, so every
// change of range or width must come through here; otherwise a zoomed curve would show the old,
// coarser points.
void ComparisonWindow::redraw() {
    for (Plot& p : plots_) {
        const QCPRange range = p.rect->axis(QCPAxis::atBottom)->range();
        p.width = std::max(1, p.rect->width());
        const int column = ResultVarColumn(p.var);
        for (std::size_t i = 0; i < p.curves.size(); ++i) {
            QCPGraph* g = p.curves[i];
            const KeptRun* run = runs_.find(p.numbers[i]);
            if (run == nullptr) continue;
            const PlotCurve c =
                DecimateTrace(run->trace, column, range.lower, range.upper, p.width);
            // The last argument promises that the times are already in ascending order, which
            // saves the graph from sorting them.
            g->setData(QVector<double>(c.t.begin(), c.t.end()),
                       QVector<double>(c.y.begin(), c.y.end()), true);
        }
    }
    updateReadings();
    // A queued replot waits for the event loop, so several requests in a row cost one drawing.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Fits each value axis to the points its graphs hold now, so redraw must have run for the present
// time range. A plot whose curves have no points keeps its old axis.
void ComparisonWindow::fitValues() {
    for (Plot& p : plots_) {
        bool found = false;
        QCPRange all;
        for (QCPGraph* g : p.curves) {
            bool ok = false;
            const QCPRange r = g->getValueRange(ok);
            if (!ok) continue;
            all = found ? QCPRange(std::min(all.lower, r.lower), std::max(all.upper, r.upper)) : r;
            found = true;
        }
        for (QCPGraph* g : p.references) {
            bool ok = false;
            const QCPRange r = g->getValueRange(ok);
            // A reference can widen the range found from the curves but cannot set one alone.
            if (ok && found)
                all = QCPRange(std::min(all.lower, r.lower), std::max(all.upper, r.upper));
        }
        if (!found) continue;
        // Values from 0 to 100 give a margin of 5 and an axis from -5 to 105. A flat curve at 24
        // has no height, so the margin becomes 5 percent of the value, 1.2; one at zero gets 1e-6,
        // which keeps the axis from collapsing.
        double margin = (all.upper - all.lower) * 0.05;
        if (margin == 0) margin = std::max(std::fabs(all.upper) * 0.05, 1e-6);
        p.rect->axis(QCPAxis::atLeft)->setRange(all.lower - margin, all.upper + margin);
    }
}

void ComparisonWindow::showTime(double from, double to) {
    if (plots_.empty()) return;
    // Changing the first plot is enough: its signal runs linkTime, which passes the range on and
    // refolds the curves before fitValues looks at them.
    plots_.front().rect->axis(QCPAxis::atBottom)->setRange(from, to);
    fitValues();
    redraw();
}

// The value axes return as well, because showTime fits them to the full curves.
void ComparisonWindow::resetZoom() {
    showTime(0, TraceEnd(runs_, chosenRuns()));
}

void ComparisonWindow::placeCursor(double t) {
    cursorTime_ = t;
    updateReadings();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Builds the heading and one line per chosen run. The result is empty for a plot number out of
// range or while the cursor time is negative, which means that there is no cursor.
QString ComparisonWindow::cursorText(int plot) const {
    if (plot < 0 || plot >= static_cast<int>(plots_.size()) || cursorTime_ < 0) return {};
    const Plot& p = plots_[static_cast<std::size_t>(plot)];
    // The translated text serves as the format itself, so each translation must keep a conversion
    // that takes a double.
    const std::string head =
        FormatC(std::string(LoadString(str::CompareCursor)).c_str(), cursorTime_);
    QString text = Q(Translated(ResultVar(p.var).shortName)) + "   " + Q(head);
    for (int n : chosenRuns()) {
        const KeptRun* run = runs_.find(n);
        if (run == nullptr) continue;
        // The value comes from the run's full trace and not from the folded points on screen, so
        // it does not depend on the zoom. A run without a value at this time shows a dash.
        const auto v = TraceValueAt(run->trace, ResultVarColumn(p.var), cursorTime_);
        text += "\n" + QString::number(n) + ":  " +
                (v ? Q(FormatC("%.6g", *v)) : QStringLiteral("-")) + " " +
                UnitOf(ResultVarColumn(p.var));
    }
    return text;
}

// rebuild creates the cursor items hidden; since redraw calls this, a cursor placed earlier comes
// back after a change of runs or variables.
void ComparisonWindow::updateReadings() {
    for (std::size_t i = 0; i < plots_.size(); ++i) {
        Plot& p = plots_[i];
        const bool on = cursorTime_ >= 0;
        p.cursor->setVisible(on);
        p.reading->setVisible(on);
        if (!on) continue;
        // Two points at the same time with different values define a vertical line; the values 0
        // and 1 matter only in being different.
        p.cursor->point1->setCoords(cursorTime_, 0);
        p.cursor->point2->setCoords(cursorTime_, 1);
        p.reading->setText(cursorText(static_cast<int>(i)));
    }
}

// Ctrl with the left button pans; the left button alone draws the rubber band.
void ComparisonWindow::onMousePress(QMouseEvent* event) {
    // The plot sends this signal before it decides whether to start a rubber band, so the mode
    // chosen here already holds for the same press.
    plot_->setSelectionRectMode(event->modifiers() & Qt::ControlModifier ? QCP::srmNone
                                                                         : QCP::srmZoom);
}

void ComparisonWindow::onMouseMove(QMouseEvent* event) {
    // With a button held the mouse is zooming or panning, and the cursor stays where it was.
    if (event->buttons() != Qt::NoButton) return;
    for (const Plot& p : plots_) {
        if (p.rect->rect().contains(event->pos())) {
            // After panning, the left part of a plot can lie before zero; a negative time there
            // hides the cursor until the mouse returns to the run.
            placeCursor(p.rect->axis(QCPAxis::atBottom)->pixelToCoord(event->pos().x()));
            return;
        }
    }
}

bool ComparisonWindow::savePng(const QString& path) {
    return SavePlotPng(plot_, path);
}

bool ComparisonWindow::saveSvg(const QString& path) {
    return SavePlotSvg(plot_, windowTitle(), path);
}

// The curves as they are drawn: each run's points in the range shown, every float exactly.
bool ComparisonWindow::saveCsv(const QString& path) {
    // Nine significant digits are enough to give back every float unchanged. The variable's name
    // is written untranslated, so the file reads the same in each interface language.
    std::string text = "run,variable,t,value\n";
    for (const Plot& p : plots_) {
        const std::string name(ResultVar(p.var).shortName);
        for (std::size_t i = 0; i < p.curves.size(); ++i) {
            for (const QCPGraphData& d : *p.curves[i]->data())
                text += FormatC("%d,%s,%.9g,%.9g\n", p.numbers[i], name.c_str(), d.key, d.value);
        }
    }
    return SaveTextFile(path, text);
}

void ComparisonWindow::copyPicture() {
    CopyPlotPicture(plot_);
}

// The overlay is made on first use and belongs to this window. It needs the present choice once at
// its creation; from then on rebuild passes on each change, and further calls only bring the same
// window to the front.
BodeOverlay* ComparisonWindow::openBodeOverlay() {
    if (bode_ == nullptr) {
        bode_ = new BodeOverlay(runs_, this);
        bode_->setRuns(chosenRuns());
    }
    bode_->show();
    bode_->raise();
    bode_->activateWindow();
    return bode_;
}

}  // namespace keldan::ui
