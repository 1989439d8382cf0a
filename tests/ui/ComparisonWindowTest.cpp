#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "commands/CommandAvailability.h"
#include "commands/SetupDialog.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "core/RunTrace.h"
#include "core/TransientFigures.h"
#include "support/ScriptedConversation.h"
#include "support/StartupStudy.h"
#include "ui/ComparisonWindow.h"
#include "ui/MainWindow.h"
#include "view/TraceDecimation.h"

namespace keldan::ui {
namespace {

// Menu positions of the variables; the plots stand in that order, the current on top.
constexpr int kSpeed = 4, kCurrent = 3;
constexpr int kCurrentPlot = 0, kSpeedPlot = 1;

// The start-up study run with the load inertias given, each kept as the window keeps it.
RunStore ThreeRuns() {
    RunStore store;
    for (const float Jn : {0.0461f, 0.1f, 0.2f}) {
        DriveState s = keldan::testing::TunedStartupStudy();
        s.params.Jn = Jn;
        UpdateDerivedQuantities(s.params);
        StepPlan plan;
        EXPECT_EQ(PlanSteps(s, IntegrationMethod::Trapezoid, plan), PlanRefusal::None);
        TransientRecorder figures;
        RunTrace trace;
        figures.attachTrace(&trace);
        figures.prepare(s, plan);
        ResultTable table{};
        EXPECT_TRUE(
            IntegrateRowsObserved(s, IntegrationMethod::Trapezoid, plan, table, nullptr, figures)
                .completed);
        store.keep(s, IntegrationMethod::Trapezoid, 1, figures.figures(), trace.trace());
    }
    return store;
}

class Comparison : public ::testing::Test {
  protected:
    void SetUp() override {
        window.choose({1, 2, 3}, {kSpeed, kCurrent});
        window.resize(1000, 700);
        window.show();
        QApplication::processEvents();
        window.redraw();
        window.plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    RunStore runs = ThreeRuns();
    ComparisonWindow window{runs};
    QTemporaryDir dir;
};

// The picture files open as what is shown: the PNG at the plot's size, the SVG a valid drawing
// of the same size.
TEST_F(Comparison, PictureFilesOpenAtThePlotsSize) {
    ASSERT_TRUE(window.savePng(path("c.png")));
    QImage png(path("c.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), window.plot()->size());
    // Not a blank picture: the curves' colours are in it.
    std::set<QRgb> colours;
    for (int y = 0; y < png.height(); y += 3)
        for (int x = 0; x < png.width(); x += 3) colours.insert(png.pixel(x, y));
    EXPECT_GT(colours.size(), 10u);

    ASSERT_TRUE(window.saveSvg(path("c.svg")));
    QSvgRenderer svg(path("c.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), window.plot()->size()));
}

// The CSV holds every point drawn, run by run, four columns, each number read back exactly.
TEST_F(Comparison, CsvHoldsTheShownCurvesColumnByColumn) {
    ASSERT_TRUE(window.saveCsv(path("c.csv")));
    QFile file(path("c.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextStream in(&file);
    EXPECT_EQ(in.readLine(), "run,variable,t,value");
    int rows = 0;
    std::set<int> runNumbers;
    std::set<QString> variables;
    float largestCurrent = -1e30f;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(',');
        ASSERT_EQ(f.size(), 4) << rows;
        runNumbers.insert(f[0].toInt());
        variables.insert(f[1]);
        bool okT = false, okV = false;
        f[2].toDouble(&okT);
        const double v = f[3].toDouble(&okV);
        ASSERT_TRUE(okT && okV) << f.join(',').toStdString();
        if (f[1] == QString::fromUtf8(ResultVar(kCurrent).shortName))
            largestCurrent = std::max(largestCurrent, static_cast<float>(v));
        ++rows;
    }
    int drawn = 0;
    for (int i = 0; i < window.plot()->graphCount(); ++i)
        if (window.plot()->graph(i)->pen().style() == Qt::SolidLine)
            drawn += window.plot()->graph(i)->dataCount();
    EXPECT_EQ(rows, drawn);
    EXPECT_EQ(runNumbers, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(variables.size(), 2u);
    // The whole run is shown: its largest current is among the points, and %.9g reads back as
    // the same float.
    float peak = -1e30f;
    for (const KeptRun& r : runs.runs())
        peak = std::max(peak, *std::max_element(r.trace.high[1].begin(), r.trace.high[1].end()));
    EXPECT_EQ(largestCurrent, peak);
}

TEST_F(Comparison, AFileThatCannotBeWrittenIsReportedAndNotMade) {
    const QString missing = path("no-such-folder/c");
    EXPECT_FALSE(window.savePng(missing + ".png"));
    EXPECT_FALSE(window.saveSvg(missing + ".svg"));
    EXPECT_FALSE(window.saveCsv(missing + ".csv"));
    EXPECT_FALSE(QDir(path("no-such-folder")).exists());
}

// Zooming one plot's time zooms the others; every curve is folded again for the range, at most
// three points per pixel column, and reaches just past both edges.
TEST_F(Comparison, StackedPlotsShareTheZoomedTimeAxis) {
    window.showTime(0.005, 0.015);
    QCustomPlot* plot = window.plot();
    ASSERT_EQ(plot->axisRectCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const QCPRange x = plot->axisRect(r)->axis(QCPAxis::atBottom)->range();
        EXPECT_DOUBLE_EQ(x.lower, 0.005);
        EXPECT_DOUBLE_EQ(x.upper, 0.015);
    }
    plot->axisRect(1)->axis(QCPAxis::atBottom)->setRange(0.01, 0.02);
    EXPECT_DOUBLE_EQ(plot->axisRect(0)->axis(QCPAxis::atBottom)->range().lower, 0.01);
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph* g = plot->graph(i);
        if (g->pen().style() != Qt::SolidLine) continue;
        ASSERT_GT(g->dataCount(), 0);
        EXPECT_LE(g->dataCount(), 3 * (g->keyAxis()->axisRect()->width() + 2));
        EXPECT_LT(g->data()->constBegin()->key, 0.01);
        EXPECT_GT((g->data()->constEnd() - 1)->key, 0.02);
    }
}

// The cursor reads every shown run at one time, in each plot.
TEST_F(Comparison, CursorReadsEveryCurveAtOneTime) {
    window.placeCursor(0.0117);
    const QString current = window.cursorText(kCurrentPlot);
    for (const KeptRun& r : runs.runs()) {
        const auto v = TraceValueAt(r.trace, ResultVarColumn(kCurrent), 0.0117);
        ASSERT_TRUE(v.has_value());
        EXPECT_TRUE(current.contains(QString::number(r.number) + ":  " +
                                     QString::fromStdString(FormatC("%.6g", *v))))
            << current.toStdString();
    }
    window.choose({2}, {kSpeed});
    EXPECT_EQ(window.cursorText(0).count('\n'), 1);
    EXPECT_TRUE(window.cursorText(1).isEmpty());
}

// The speed plot carries the reference dashed; the current plot has none.
TEST_F(Comparison, ReferenceIsDashedOnTheGovernedVariable) {
    int dashed = 0;
    for (int i = 0; i < window.plot()->graphCount(); ++i) {
        QCPGraph* g = window.plot()->graph(i);
        if (g->pen().style() != Qt::DashLine) continue;
        ++dashed;
        EXPECT_EQ(g->keyAxis()->axisRect(), window.plot()->axisRect(kSpeedPlot));
        EXPECT_DOUBLE_EQ(g->data()->constBegin()->value, 10.0);  // Upc
    }
    EXPECT_EQ(dashed, 3);
}

// The window's item follows the analysis popup's own, and is grayed until a run completes.
TEST(ComparisonItem, FollowsTheAnalysisItemsAndWaitsForARun) {
    DriveState state = keldan::testing::TunedStartupStudy();
    keldan::testing::ScriptedConversation talk;
    MainWindow w(state, &talk);
    w.show();  // the menu bar is built at the window's first exposure
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QAction* last = w.action(cmd::FrequencyResponse);
    ASSERT_NE(last, nullptr);
    QMenu* analysis = nullptr;
    for (QObject* o : last->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) analysis = menu;
    ASSERT_NE(analysis, nullptr);
    const QList<QAction*> items = analysis->actions();
    ASSERT_EQ(items.size(), 4);  // the variation of a parameter follows
    EXPECT_EQ(items[1], last);
    EXPECT_EQ(items[2]->objectName(), "compareRuns");
    EXPECT_FALSE(items[2]->isEnabled());
    EXPECT_TRUE(items[2]->shortcut().isEmpty());
    EXPECT_TRUE(w.runs().runs().empty());
}

// Each completed integration of the window is kept, with what changed; a cancelled one is not,
// and an open comparison window lists a new run at once.
TEST(ComparisonItem, KeepsEveryCompletedRunOfTheWindow) {
    DriveState state = MakeStartupState();
    keldan::testing::ScriptedConversation talk;
    talk.setupWith([](SetupDialog&) { return true; }).ok().yes();
    MainWindow w(state, &talk);
    w.show();  // the menu bar is built at the window's first exposure
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (CommandId id : {cmd::Setup, cmd::Params, cmd::Tuning}) w.action(id)->trigger();
    QAction* compare = w.findChild<QAction*>("compareRuns");
    ASSERT_NE(compare, nullptr);
    EXPECT_FALSE(compare->isEnabled());

    talk.ok();
    w.action(cmd::Integration)->trigger();
    ASSERT_EQ(w.runs().runs().size(), 1u);
    EXPECT_EQ(w.runs().runs().back().label(), "Прогон 1, вариант 1: первый прогон");
    EXPECT_GT(w.runs().runs().back().trace.size(), 100u);  // every step, not the rows
    EXPECT_TRUE(compare->isEnabled());

    talk.cancel();
    w.action(cmd::Integration)->trigger();
    EXPECT_EQ(w.runs().runs().size(), 1u);

    ComparisonWindow* window = w.openComparison();
    ASSERT_NE(window, nullptr);
    talk.okChoice(1);
    w.action(cmd::Integration)->trigger();
    ASSERT_EQ(w.runs().runs().size(), 2u);
    EXPECT_EQ(w.runs().runs().back().label(), "Прогон 2, вариант 1: method trapezoid \u2192 rk4");
    EXPECT_EQ(window->chosenRuns(), (std::vector<int>{1, 2}));
    window->close();
}

}  // namespace
}  // namespace keldan::ui
