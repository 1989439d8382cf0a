/*
 * Overlays the frequency responses of several kept runs in two stacked plots, magnitude above
 * phase, for one loop seen open or closed. A change of runs, loop or view goes through rebuild,
 * which throws the whole plot away and draws it anew from responses cached by run number. The two
 * frequency axes are tied together: a change on either is copied to the other, then the value axes
 * are refitted and the cursor readings renewed. The curves point into the cache rather than
 * copying it, so an entry must outlive the curves drawn from it.
 */
#include "ui/BodeOverlay.h"

#include <qcustomplot.h>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "commands/AnalysisTables.h"
#include "core/NumberText.h"
#include "resources/StringTable.h"
#include "ui/AnalysisDialogs.h"
#include "ui/ComparisonWindow.h"
#include "ui/PlotExport.h"

namespace keldan::ui {
namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A response read between its grid's points, linear in lg w; none outside the grid.
std::optional<FrequencyPoint> ValueAt(const std::vector<FrequencyPoint>& points, double w) {
    // Written as negated comparisons so that a NaN frequency is refused too.
    if (points.empty() || !(w >= points.front().w) || !(w <= points.back().w)) return {};
    // Needs the points in ascending order of w. The range check above guarantees that a point at
    // or beyond `w` is found.
    const auto after = std::lower_bound(points.begin(), points.end(), w,
                                        [](const FrequencyPoint& p, double v) { return p.w < v; });
    // `w` is the first grid frequency exactly, so there is no point to its left.
    if (after == points.begin()) return *after;
    const FrequencyPoint& b = *after;
    const FrequencyPoint& a = *(after - 1);
    // The fraction of the way from `a` to `b` on a log scale. From 0 dB at w = 10 to -40 dB at w =
    // 1000, w = 100 gives k = 0.5 and -20 dB. Frequencies must be positive.
    const double k = std::log(w / a.w) / std::log(b.w / a.w);
    return FrequencyPoint{w, a.magDb + k * (b.magDb - a.magDb),
                          a.phaseDeg + k * (b.phaseDeg - a.phaseDeg)};
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent. The constructor only sets
// up the controls and an empty plot; the axes and curves come with the first rebuild.
BodeOverlay::BodeOverlay(const RunStore& runs, QWidget* parent)
    : QWidget(parent, Qt::Window), runs_(runs) {
    setWindowTitle(Q(LoadString(str::BodeOverlayTitle)));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(Q(LoadString(str::BodeOverlayLoop)), this));
    loopBox_ = new QComboBox(this);
    loopBox_->setObjectName("loop");
    // The loop is stored as the item's data, and loop() reads that back instead of relying on the
    // position in the list.
    for (Loop l : kLoops) loopBox_->addItem(Q(Translated(LoopName(l))), static_cast<int>(l));
    loopBox_->setCurrentIndex(1);  // the speed loop: every configuration has it
    bar->addWidget(loopBox_);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(Q(LoadString(str::BodeOverlayView)), this));
    viewBox_ = new QComboBox(this);
    viewBox_->setObjectName("view");
    viewBox_->addItem(Q(LoadString(str::BodeOverlayOpen)));
    viewBox_->addItem(Q(LoadString(str::BodeOverlayClosed)));
    bar->addWidget(viewBox_);
    bar->addStretch(1);
    // Handed to AddPlotButtons, which decides on the buttons; this puts what it asks for at the
    // end of the bar.
    const auto button = [&](TextId text, auto slot) {
        auto* b = new QPushButton(Q(LoadString(text)), this);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    AddPlotButtons(this,
                   {[this] { resetZoom(); }, [this](const QString& p) { return savePng(p); },
                    [this](const QString& p) { return saveSvg(p); },
                    [this](const QString& p) { return saveCsv(p); }, [this] { copyPicture(); }},
                   button);

    plot_ = new QCustomPlot(this);
    plot_->setObjectName("plot");
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->setSelectionRectMode(QCP::srmZoom);
    // rebuild fills its own legend from the magnitude graphs, so a run is listed once and not
    // again for its phase.
    plot_->setAutoAddPlottableToLegend(false);
    connect(plot_, &QCustomPlot::mousePress, this, &BodeOverlay::onMousePress);
    connect(plot_, &QCustomPlot::mouseMove, this, &BodeOverlay::onMouseMove);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { resetZoom(); });
    note_ = new QLabel(this);
    note_->setObjectName("note");
    note_->setWordWrap(true);
    note_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(note_);
    layout->addWidget(plot_, 1);
    layout->addWidget(new QLabel(Q(LoadString(str::BodeOverlayHint)), this));

    // Connected after the boxes are filled and the plot exists, since filling them changes the
    // index and would start a rebuild too early.
    connect(loopBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { rebuild(); });
    connect(viewBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { rebuild(); });
    resize(1100, 800);
}

// Dropping a cached run leaves the old curves pointing at freed points, so nothing may read
// `curves_` between the loop and the rebuild that follows.
void BodeOverlay::setRuns(const std::vector<int>& numbers) {
    numbers_ = numbers;
    // A run the store let go is not coming back.
    for (auto it = responses_.begin(); it != responses_.end();)
        it = runs_.find(it->first) ? std::next(it) : responses_.erase(it);
    rebuild();
}

void BodeOverlay::choose(Loop loop, bool closed) {
    // With the signals blocked, setting both boxes costs one rebuild, the explicit one, instead of
    // up to two.
    const QSignalBlocker a(loopBox_), b(viewBox_);
    loopBox_->setCurrentIndex(loopBox_->findData(static_cast<int>(loop)));
    viewBox_->setCurrentIndex(closed ? 1 : 0);
    rebuild();
}

Loop BodeOverlay::loop() const {
    return static_cast<Loop>(loopBox_->currentData().toInt());
}

bool BodeOverlay::closed() const {
    // Relies on the order in which the constructor adds the items: open is 0, closed is 1.
    return viewBox_->currentIndex() == 1;
}

// On the grid the analysis window gives the same drive, so the curves are its curves.
const std::vector<LoopResponse>& BodeOverlay::responsesOf(const KeptRun& run) {
    // A run is analysed the first time it is needed; switching the loop or the view afterwards
    // finds the result here.
    auto it = responses_.find(run.number);
    if (it == responses_.end()) {
        const DriveState state = run.state();
        it = responses_
                 .emplace(run.number, AnalyseLoops(state, FrequencyGrid(state, kBodeGridPoints)))
                 .first;
    }
    return it->second;
}

// Null when the run has no curve at present, because it was not chosen or has no linear response
// for this loop.
const std::vector<FrequencyPoint>* BodeOverlay::curve(int number) const {
    for (const Curve& c : curves_)
        if (c.number == number) return c.points;
    return nullptr;
}

QString BodeOverlay::noteText() const {
    return notes_;
}

void BodeOverlay::rebuild() {
    // Items and graphs are removed before the layout, because they refer to the axes that go with
    // it.
    plot_->clearItems();
    plot_->clearGraphs();
    plot_->plotLayout()->clear();
    curves_.clear();
    // The plot has just deleted these objects. The null pointers make updateReadings skip them
    // until new ones are made below.
    cursors_[0] = cursors_[1] = nullptr;
    readings_[0] = readings_[1] = nullptr;
    QStringList notes;
    const std::string absent(LoadString(str::BodeOverlayAbsent));

    magRect_ = new QCPAxisRect(plot_);
    phaseRect_ = new QCPAxisRect(plot_);
    plot_->plotLayout()->addElement(0, 0, magRect_);
    plot_->plotLayout()->addElement(1, 0, phaseRect_);
    // Equal left and right margins keep one frequency at the same horizontal position in both
    // plots, however wide their value labels are.
    auto* margins = new QCPMarginGroup(plot_);
    for (QCPAxisRect* rect : {magRect_, phaseRect_}) {
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        x->setScaleType(QCPAxis::stLogarithmic);
        auto ticker = QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog);
        // Eight marks between neighbouring decades: 2 to 9 between 1 and 10.
        ticker->setSubTickCount(8);
        x->setTicker(ticker);
        x->setNumberFormat(QStringLiteral("gb"));
        x->grid()->setVisible(true);
        x->grid()->setSubGridVisible(true);
        rect->axis(QCPAxis::atLeft)->grid()->setVisible(true);
        // Connected after the switch to a logarithmic scale, which may itself adjust the range
        // while the axes are still being set up.
        connect(x, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this, rect](const QCPRange&) { linkFrequency(rect); });
    }
    magRect_->axis(QCPAxis::atLeft)->setLabel(Q(LoadString(str::BodeOverlayMagnitude)));
    phaseRect_->axis(QCPAxis::atLeft)->setLabel(Q(LoadString(str::BodeOverlayPhase)));
    phaseRect_->axis(QCPAxis::atBottom)->setLabel(Q(LoadString(str::BodeOverlayFrequency)));

    for (int n : numbers_) {
        const KeptRun* run = runs_.find(n);
        if (run == nullptr) continue;
        const LoopResponse* response = nullptr;
        for (const LoopResponse& r : responsesOf(*run))
            if (r.loop == loop()) response = &r;
        // A run that cannot be drawn gets a line in the note with its reason: the loop is absent
        // from its configuration, or it has no linear model.
        if (response == nullptr || !response->linear) {
            const std::string why = response == nullptr
                                        ? std::string(LoadString(str::BodeOverlayNoLoop))
                                        : std::string(NoLinearModelNote());
            notes << Q(FormatC(absent.c_str(), n, why.c_str()));
            continue;
        }
        Curve c;
        c.number = n;
        // Points into the cached response; the graphs below get copies, while cursor readings and
        // the CSV use these points.
        c.points = closed() ? &response->closed : &response->open;
        QVector<double> w, mag, phase;
        for (const FrequencyPoint& p : *c.points) {
            w << p.w;
            mag << p.magDb;
            phase << p.phaseDeg;
        }
        // The colour depends on the run's number, not its place in the list, so adding or removing
        // other runs does not change it.
        const QPen pen(ComparisonRunColour(n), 1.5);
        c.mag = plot_->addGraph(magRect_->axis(QCPAxis::atBottom), magRect_->axis(QCPAxis::atLeft));
        // `true` promises keys already in ascending order and skips the sort; the phase graph
        // relies on the same order.
        c.mag->setData(w, mag, true);
        c.mag->setPen(pen);
        c.mag->setName(Q(run->label()));
        c.phase =
            plot_->addGraph(phaseRect_->axis(QCPAxis::atBottom), phaseRect_->axis(QCPAxis::atLeft));
        c.phase->setData(w, phase, true);
        c.phase->setPen(pen);
        curves_.push_back(c);
    }
    notes_ = notes.join('\n');
    note_->setText(notes_);
    note_->setVisible(!notes_.isEmpty());

    if (!curves_.empty()) {
        auto* legend = new QCPLegend;
        // The legend joins the layout first, since it belongs to no plot before that and could not
        // look up a layer by name.
        magRect_->insetLayout()->addElement(legend, Qt::AlignLeft | Qt::AlignBottom);
        legend->setLayer(QStringLiteral("legend"));
        legend->setBrush(QBrush(QColor(255, 255, 255, 220)));
        for (const Curve& c : curves_) legend->addItem(new QCPPlottableLegendItem(legend, c.mag));
    }
    QCPAxisRect* rects[2] = {magRect_, phaseRect_};
    for (int i = 0; i < 2; ++i) {
        QCPAxis* x = rects[i]->axis(QCPAxis::atBottom);
        QCPAxis* y = rects[i]->axis(QCPAxis::atLeft);
        auto* cursor = new QCPItemStraightLine(plot_);
        cursor->setClipAxisRect(rects[i]);
        cursor->point1->setAxes(x, y);
        cursor->point2->setAxes(x, y);
        cursor->setPen(QPen(Qt::black, 1, Qt::DotLine));
        cursor->setVisible(false);
        auto* reading = new QCPItemText(plot_);
        reading->setClipAxisRect(rects[i]);
        // Placed by a fraction of the axis rectangle, so the reading stays in the top right corner
        // whatever range is shown.
        reading->position->setType(QCPItemPosition::ptAxisRectRatio);
        reading->position->setAxisRect(rects[i]);
        reading->position->setCoords(0.995, 0.03);
        reading->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
        reading->setTextAlignment(Qt::AlignLeft);
        reading->setBrush(QBrush(QColor(255, 255, 255, 220)));
        reading->setPen(QPen(Qt::gray));
        reading->setPadding(QMargins(4, 2, 4, 2));
        reading->setVisible(false);
        cursors_[i] = cursor;
        readings_[i] = reading;
    }
    // Comes last because it needs the finished curves for the range, and the new cursors and
    // readings to bring them up to date.
    resetZoom();
}

void BodeOverlay::linkFrequency(QCPAxisRect* from) {
    // Setting the other axis below emits its own range change, which calls back in here; the flag
    // ends that second call at once.
    if (linking_ || magRect_ == nullptr) return;
    linking_ = true;
    const QCPRange range = from->axis(QCPAxis::atBottom)->range();
    for (QCPAxisRect* r : {magRect_, phaseRect_})
        if (r != from) r->axis(QCPAxis::atBottom)->setRange(range);
    linking_ = false;
    // Runs after the axes agree, so both plots are fitted to the same band. The queued replot lets
    // several changes in a row end in one drawing.
    fitValues();
    updateReadings();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Each plot's values fitted to what its curves show in the band shown.
void BodeOverlay::fitValues() {
    for (int i = 0; i < 2; ++i) {
        QCPAxisRect* rect = i == 0 ? magRect_ : phaseRect_;
        const QCPRange band = rect->axis(QCPAxis::atBottom)->range();
        bool found = false;
        QCPRange all;
        for (const Curve& c : curves_) {
            bool ok = false;
            // `ok` is false when the curve has no points in the band, and the curve is then left
            // out of the fit.
            const QCPRange r = (i == 0 ? c.mag : c.phase)->getValueRange(ok, QCP::sdBoth, band);
            if (!ok) continue;
            all = found ? QCPRange(std::min(all.lower, r.lower), std::max(all.upper, r.upper)) : r;
            found = true;
        }
        // With nothing in the band the value axis keeps its range.
        if (!found) continue;
        // Values from -40 to 20 get 60 * 0.05 = 3 on either side, so -43 to 23. A flat curve would
        // leave an axis of no height, so it gets 1 instead.
        double margin = (all.upper - all.lower) * 0.05;
        if (margin == 0) margin = 1;
        rect->axis(QCPAxis::atLeft)->setRange(all.lower - margin, all.upper + margin);
    }
}

void BodeOverlay::showFrequencies(double from, double to) {
    // A logarithmic axis has no place for zero or negative frequencies. The negated tests refuse
    // NaN as well.
    if (magRect_ == nullptr || !(from > 0) || !(to > from)) return;
    magRect_->axis(QCPAxis::atBottom)->setRange(from, to);
    // An unchanged range emits no signal, yet the curves may be new, so the linking and fitting
    // are asked for directly.
    linkFrequency(magRect_);
}

// Shows the union of the curves' grids: 1 to 1000 and 10 to 5000 give 1 to 5000. A `low` of 0
// means that no curve has been counted yet.
void BodeOverlay::resetZoom() {
    double low = 0, high = 0;
    for (const Curve& c : curves_) {
        if (c.points->empty()) continue;
        low = low > 0 ? std::min(low, c.points->front().w) : c.points->front().w;
        high = std::max(high, c.points->back().w);
    }
    if (low > 0 && high > low) {
        showFrequencies(low, high);
    } else {
        // Nothing to fit, so a plain default band is shown. The readings are still updated, which
        // hides a cursor left without curves.
        magRect_->axis(QCPAxis::atBottom)->setRange(1, 1e4);
        updateReadings();
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
}

// The frequency is kept across rebuilds, so the cursor returns to the same place when the runs,
// loop or view change.
void BodeOverlay::placeCursor(double w) {
    cursorW_ = w;
    updateReadings();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString BodeOverlay::cursorText(int plot) const {
    // Plot 0 is the magnitude and 1 the phase. A cursor frequency that is not positive means no
    // cursor, and the text is empty.
    if (plot < 0 || plot > 1 || !(cursorW_ > 0)) return {};
    QString text = Q(LoadString(plot == 0 ? str::BodeOverlayMagnitude : str::BodeOverlayPhase)) +
                   "   " +
                   Q(FormatC(std::string(LoadString(str::BodeOverlayCursor)).c_str(), cursorW_));
    for (const Curve& c : curves_) {
        // A run whose grid does not reach the cursor is still listed, with a dash for its value.
        const auto v = ValueAt(*c.points, cursorW_);
        text += "\n" + QString::number(c.number) + ":  " +
                (v ? Q(FormatC("%.6g", plot == 0 ? v->magDb : v->phaseDeg)) : QStringLiteral("-"));
    }
    return text;
}

void BodeOverlay::updateReadings() {
    for (int i = 0; i < 2; ++i) {
        if (cursors_[i] == nullptr) continue;
        const bool on = cursorW_ > 0 && !curves_.empty();
        cursors_[i]->setVisible(on);
        readings_[i]->setVisible(on);
        if (!on) continue;
        // Two points with the same frequency define a vertical line. It has no ends, so the values
        // 0 and 1 need not lie within the axis range.
        cursors_[i]->point1->setCoords(cursorW_, 0);
        cursors_[i]->point2->setCoords(cursorW_, 1);
        readings_[i]->setText(cursorText(i));
    }
}

void BodeOverlay::onMousePress(QMouseEvent* event) {
    // The plot emits this signal before it acts on the press, so the mode chosen here holds for
    // the same gesture: with Ctrl the drag moves the range, without it a rectangle is drawn to
    // zoom into.
    plot_->setSelectionRectMode(event->modifiers() & Qt::ControlModifier ? QCP::srmNone
                                                                         : QCP::srmZoom);
}

void BodeOverlay::onMouseMove(QMouseEvent* event) {
    // While a button is held the mouse is dragging or zooming, and the cursor stays where it was.
    if (event->buttons() != Qt::NoButton) return;
    for (QCPAxisRect* r : {magRect_, phaseRect_}) {
        if (r != nullptr && r->rect().contains(event->pos())) {
            // Converts through the axis, so the logarithmic scale is accounted for.
            placeCursor(r->axis(QCPAxis::atBottom)->pixelToCoord(event->pos().x()));
            return;
        }
    }
}

bool BodeOverlay::savePng(const QString& path) {
    return SavePlotPng(plot_, path);
}

bool BodeOverlay::saveSvg(const QString& path) {
    return SavePlotSvg(plot_, windowTitle(), path);
}

bool BodeOverlay::saveCsv(const QString& path) {
    // Writes the grid points within the band on screen, not the whole curves. The axes are linked,
    // so the magnitude plot's band serves for both columns.
    const QCPRange band = magRect_->axis(QCPAxis::atBottom)->range();
    const char* loopKey = LoopKey(loop());
    const char* view = closed() ? "closed" : "open";
    std::string text = "run,loop,response,w,magDb,phaseDeg\n";
    for (const Curve& c : curves_)
        for (const FrequencyPoint& p : *c.points)
            if (band.contains(p.w))
                text += FormatC("%d,%s,%s,%.9g,%.9g,%.9g\n", c.number, loopKey, view, p.w, p.magDb,
                                p.phaseDeg);
    return SaveTextFile(path, text);
}

void BodeOverlay::copyPicture() {
    CopyPlotPicture(plot_);
}

}  // namespace keldan::ui
