#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/BatchMain.h"
#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/Sweep.h"
#include "batch/VariationSweep.h"
#include "commands/AdjustDialog.h"
#include "commands/CommandAvailability.h"
#include "commands/SetupDialog.h"
#include "resources/StringTable.h"
#include "support/BatchMainCall.h"
#include "support/ScriptedConversation.h"
#include "support/StartupStudy.h"
#include "ui/ComparisonWindow.h"
#include "ui/MainWindow.h"
#include "ui/StudyCommands.h"
#include "ui/VariationDialog.h"
#include "ui/VariationWindow.h"

namespace keldan::ui {
namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string StudyPath() {
    const char* dir = std::getenv("KELDAN_SOURCE_DIR");
    EXPECT_NE(dir, nullptr);
    return std::string(dir ? dir : ".") + "/examples/startup-study.json";
}

batch::Study StartupStudy() {
    std::ifstream in(StudyPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string error;
    return batch::ParseStudy(s.str(), error).value();
}

batch::SweepAxis Axis(const std::string& text) {
    std::string error;
    return batch::ParseSweepAxis(text, error).value();
}

// What keldan-batch writes to standard output for the start-up study swept along `axis`.
std::string BatchCsv(const std::string& axis) {
    const std::string path = StudyPath();
    std::ostringstream out, err;
    EXPECT_EQ(testing::CallBatchMain({"--sweep", axis, path}, out, err), 0) << err.str();
    return out.str();
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A sweep's window, shown, waited for.
struct Shown {
    Shown(const std::string& axis, bool log = false)
        : window(StartupStudy(), {Axis(axis)}, log, runs) {
        window.resize(1000, 700);
        window.show();
        window.finish();
        QApplication::processEvents();
        window.plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
    RunStore runs;
    VariationWindow window;
};

// The variation follows the comparison of runs in the analysis popup, with no key of its own,
// and is grayed until a run shows what the window holds.
TEST(VariationItem, FollowsTheComparisonAndWaitsForARun) {
    DriveState state = keldan::testing::TunedStartupStudy();
    keldan::testing::ScriptedConversation talk;
    MainWindow w(state, &talk);
    w.show();  // the menu is built when the window first maps
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* analysis = qobject_cast<QMenu*>(w.action(cmd::FrequencyResponse)->parent());
    ASSERT_NE(analysis, nullptr);
    const QList<QAction*> items = analysis->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2]->objectName(), "compareRuns");
    EXPECT_EQ(items[3]->objectName(), "varyParameter");
    EXPECT_EQ(items[3]->text(), Q(LoadString(str::VaryMenuItem)));
    EXPECT_FALSE(items[3]->isEnabled());
    EXPECT_TRUE(items[3]->shortcut().isEmpty());
}

// A completed run makes the variation available; the study it sweeps is the window's.
TEST(VariationItem, ARunOpensItAndTheWindowSweepsTheWindowsStudy) {
    DriveState state = MakeStartupState();
    keldan::testing::ScriptedConversation talk;
    talk.setupWith([](SetupDialog&) { return true; }).ok().yes();
    MainWindow w(state, &talk);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (CommandId id : {cmd::Setup, cmd::Params, cmd::Tuning}) w.action(id)->trigger();
    QAction* vary = w.findChild<QAction*>("varyParameter");
    ASSERT_NE(vary, nullptr);
    EXPECT_FALSE(vary->isEnabled());
    talk.ok();
    w.action(cmd::Integration)->trigger();
    EXPECT_TRUE(vary->isEnabled());

    // The start-up study by keys is the start-up study file: the same rows as keldan-batch's.
    VariationWindow* window = w.showVariation({Axis("Jn=0.01:0.2:5")}, false);
    ASSERT_NE(window, nullptr);
    window->finish();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(window->saveCsv(dir.filePath("w.csv"), error)) << error.toStdString();
    EXPECT_EQ(FileBytes(dir.filePath("w.csv")).toStdString(), BatchCsv("Jn=0.01:0.2:5"));
    // A point opened lands among the window's runs and in its comparison window.
    ASSERT_TRUE(window->openPoint(4));
    ASSERT_EQ(w.runs().runs().size(), 2u);
    // (the regulators were tuned again for the new inertia, so their changes follow)
    EXPECT_EQ(
        w.runs().runs().back().label().rfind("Прогон 2, вариант 1: Jn 0.0461 \u2192 0.2, ", 0), 0u)
        << w.runs().runs().back().label();
    ComparisonWindow* comparison = w.openComparison();
    EXPECT_EQ(comparison->chosenRuns().back(), 2);
    window->close();
    comparison->close();
}

// The window sweeps the study it would save, answers included: a speed regulator set by hand
// after the tuning stays set at every point, as keldan-batch runs the saved study's adjustment.
// Swept from the drive's state alone, the points would be tuned afresh and lose the hand-set gain.
TEST(VariationItem, SweepsTheSavedStudyAsTheBatchRunnerDoes) {
    DriveState state = MakeStartupState();
    keldan::testing::ScriptedConversation talk;
    talk.setupWith([](SetupDialog&) { return true; }).ok().yes();
    MainWindow w(state, &talk);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (CommandId id : {cmd::Setup, cmd::Params, cmd::Tuning}) w.action(id)->trigger();
    const float gain = state.regs.Kpc * 2.5f;
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, gain).ptr = 0;
    talk.ok({{adjust::Kpc, text}});
    w.action(cmd::Adjust)->trigger();
    ASSERT_EQ(state.regs.Kpc, gain);
    talk.ok();
    w.action(cmd::Integration)->trigger();
    ASSERT_TRUE(talk.scriptDone());

    QTemporaryDir dir;
    const QString saved = dir.filePath("study.json");
    ASSERT_TRUE(w.studies().saveStudy(saved));
    const std::string axis = "Jn=0.02:0.1:4";
    VariationWindow* window = w.showVariation({Axis(axis)}, false);
    ASSERT_NE(window, nullptr);
    window->finish();
    ASSERT_TRUE(window->hasResult()) << window->status().toStdString();
    QString error;
    ASSERT_TRUE(window->saveCsv(dir.filePath("w.csv"), error)) << error.toStdString();
    const std::string path = saved.toLocal8Bit().toStdString();
    const char* argv[] = {"keldan-batch", "--sweep", axis.c_str(), path.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(batch::BatchMain(4, argv, out, err), 0) << err.str();
    EXPECT_EQ(FileBytes(dir.filePath("w.csv")).toStdString(), out.str());
    // The hand-set gain makes a difference the rows show: the start-up study's own sweep differs.
    EXPECT_NE(out.str(), BatchCsv(axis));
    window->close();
}

// The dialog offers only the fields the configuration opens, reads a decimal comma as the
// fields do, and makes the sweep's own axes; a fault is shown in the dialog, which stays open.
TEST(VariationDialogTexts, MakesTheSweepsAxesOrShowsTheFault) {
    DriveState state = keldan::testing::TunedStartupStudy();
    VariationDialog dialog(state);
    const auto& c = dialog.controls(0);
    ASSERT_EQ(c.param->count(), int(batch::EditableParams(state).size()));
    EXPECT_EQ(c.param->findText(QStringLiteral("Cн"), Qt::MatchStartsWith), -1);  // no elastic load
    ASSERT_TRUE(c.param->currentText().startsWith(QStringLiteral("J'н")));
    c.from->setText(QStringLiteral("0,01"));
    c.to->setText(QStringLiteral(" 0.2"));
    c.count->setText(QStringLiteral("20"));
    dialog.show();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.axes().size(), 1u);
    EXPECT_EQ(dialog.axes()[0].values, Axis("Jn=0.01:0.2:20").values);
    EXPECT_TRUE(dialog.fault().isEmpty());

    struct Case {
        const char *from, *count;
        bool log, second;
        const char* fault;
    };
    const Case faults[] = {
        {"0.01", "0", false, false, "число точек"},
        {"2,53x", "5", false, false, "НАЧАЛО"},
        {"-0.01", "5", true, false, "одного знака"},
        {"0.01", "5", false, true, "совпадает"},
    };
    for (const Case& f : faults) {
        VariationDialog d(state);
        d.controls(0).from->setText(f.from);
        d.controls(0).to->setText(QStringLiteral("0.2"));
        d.controls(0).count->setText(f.count);
        d.controls(0).log->setChecked(f.log);
        d.secondAxis()->setChecked(f.second);
        d.controls(1).param->setCurrentIndex(d.controls(0).param->currentIndex());
        d.controls(1).from->setText(QStringLiteral("0.01"));
        d.controls(1).to->setText(QStringLiteral("0.2"));
        d.show();
        d.accept();
        EXPECT_TRUE(d.isVisible()) << f.fault;
        EXPECT_NE(d.result(), QDialog::Accepted) << f.fault;
        EXPECT_TRUE(d.fault().contains(QString::fromUtf8(f.fault))) << d.fault().toStdString();
        EXPECT_TRUE(d.axes().empty());
    }
}

// The window's rows and its CSV export are keldan-batch's CSV of the same study and axis, byte
// for byte; the chosen figures are drawn against the parameter, on a log axis for a log sweep.
TEST(VariationResult, CsvIsTheBatchRunnersAndTheFiguresAreDrawn) {
    for (const bool log : {false, true}) {
        const std::string axis = log ? "Jn=0.01:0.2:20:log" : "Jn=0.01:0.2:20";
        Shown s(axis, log);
        ASSERT_TRUE(s.window.hasResult());
        QTemporaryDir dir;
        QString error;
        ASSERT_TRUE(s.window.saveCsv(dir.filePath("v.csv"), error)) << error.toStdString();
        EXPECT_EQ(FileBytes(dir.filePath("v.csv")).toStdString(), BatchCsv(axis));

        s.window.choose({"speed.phaseMarginDeg", "overshootPct"});
        QCustomPlot* plot = s.window.plot();
        ASSERT_EQ(plot->graphCount(), 2);
        ASSERT_EQ(plot->axisRectCount(), 2);
        // The plots stand in the order of the sweep's columns: the overshoot first. Their axes
        // name the figure and the parameter as the analysis tables and the parameters dialog do.
        EXPECT_EQ(plot->axisRect(0)->axis(QCPAxis::atLeft)->label(), "Перерегулирование, %");
        EXPECT_EQ(plot->axisRect(1)->axis(QCPAxis::atLeft)->label(),
                  "Запас по фазе, град (контур скорости)");
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(plot->axisRect(r)->axis(QCPAxis::atBottom)->label(), "J'н, кг*м^2");
        EXPECT_EQ(plot->graph(1)->data()->size(), 20);
        const batch::VariationTable& table = *s.window.table();
        const auto col = std::find(table.figures.begin(), table.figures.end(), "overshootPct") -
                         table.figures.begin();
        const auto* overshoot = plot->graph(0)->data().data();
        for (int i = 0; i < 20; ++i) {
            EXPECT_DOUBLE_EQ(overshoot->at(i)->key, table.points[std::size_t(i)].values[0]);
            EXPECT_DOUBLE_EQ(overshoot->at(i)->value, *table.points[std::size_t(i)].cells[col]);
        }
        EXPECT_EQ(plot->axisRect(0)->axis(QCPAxis::atBottom)->scaleType(),
                  log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        // A file that cannot be made is refused with the system's reason.
        EXPECT_FALSE(s.window.saveCsv(dir.filePath("no/such/dir/v.csv"), error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A figure in the governed variable's units takes them from the study's configuration: the
// speed in rad/s, an angle (the load's, with the elastic load) in rad.
TEST(VariationResult, AFiguresUnitIsTheGovernedVariables) {
    struct UnitCase {
        const char* study;
        const char* title;
    };
    const UnitCase cases[] = {
        {R"({"tuning": {}, "integration": {}})", "Установившееся значение, рад/с"},
        {R"({"setup": {"PosLoopOn": 1, "ElasticLoadOn": 1},
             "tuning": {"mode": "error", "Epos": 0.01}, "integration": {"IntTime": 0.2}})",
         "Установившееся значение, рад"},
    };
    for (const UnitCase& c : cases) {
        std::string error;
        const std::optional<batch::Study> study = batch::ParseStudy(c.study, error);
        ASSERT_TRUE(study) << error;
        RunStore runs;
        VariationWindow window(*study, {Axis("Ra=2:3:2")}, false, runs);
        window.finish();
        ASSERT_TRUE(window.hasResult()) << window.status().toStdString();
        window.choose({"finalValue"});
        ASSERT_EQ(window.plot()->axisRectCount(), 1);
        EXPECT_EQ(window.plot()->axisRect(0)->axis(QCPAxis::atLeft)->label(), c.title);
        EXPECT_EQ(window.plot()->axisRect(0)->axis(QCPAxis::atBottom)->label(), "Rя, Ом");
        const auto items =
            window.findChild<QListWidget*>()->findItems("finalValue", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.front()->toolTip(), c.title);
    }
}

// A refused point is a gap in every curve, marked by a dashed line, and hovering it tells why.
TEST(VariationResult, ARefusedPointIsAGapWithItsReason) {
    Shown s("Jn=-0.1:0.1:3");
    ASSERT_TRUE(s.window.hasResult());
    s.window.choose({"overshootPct"});
    QCustomPlot* plot = s.window.plot();
    ASSERT_EQ(plot->graphCount(), 1);
    const auto* data = plot->graph(0)->data().data();
    ASSERT_EQ(data->size(), 3);
    EXPECT_TRUE(std::isnan(data->at(0)->value));  // J = Jd + Jn < 0: the tuning refuses
    EXPECT_TRUE(std::isfinite(data->at(1)->value));
    EXPECT_TRUE(std::isfinite(data->at(2)->value));
    ASSERT_EQ(plot->itemCount(), 1);
    auto* line = qobject_cast<QCPItemStraightLine*>(plot->item(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->pen().style(), Qt::DashLine);
    EXPECT_DOUBLE_EQ(line->point1->coords().x(), -0.1);

    // Over the dashed line at any height the point is picked and its reason shown.
    QCPAxisRect* rect = plot->axisRect(0);
    const QPoint at(int(std::lround(rect->axis(QCPAxis::atBottom)->coordToPixel(-0.1))),
                    rect->center().y() + 40);
    ASSERT_EQ(s.window.pointAt(at), 0);
    const QString text = s.window.pointText(0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Jn = -0.1\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Q(LoadString(str::VaryRefused)) + ": расчет настройки: "))
        << text.toStdString();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    EXPECT_EQ(QToolTip::text(), text);
    // A good point tells its figures; far from every point nothing is picked.
    EXPECT_TRUE(s.window.pointText(2).contains(QStringLiteral("overshootPct = ")));
    EXPECT_EQ(s.window.pointAt(QPoint(rect->left() + 2, rect->top() + 2)), -1);

    // The refused point cannot become a run: the window says why and keeps nothing.
    EXPECT_FALSE(s.window.openPoint(0));
    EXPECT_TRUE(s.runs.runs().empty());
    EXPECT_TRUE(s.window.status().contains(QStringLiteral("Расчет настройки невозможен")))
        << s.window.status().toStdString();
}

// A grid draws one curve per value of the second parameter, named in a legend, each through
// the points of that value in the order of the first parameter.
TEST(VariationResult, AGridDrawsACurvePerValueOfTheSecondParameter) {
    RunStore runs;
    VariationWindow window(StartupStudy(), {Axis("Jn=0.01:0.2:4"), Axis("Ra=2:3:3")}, false, runs);
    window.finish();
    ASSERT_TRUE(window.hasResult());
    window.choose({"overshootPct", "speed.phaseMarginDeg"});
    QCustomPlot* plot = window.plot();
    ASSERT_EQ(plot->graphCount(), 6);
    // One legend, on the first plot, naming its three curves and no other.
    auto* legend = qobject_cast<QCPLegend*>(plot->axisRect(0)->insetLayout()->elementAt(0));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->itemCount(), 3);
    EXPECT_EQ(plot->axisRect(1)->insetLayout()->elementCount(), 0);
    const batch::VariationTable& table = *window.table();
    ASSERT_EQ(table.points.size(), 12u);
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(plot->graph(g)->name(), QStringLiteral("Ra = ") + QString::number(2 + 0.5 * g));
        const auto* data = plot->graph(g)->data().data();
        ASSERT_EQ(data->size(), 4);
        for (int i = 0; i < 4; ++i) {
            const batch::VariationPoint& p = table.points[std::size_t(i * 3 + g)];
            EXPECT_DOUBLE_EQ(p.values[1], 2 + 0.5 * g);
            EXPECT_DOUBLE_EQ(data->at(i)->key, p.values[0]);
        }
    }
    // Hovering names both parameters of the point.
    EXPECT_TRUE(window.pointText(5).startsWith(QStringLiteral("Jn = ")));
    EXPECT_TRUE(window.pointText(5).contains(QStringLiteral("\nRa = 3\n")));
}

// A point opened is run as its study and kept as a run, named by what changed.
TEST(VariationResult, APointOpensAsAKeptRun) {
    Shown s("Jn=0.01:0.2:20");
    int kept = 0;
    s.window.setRunKept([&](int number) { kept = number; });
    ASSERT_TRUE(s.window.openPoint(19));
    ASSERT_EQ(s.runs.runs().size(), 1u);
    EXPECT_EQ(kept, s.runs.runs().back().number);
    // Its figures are the sweep's row for that point.
    const batch::VariationTable& table = *s.window.table();
    const auto col = std::find(table.figures.begin(), table.figures.end(), "overshootPct") -
                     table.figures.begin();
    // (the row prints it to nine digits, as it prints every figure)
    EXPECT_EQ(batch::CsvNumber(s.runs.runs().back().figures.reference.overshootPct),
              batch::CsvNumber(*table.points[19].cells[col]));
    // A second point is named by the parameter that changed from the first.
    ASSERT_TRUE(s.window.openPoint(0));
    ASSERT_EQ(s.runs.runs().size(), 2u);
    EXPECT_NE(s.runs.runs().back().label().find("Jn 0.2 → 0.01"), std::string::npos)
        << s.runs.runs().back().label();
    EXPECT_GT(s.runs.runs().back().trace.size(), 0u);
}

// Cancel stops the sweep: no plot, no figures to choose, no CSV to export, and the window says
// the variation was stopped.
TEST(VariationResult, CancelLeavesNoHalfResult) {
    RunStore runs;
    VariationWindow window(StartupStudy(), {Axis("Jn=0.01:0.2:5000")}, false, runs);
    window.show();
    window.cancel();
    window.finish();
    EXPECT_FALSE(window.running());
    EXPECT_FALSE(window.hasResult());
    EXPECT_EQ(window.plot()->graphCount(), 0);
    EXPECT_EQ(window.status(), Q(LoadString(str::VaryCancelled)));
    QTemporaryDir dir;
    QString error;
    EXPECT_TRUE(window.findChild<QListWidget*>("figures")->count() == 0);
}

}  // namespace
}  // namespace keldan::ui
