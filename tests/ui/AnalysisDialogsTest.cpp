/*
 * Checks the analysis views from painted pixels up to the window's menu. Tuned runs the real
 * tuning command on a scripted conversation, and its state goes either through AnalyseLoops into a
 * picture or straight into a dialog. The picture tests ask BodeScaleOf for the scale of the same
 * response, view, size and font as were painted, then look for the colours of curve and marks
 * where the figures say they must be. The dialog tests compare cells with the content tables built
 * from the same data. The last test reaches both dialogs through the menu, after the commands that
 * enable them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "commands/CommandAvailability.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "resources/StringTable.h"
#include "support/ScriptedConversation.h"
#include "support/TuningFixtures.h"
#include "ui/AnalysisDialogs.h"
#include "ui/BodeView.h"
#include "ui/MainWindow.h"
#include "ui/ModalDialogs.h"

namespace keldan::ui {
namespace {

using keldan::testing::ScriptedConversation;

// The case's regulators are written after the setup defaults, which would otherwise replace them.
// A relay case such as kD2 also needs its pass band typed, which AnswerCurrentSpeedTuning adds to
// the script. TuneRegulators returns 1 when the tuning is carried through, so a refused or
// cancelled one fails here.
DriveState Tuned(const keldan::testing::CurrentSpeedCase& c) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    s.config.CurLoopOn = c.CurLoopOn;
    s.config.CurRegKind = c.CurRegKind;
    s.config.SpeedRegKind = c.SpeedRegKind;
    s.config.SpeedTuneKind = c.SpeedTuneKind;
    ScriptedConversation talk;
    keldan::testing::AnswerCurrentSpeedTuning(talk, c);
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    return s;
}

// Returns a copy, because the analysed loops live no longer than the search. With no speed loop
// the test is marked failed and an empty response lets the caller go on.
LoopResponse Speed(const DriveState& s) {
    for (LoopResponse& r : AnalyseLoops(s, FrequencyGrid(s, kBodeGridPoints)))
        if (r.loop == Loop::Speed) return r;
    ADD_FAILURE() << "no speed loop";
    return {};
}

// ---- The Bode view painted into an image ------------------------------------------------------

class BodePicture {
  public:
    // A QImage starts with undefined pixels, so the counts below depend on PaintBode covering the
    // whole area. The metrics are taken from the painter's font after painting, for BodeScaleOf to
    // lay out the same panels; they sit behind a pointer because QFontMetrics has no default
    // constructor.
    BodePicture(const LoopResponse* r, bool open) : image(kSize, QImage::Format_RGB32) {
        QPainter p(&image);
        PaintBode(p, kSize, r, open);
        metrics = std::make_unique<QFontMetrics>(p.font());
    }
    // Pixels of a colour within a box around (x, y).
    int near(double x, double y, QRgb colour, int half = 3) const {
        // The default half of 3 searches 7 by 7 pixels: x = 100.8 is cut to 100 and columns 97 to
        // 103 are read. The colour must match exactly, so a blended edge pixel does not count.
        // Places outside the image are passed over.
        int n = 0;
        for (int i = int(x) - half; i <= int(x) + half; ++i)
            for (int j = int(y) - half; j <= int(y) + half; ++j)
                if (image.rect().contains(i, j) && image.pixel(i, j) == colour) ++n;
        return n;
    }
    // Pixels of a colour in the column x (give or take one) between y0 and y1.
    int column(double x, double y0, double y1, QRgb colour) const {
        // For x = 200.6 the columns 199, 200 and 201 are read. The ends may come in either order
        // and both are included, so y from 50 to 70 is 21 rows and at most 63 pixels.
        int n = 0;
        for (int i = int(x) - 1; i <= int(x) + 1; ++i)
            for (int j = int(std::min(y0, y1)); j <= int(std::max(y0, y1)); ++j)
                if (image.rect().contains(i, j) && image.pixel(i, j) == colour) ++n;
        return n;
    }
    int count(QRgb colour) const {
        int n = 0;
        for (int j = 0; j < image.height(); ++j)
            for (int i = 0; i < image.width(); ++i) n += image.pixel(i, j) == colour;
        return n;
    }
    static constexpr QSize kSize{640, 480};
    QImage image;
    std::unique_ptr<QFontMetrics> metrics;
};

// Reads magnitude or phase off the curve at w, which must be positive, as must the points'
// frequencies, which must also rise. The first point at or above w closes the segment used.
double Interpolated(const std::vector<FrequencyPoint>& c, double w, bool phase) {
    for (std::size_t k = 1; k < c.size(); ++k)
        if (c[k].w >= w) {
            // The share of the segment is taken on a logarithmic frequency axis. Between w = 10
            // and w = 1000, w = 100 gives s = 0.5, so phases of -100 and -140 degrees yield -120.
            const double s = std::log(w / c[k - 1].w) / std::log(c[k].w / c[k - 1].w);
            return phase ? c[k - 1].phaseDeg + s * (c[k].phaseDeg - c[k - 1].phaseDeg)
                         : c[k - 1].magDb + s * (c[k].magDb - c[k - 1].magDb);
        }
    // Past the last point there is no segment; NAN makes a caller's EXPECT_NEAR fail.
    return NAN;
}

TEST(BodeView, TheOpenSpeedLoopCrossesZeroDecibelsWhereItsMarginIsMarked) {
    const DriveState s = Tuned(keldan::testing::kC2);
    const LoopResponse r = Speed(s);
    const BodePicture pic(&r, true);
    const BodeScale sc = BodeScaleOf(r, true, BodePicture::kSize, *pic.metrics);
    const double xc = sc.x(r.margins.crossover);
    // The curve passes through 0 dB at the crossover, and its phase stands at -180 + margin.
    EXPECT_GT(pic.near(xc, sc.yMag(0), kBodeCurve), 0);
    // The phase is read from the sampled curve, independently of the stored margin: a margin of 40
    // degrees must meet a curve at -140, give or take half a degree.
    const double phase = Interpolated(r.open, r.margins.crossover, true);
    EXPECT_NEAR(phase + 180, r.margins.phaseMarginDeg, 0.5);
    EXPECT_GT(pic.near(xc, sc.yPhase(phase), kBodeCurve), 0);
    // The phase margin is a red bar from -180 up to the curve.
    EXPECT_GT(pic.column(xc, sc.yPhase(-180) - 2, sc.yPhase(phase) + 2, kBodeMargin),
              0.8 * std::fabs(sc.yPhase(-180) - sc.yPhase(phase)));
    // The gain margin is a bar at the phase crossover from the curve up to 0 dB.
    ASSERT_TRUE(std::isfinite(r.margins.gainMarginDb));
    // The curve stands at minus the gain margin here: with a margin of 12 dB the bar runs from -12
    // dB to 0. The assertion above keeps an infinite or undefined margin from being turned into a
    // pixel position.
    const double xp = sc.x(r.margins.phaseCrossover);
    EXPECT_GT(pic.column(xp, sc.yMag(0), sc.yMag(-r.margins.gainMarginDb), kBodeMargin),
              0.8 * std::fabs(sc.yMag(0) - sc.yMag(-r.margins.gainMarginDb)));
    // The designed crossover Wcs is a dashed green line down both panels.
    const double xd = sc.x(r.design.crossover);
    // Three columns are counted, so a line filling them all in a panel 200 pixels high would give
    // about 600. More than 40 shows that the line is there, fewer than 540 that it has gaps.
    const int dashes = pic.column(xd, sc.phase.top, sc.phase.bottom, kBodeDesigned);
    EXPECT_GT(dashes, 0.2 * (sc.phase.bottom - sc.phase.top));
    EXPECT_LT(dashes, 0.9 * 3 * (sc.phase.bottom - sc.phase.top));
    // Nothing of the curve outside the panels.
    for (int j = 0; j < int(sc.mag.top) - 1; ++j)
        for (int i = 0; i < pic.image.width(); ++i)
            ASSERT_NE(pic.image.pixel(i, j), kBodeCurve) << i << "," << j;
}

TEST(BodeView, TheClosedLoopShowsItsBandwidthAtMinusThreeDecibels) {
    const DriveState s = Tuned(keldan::testing::kC2);
    const LoopResponse r = Speed(s);
    const BodePicture pic(&r, false);
    const BodeScale sc = BodeScaleOf(r, false, BodePicture::kSize, *pic.metrics);
    // The bandwidth is measured from the gain at the first grid point, not from 0 dB: a curve
    // starting at -0.5 dB is expected at -3.5 dB.
    const double level = r.closed.front().magDb - 3;
    const double xb = sc.x(r.margins.bandwidth);
    EXPECT_GT(pic.near(xb, sc.yMag(level), kBodeCurve), 0);
    EXPECT_GT(pic.column(xb, sc.mag.top, sc.mag.bottom, kBodeMargin),
              0.8 * (sc.mag.bottom - sc.mag.top));
    // The start-up speed loop has its peak: marked where the closed loop is highest.
    ASSERT_GT(r.margins.Mr, 1.05);
    // Mr is a ratio to that same starting gain, so it is turned into decibels before it is added:
    // 1.5 puts the peak about 3.5 dB above the start.
    const double yPeak = sc.yMag(r.closed.front().magDb + 20 * std::log10(r.margins.Mr));
    EXPECT_GT(pic.near(sc.x(r.margins.MrFrequency), yPeak, kBodeMargin, 5), 0);
    // The curve is sought in a smaller box than the mark, 7 pixels wide against 11, so the mark
    // must leave it visible at the peak.
    EXPECT_GT(pic.near(sc.x(r.margins.MrFrequency), yPeak, kBodeCurve, 3), 0);
}

TEST(BodeView, ARelayCurrentLoopIsANoteAndNoCurve) {
    const DriveState s = Tuned(keldan::testing::kD2);
    const std::vector<LoopResponse> loops = AnalyseLoops(s, FrequencyGrid(s, kBodeGridPoints));
    // The current loop comes first in the list. The checks below mean something only for a loop
    // without a linear model, so the test stops here if it has one.
    ASSERT_FALSE(loops[0].linear);
    const BodePicture relay(&loops[0], true);
    EXPECT_EQ(relay.count(kBodeCurve), 0);
    EXPECT_EQ(relay.count(kBodeMargin), 0);
    EXPECT_GT(relay.count(0xff000000), 100);  // the note's text
    // Without a response the view is bare background, to the last of its 640 by 480 pixels.
    const BodePicture none(nullptr, true);
    EXPECT_EQ(none.count(kBodeBackground),
              BodePicture::kSize.width() * BodePicture::kSize.height());
}

// The marks' labels, painted at the view's own size and at a large one, open and closed: each
// wholly inside its panel, none crossed by the curve or a mark's vertical line, none over another.
TEST(BodeView, NoCurveOrLineCrossesAMarksLabelAtAnySize) {
    // This study has two loops, so three sizes and two views make twelve pictures. Geometry is
    // checked first, then the pixels themselves.
    const DriveState s = Tuned(keldan::testing::kC2);
    for (const LoopResponse& r : AnalyseLoops(s, FrequencyGrid(s, kBodeGridPoints))) {
        for (const QSize size : {QSize(640, 480), QSize(960, 560), QSize(1500, 1000)}) {
            for (const bool open : {true, false}) {
                SCOPED_TRACE(std::string(LoopName(r.loop)) + (open ? " open " : " closed ") +
                             std::to_string(size.width()));
                QImage image(size, QImage::Format_RGB32);
                QPainter p(&image);
                const std::vector<QRectF> boxes = PaintBode(p, size, &r, open);
                // The scale is worked out before the painter ends, while its font is still the one
                // the labels were painted with.
                const BodeScale sc = BodeScaleOf(r, open, size, QFontMetrics(p.font()));
                p.end();
                // With no boxes the loop below would pass without having checked anything.
                ASSERT_GE(boxes.size(), 2u);  // two marks at least on either view of these loops
                // These are the frequencies at which the view may draw a vertical line: the
                // designed crossover on both views, the two crossovers on the open one and the
                // bandwidth on the closed one.
                std::vector<double> marks = {r.design.crossover};
                if (open)
                    marks.insert(marks.end(), {r.margins.crossover, r.margins.phaseCrossover});
                else
                    marks.insert(marks.end(), {r.margins.bandwidth});
                for (std::size_t k = 0; k < boxes.size(); ++k) {
                    const QRectF& b = boxes[k];
                    const BodeRect box{b.left(), b.top(), b.right(), b.bottom()};
                    // The magnitude panel lies above the phase panel and y grows downwards. With
                    // the magnitude panel ending at 220, a label ending at 215 belongs to it and
                    // one ending at 245 to the phase panel. A label across the border counts as a
                    // phase label and fails the panel check by its top edge.
                    const bool inMag = b.bottom() <= sc.mag.bottom;
                    const BodeRect& panel = inMag ? sc.mag : sc.phase;
                    EXPECT_TRUE(box.left >= panel.left && box.right <= panel.right &&
                                box.top >= panel.top && box.bottom <= panel.bottom)
                        << "label " << k << " leaves its panel";
                    // A label is tested against the curve of its own panel, so !inMag asks for the
                    // phase segments when it lies in the lower one.
                    for (const BodeSegment& g : CurveSegments(sc, open ? r.open : r.closed, !inMag))
                        ASSERT_FALSE(Crosses(g, box)) << "the curve crosses label " << k;
                    for (double w : marks) {
                        // Labels are compared with a mark by x alone, whichever panel they are in.
                        // A mark with no finite frequency, or one beyond the panel's sides, has no
                        // line to cross.
                        const double x = sc.x(w);
                        if (std::isfinite(x) && x >= sc.mag.left && x <= sc.mag.right) {
                            EXPECT_FALSE(x >= box.left && x <= box.right)
                                << "the line at " << w << " crosses label " << k << " at "
                                << box.left << ".." << box.right << " of " << panel.left << ".."
                                << panel.right;
                        }
                    }
                    // Looking back at earlier labels meets each pair once: label 2 is compared
                    // with 0 and 1.
                    for (std::size_t j = 0; j < k; ++j)
                        EXPECT_FALSE(b.intersects(boxes[j])) << "labels " << j << ", " << k;
                    // And in the picture: not a pixel of the curve within the label.
                    for (int y = int(b.top()) + 1; y < int(b.bottom()); ++y)
                        for (int x = int(b.left()) + 1; x < int(b.right()); ++x)
                            ASSERT_NE(image.pixel(x, y), kBodeCurve) << x << "," << y;
                }
            }
        }
    }
}

// ---- The dialogs ------------------------------------------------------------------------------

// Every cell's text fits its column and every row is within the table: nothing clipped.
void ExpectWhole(QTableWidget* t) {
    // Each cell must already hold an item, since its text is read without a check. The 4 pixels
    // taken off the column width are room beside the text.
    const QFontMetrics fm(t->font());
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            SCOPED_TRACE(t->item(r, c)->text().toStdString());
            EXPECT_LE(fm.horizontalAdvance(t->item(r, c)->text()), t->columnWidth(c) - 4);
        }
    // A header's length is the sum of its sections, so columns or rows that add up to more than
    // the table's size fail here even when each text fits its own cell.
    EXPECT_LE(t->horizontalHeader()->length() + 2 * t->frameWidth(), t->width());
    EXPECT_LE(t->verticalHeader()->length() + t->horizontalHeader()->height() + 2 * t->frameWidth(),
              t->height());
}

TEST(FrequencyResponseDialog, ChoosesTheLoopAndItsViewAndShowsItsFigures) {
    // The dialog opens on the speed loop, second in the list, in the open view.
    const DriveState s = Tuned(keldan::testing::kC2);
    FrequencyResponseDialog d(nullptr, s);
    ASSERT_EQ(d.loopChooser()->count(), 2);
    EXPECT_EQ(d.loopChooser()->itemText(0), "контур тока");
    EXPECT_EQ(d.loopChooser()->currentText(), "контур скорости");
    EXPECT_EQ(d.bode()->response()->loop, Loop::Speed);
    EXPECT_TRUE(d.bode()->open());
    // This button switches the plot to the closed loop; the dialog stays open.
    d.closedButton()->click();
    EXPECT_FALSE(d.bode()->open());
    d.loopChooser()->setCurrentIndex(0);
    EXPECT_EQ(d.bode()->response()->loop, Loop::Current);
    EXPECT_NE(d.notes()->text().indexOf("модульный оптимум"), -1);
    // The expected table is built afresh from the response on view, so a table left over from the
    // speed loop would show.
    const AnalysisTable content = LoopFiguresTable(*d.bode()->response());
    ASSERT_EQ(d.table()->rowCount(), int(content.rows.size()));
    EXPECT_EQ(d.table()->item(1, 1)->text().toStdString(), content.rows[1].value);
    ExpectWhole(d.table());
}

// The window can be made larger and smaller, and the plot grows and shrinks with it.
TEST(FrequencyResponseDialog, ResizedTheViewGrowsWithTheWindow) {
    const DriveState s = Tuned(keldan::testing::kC2);
    FrequencyResponseDialog d(nullptr, s);
    d.show();
    // The sizes below are taken once the window is on screen and its layout has been carried out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_NE(d.minimumSize(), d.maximumSize()) << "a window of fixed size";
    const QSize first = d.size();
    const QSize view = d.bode()->size();
    d.resize(first + QSize(400, 300));
    // The layout follows the resize through events, so they are handled before anything is
    // measured.
    QApplication::processEvents();
    EXPECT_EQ(d.bode()->width(), view.width() + 400);
    // The height may grow by more than the window's 300, because wrapped notes can need fewer
    // lines in a wider window and leave the room to the plot.
    EXPECT_GE(d.bode()->height(), view.height() + 300);
    // The notes below wrap within the view's width, the table stays whole.
    EXPECT_LE(d.notes()->width(), d.bode()->width() + 8);
    ExpectWhole(d.table());
    d.resize(first);
    QApplication::processEvents();
    // Going back to the first size must restore the plot exactly, with nothing left of the
    // enlargement.
    EXPECT_EQ(d.bode()->size(), view);
}

TEST(FrequencyResponseDialog, ARelayCurrentLoopSaysItHasNoLinearModel) {
    const DriveState s = Tuned(keldan::testing::kD2);
    FrequencyResponseDialog d(nullptr, s);
    // isVisible is false for any child of a window not yet shown, so without this the hidden table
    // would prove nothing and the visible one would fail.
    d.show();
    d.loopChooser()->setCurrentIndex(0);
    EXPECT_FALSE(d.bode()->response()->linear);
    EXPECT_FALSE(d.openButton()->isEnabled());
    EXPECT_FALSE(d.table()->isVisible());
    // The view says why; the line below says that no criterion set the relay, once.
    EXPECT_EQ(d.notes()->text().toStdString(), LoadString(str::RelayCurrentNoCriterion));
    // The relay loop's restrictions must not stay behind when the speed loop is chosen again.
    d.loopChooser()->setCurrentIndex(1);
    EXPECT_TRUE(d.openButton()->isEnabled());
    EXPECT_TRUE(d.table()->isVisible());
}

TEST(TransientFiguresDialog, TheTableHoldsEveryRowWhole) {
    // The run is filled by hand, with no calculation behind it. One reference figure is NAN, so a
    // figure without a value must fit its cell too.
    RunAnalysis run;
    run.design.criterion = TuningCriterion::SymmetricOptimum;
    run.figures.reference = {0, 15.1, 10, -51, 54.2, 15.4, 0.021, 0.0071, 0.09, NAN};
    run.figures.disturbance.present = true;
    TransientFiguresDialog d(nullptr, run);
    const AnalysisTable content = TransientFiguresTable(run);
    ASSERT_EQ(d.table()->rowCount(), int(content.rows.size()));
    for (int r = 0; r < d.table()->rowCount(); ++r) {
        EXPECT_EQ(d.table()->item(r, 0)->text().toStdString(), content.rows[r].name);
        EXPECT_EQ(d.table()->item(r, 2)->text().toStdString(), content.rows[r].promised);
    }
    ExpectWhole(d.table());
}

// ---- From the window's menu -------------------------------------------------------------------

TEST(AnalysisMenu, TheWindowsItemsOpenTheDialogsOfItsStudy) {
    DriveState state = MakeStartupState();
    // The window keeps to this conversation for its commands, so the script is declared first and
    // outlives it.
    ScriptedConversation talk;
    MainWindow window(state, &talk);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAction* figures = window.action(cmd::TransientFigures);
    QAction* bode = window.action(cmd::FrequencyResponse);
    ASSERT_NE(figures, nullptr);
    ASSERT_NE(bode, nullptr);
    EXPECT_EQ(figures->text(), "&Показатели переходного процесса");
    EXPECT_EQ(bode->text(), "&Частотные характеристики");
    EXPECT_FALSE(figures->isEnabled());
    EXPECT_FALSE(bode->isEnabled());

    // Each answer is queued before its command is triggered, because the command asks while
    // trigger is running; an answer added later would find it already refused. The order is also
    // that of the study: setup, parameters, tuning, integration.
    talk.setupWith([](SetupDialog&) { return true; });
    window.action(cmd::Setup)->trigger();
    talk.ok();
    window.action(cmd::Params)->trigger();
    talk.yes();
    window.action(cmd::Tuning)->trigger();
    // Tuned regulators are enough for the frequency response, while the transient figures wait for
    // an integration.
    EXPECT_TRUE(bode->isEnabled());
    EXPECT_FALSE(figures->isEnabled());
    talk.okChoice(0);
    window.action(cmd::Integration)->trigger();
    ASSERT_TRUE(figures->isEnabled());
    // No command asked for more than was scripted, so none of them went on with an unplanned No or
    // Cancel.
    EXPECT_EQ(talk.unscripted, 0);

    QString overshoot;
    // The handler has to be in place before the trigger below, which opens the dialog; it reads
    // the cell and presses ok.
    testing::WhenModalOpens([&](QWidget* w) {
        auto* d = dynamic_cast<TransientFiguresDialog*>(w);
        ASSERT_NE(d, nullptr);
        overshoot = d->table()->item(3, 1)->text();
        testing::Click(w, "ok");
    });
    figures->trigger();
    EXPECT_NEAR(overshoot.toDouble(), 54, 1.5);

    int loops = 0;
    testing::WhenModalOpens([&](QWidget* w) {
        auto* d = dynamic_cast<FrequencyResponseDialog*>(w);
        ASSERT_NE(d, nullptr);
        loops = d->loopChooser()->count();
        testing::Click(w, "ok");
    });
    bode->trigger();
    EXPECT_EQ(loops, 2);
}

}  // namespace
}  // namespace keldan::ui
