#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <map>
#include <string>

#include "commands/AnalysisTables.h"
#include "core/FrequencyResponse.h"
#include "core/NumberText.h"
#include "support/StartupStudy.h"
#include "ui/AnalysisDialogs.h"
#include "ui/BodeOverlay.h"
#include "ui/ComparisonWindow.h"

namespace keldan::ui {
namespace {

// Three kept runs of the tuned start-up drive: as tuned, with the speed regulator's gain
// doubled, and with a relay current regulator. The overlay sees only what the store kept; the
// states themselves are held here to read the analysis's own responses against.
class Overlay : public ::testing::Test {
  protected:
    void SetUp() override {
        DriveState tuned = keldan::testing::TunedStartupStudy();
        DriveState stiffer = tuned;
        stiffer.regs.Kpc *= 2;
        DriveState relay = tuned;
        relay.config.CurRegKind = kRelay;
        for (const DriveState* s : {&tuned, &stiffer, &relay}) {
            const KeptRun& r = store.keep(*s, IntegrationMethod::Trapezoid, 1, {}, {});
            states[r.number] = *s;
        }
    }
    // The analysis window's responses of a run's loop.
    LoopResponse analysed(int run, Loop loop) const {
        const DriveState& s = states.at(run);
        for (LoopResponse& r : AnalyseLoops(s, FrequencyGrid(s, kBodeGridPoints)))
            if (r.loop == loop) return r;
        ADD_FAILURE() << "no such loop";
        return {};
    }

    RunStore store;
    std::map<int, DriveState> states;
    QTemporaryDir dir;
};

// Two runs that differ in Kpc are drawn as two distinct curves, each the analysis's own
// response of that run, open and closed, at frequencies across the band.
TEST_F(Overlay, RunsAreDrawnWithTheAnalysisResponsesOfEach) {
    BodeOverlay o(store);
    o.setRuns({1, 2});
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        o.choose(Loop::Speed, closed);
        ASSERT_EQ(o.plot()->graphCount(), 4);  // magnitude and phase of each run
        EXPECT_TRUE(o.noteText().isEmpty());
        for (int run : {1, 2}) {
            const LoopResponse want = analysed(run, Loop::Speed);
            const std::vector<FrequencyPoint>& w = closed ? want.closed : want.open;
            const std::vector<FrequencyPoint>* got = o.curve(run);
            ASSERT_NE(got, nullptr);
            ASSERT_EQ(got->size(), w.size());
            // The plotted data too: graphs 2(run-1) and 2(run-1)+1 are the run's.
            QCPGraph* mag = o.plot()->graph(2 * (run - 1));
            QCPGraph* phase = o.plot()->graph(2 * (run - 1) + 1);
            ASSERT_EQ(mag->dataCount(), static_cast<int>(w.size()));
            for (std::size_t i : {std::size_t{0}, w.size() / 3, w.size() / 2, w.size() - 1}) {
                EXPECT_EQ((*got)[i].w, w[i].w);
                EXPECT_EQ((*got)[i].magDb, w[i].magDb);
                EXPECT_EQ((*got)[i].phaseDeg, w[i].phaseDeg);
                EXPECT_EQ(mag->data()->at(static_cast<int>(i))->value, w[i].magDb);
                EXPECT_EQ(phase->data()->at(static_cast<int>(i))->value, w[i].phaseDeg);
            }
        }
        // Doubling Kpc lifts the open loop's gain by 20 lg 2 dB where the PI's integral part is
        // negligible, so the two runs' curves are apart.
        const std::vector<FrequencyPoint>& a = *o.curve(1);
        const std::vector<FrequencyPoint>& b = *o.curve(2);
        double apart = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            apart = std::max(apart, std::fabs(a[i].magDb - b[i].magDb));
        EXPECT_GT(apart, 1.0);
        EXPECT_NE(o.plot()->graph(0)->pen().color(), o.plot()->graph(2)->pen().color());
    }
}

// The CSV has its six columns and every point drawn in the band shown, each value as the
// analysis computed it to nine digits; a narrower band exports only its points.
TEST_F(Overlay, CsvHoldsTheDrawnPointsColumnByColumn) {
    BodeOverlay o(store);
    o.setRuns({1, 2});
    o.choose(Loop::Current, true);
    const QString path = dir.filePath("b.csv");
    const auto read = [&] {
        std::vector<QStringList> rows;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QTextStream in(&file);
        EXPECT_EQ(in.readLine(), "run,loop,response,w,magDb,phaseDeg");
        while (!in.atEnd()) rows.push_back(in.readLine().split(','));
        return rows;
    };
    ASSERT_TRUE(o.saveCsv(path));
    std::vector<QStringList> rows = read();
    const LoopResponse r1 = analysed(1, Loop::Current), r2 = analysed(2, Loop::Current);
    ASSERT_EQ(rows.size(), r1.closed.size() + r2.closed.size());
    std::size_t i = 0;
    for (const auto* r : {&r1, &r2}) {
        for (const FrequencyPoint& p : r->closed) {
            const QStringList& f = rows[i++];
            ASSERT_EQ(f.size(), 6);
            EXPECT_EQ(f[0].toInt(), r == &r1 ? 1 : 2);
            EXPECT_EQ(f[1], "current");
            EXPECT_EQ(f[2], "closed");
            EXPECT_EQ(f[3].toStdString(), FormatC("%.9g", p.w));
            EXPECT_EQ(f[4].toStdString(), FormatC("%.9g", p.magDb));
            EXPECT_EQ(f[5].toStdString(), FormatC("%.9g", p.phaseDeg));
        }
    }
    // A band of one decade around a grid point mid-way.
    const double mid = r1.closed[r1.closed.size() / 2].w;
    o.showFrequencies(mid / 3, mid * 3);
    ASSERT_TRUE(o.saveCsv(path));
    rows = read();
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.size(), r1.closed.size());
    for (const QStringList& f : rows) {
        const double w = f[3].toDouble();
        EXPECT_GE(w, mid / 3 * (1 - 1e-9));
        EXPECT_LE(w, mid * 3 * (1 + 1e-9));
    }
    // A file that cannot be written says so.
    EXPECT_FALSE(o.saveCsv(dir.filePath("no/such/dir/b.csv")));
}

// A relay current regulator has no linear model: that run's current loop is left out with the
// note saying why, the others are drawn; its speed loop (around an ideal current loop) is drawn.
TEST_F(Overlay, RelayRunIsAbsentFromTheCurrentLoopWithItsNote) {
    BodeOverlay o(store);
    o.setRuns({1, 3});
    o.choose(Loop::Current, false);
    EXPECT_NE(o.curve(1), nullptr);
    EXPECT_EQ(o.curve(3), nullptr);
    EXPECT_EQ(o.plot()->graphCount(), 2);
    EXPECT_TRUE(o.noteText().startsWith("Прогон 3: "));
    EXPECT_TRUE(o.noteText().contains(QString::fromUtf8(NoLinearModelNote())));
    o.choose(Loop::Speed, false);
    EXPECT_NE(o.curve(3), nullptr);
    EXPECT_TRUE(o.noteText().isEmpty());
    // No position loop in this configuration: every run is absent, each with its note.
    o.choose(Loop::Position, true);
    EXPECT_EQ(o.plot()->graphCount(), 0);
    EXPECT_EQ(o.noteText().count('\n'), 1);
}

// The cursor reads each curve at one frequency: on a grid point, the response's own value.
TEST_F(Overlay, CursorReadsEveryCurveAtOneFrequency) {
    BodeOverlay o(store);
    o.setRuns({1, 2});
    o.choose(Loop::Speed, false);
    const FrequencyPoint p1 = o.curve(1)->at(100);
    o.placeCursor(p1.w);
    const QStringList mag = o.cursorText(0).split('\n');
    ASSERT_EQ(mag.size(), 3);
    EXPECT_EQ(mag[1].toStdString(), "1:  " + FormatC("%.6g", p1.magDb));
    EXPECT_TRUE(mag[2].startsWith("2:  "));
    EXPECT_NE(mag[2].mid(4), mag[1].mid(4));
    const QStringList phase = o.cursorText(1).split('\n');
    ASSERT_EQ(phase.size(), 3);
    EXPECT_EQ(phase[1].toStdString(), "1:  " + FormatC("%.6g", p1.phaseDeg));
    // Beyond every grid nothing is read.
    o.placeCursor(o.curve(1)->back().w * 1e3);
    EXPECT_EQ(o.cursorText(0).split('\n').mid(1), QStringList({"1:  -", "2:  -"}));
}

// The comparison window opens the overlay on the runs ticked there, and it follows the ticks.
TEST_F(Overlay, ComparisonWindowOpensItOnTheTickedRuns) {
    ComparisonWindow window(store);
    window.choose({1, 2}, {4});
    BodeOverlay* o = window.openBodeOverlay();
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isVisible());
    EXPECT_NE(o->curve(1), nullptr);
    EXPECT_NE(o->curve(2), nullptr);
    window.choose({2}, {4});
    EXPECT_EQ(o->curve(1), nullptr);
    EXPECT_NE(o->curve(2), nullptr);
    EXPECT_EQ(window.openBodeOverlay(), o);
}

}  // namespace
}  // namespace keldan::ui
