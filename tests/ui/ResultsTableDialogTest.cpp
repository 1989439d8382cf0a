// The results table through the real dialog: its lines, and the row marks it sends while open.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/DriveState.h"
#include "ui/Dialogs.h"
#include "ui/ModalDialogs.h"
#include "ui/ResultsTableDialog.h"

namespace keldan::ui {
namespace {

using testing::WhenModalOpens;

// Fills the rows with two straight ramps, so each line of the list can be foretold from its index.
// Row 99, for example, has t = 99 * 0.0005 = 0.0495 and Urt = 99 * 0.25 - 3 = 21.75.
DriveState IntegratedState() {
    DriveState s = MakeStartupState();
    for (int r = 0; r < kResultRows; ++r) {
        s.table[r].t = float(r) * 0.0005f;
        s.table[r].Urt = float(r) * 0.25f - 3.0f;
    }
    return s;
}

// The marks the table sent, in order.
struct Marks {
    // Tests pass this object by std::ref, because a copied callable would collect the marks in its
    // own vector and leave this one empty.
    std::vector<int> rows;
    void operator()(int row) { rows.push_back(row); }
    // -2 means that nothing was sent at all, which keeps it apart from -1, the mark the table
    // sends while no line is selected.
    int last() const { return rows.empty() ? -2 : rows.back(); }
};

TEST(ResultsTableDialog, ListsTheHundredRowsInOrderUnderTheVariablesHeadings) {
    const DriveState s = IntegratedState();
    Marks marks;
    ResultsTableDialog dialog(nullptr, MakeResultsTable(s, 1), std::ref(marks));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Результаты расчета");
    EXPECT_EQ(testing::Child<QLabel>(&dialog, "fullName")->text(),
              "Напряжение на входе рег-ра тока");
    EXPECT_EQ(testing::Child<QPushButton>(&dialog, "heading102")->text(), "Время");
    EXPECT_EQ(testing::Child<QPushButton>(&dialog, "heading103")->text(), "U\x70т");
    QListWidget* list = dialog.list();
    ASSERT_EQ(list->count(), 100);
    EXPECT_EQ(list->item(0)->text(), "      0.0000    -3.0000000");
    EXPECT_EQ(list->item(1)->text(), "      0.0005    -2.7500000");
    EXPECT_EQ(list->item(99)->text(), "      0.0495    21.7500000");
    EXPECT_EQ(dialog.selectedLine(), -1);
    // Every line is wholly visible: the list is wide enough for its widest line.
    const QFontMetrics fm(list->font());
    EXPECT_GE(list->viewport()->width(), fm.horizontalAdvance(list->item(99)->text()));
    dialog.reject();
}

// The marks are sent by the dialog's timer and not by the selection itself, so the test measures
// the time from selecting row 37 to the first mark that carries it.
TEST(ResultsTableDialog, SendsMinusOneUntilALineIsSelectedThenTheRowWithinATick) {
    const DriveState s = IntegratedState();
    Marks marks;
    int markAfterSelection = -2;
    qint64 delay = -1;
    WhenModalOpens([&](QWidget* w) {
        auto* dialog = dynamic_cast<ResultsTableDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->timer()->interval(), 200);
        // qWaitFor keeps the event loop running, so the timer can fire. Two ticks of 200 ms need
        // about 400 ms, well inside the limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return marks.rows.size() >= 2; }, 2000));
        QListWidget* list = dialog->list();
        list->setFocus();  // the focus alone selects nothing
        // 250 ms is longer than one tick, so at least one mark is due after the focus has moved.
        QTest::qWait(250);
        EXPECT_EQ(marks.last(), -1);
        QElapsedTimer clock;
        clock.start();
        list->item(37)->setSelected(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return marks.last() == 37; }, 2000));
        delay = clock.elapsed();
        markAfterSelection = marks.last();
        testing::Click(dialog, "ok");
    });
    OpenResultsTable(nullptr, s, 0, std::ref(marks));
    // At least two marks of -1 come before the selection and one of 37 after it.
    ASSERT_GE(marks.rows.size(), 3u);
    EXPECT_EQ(marks.rows.front(), -1);
    EXPECT_EQ(markAfterSelection, 37);
    EXPECT_LE(delay, 200 + 150) << "one tick and some slack for a loaded machine";
    // Closed: no more marks.
    const size_t sent = marks.rows.size();
    // 450 ms would hold two more ticks if the timer were still running.
    QTest::qWait(450);
    EXPECT_EQ(marks.rows.size(), sent);
}

// One way of closing the table; each must hide the dialog and stop its timer.
struct CloseCase {
    const char* name;
    std::function<void(QWidget*)> close;
};

class ResultsTableClosing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ResultsTableClosing, EndsTheTableAndItsTicks) {
    const DriveState s = IntegratedState();
    Marks marks;
    bool closedInTime = false;
    WhenModalOpens([&](QWidget* w) {
        auto* dialog = dynamic_cast<ResultsTableDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // A line is selected first, so a tick left running would have a row to report.
        dialog->list()->item(5)->setSelected(true);
        GetParam().close(w);
        // Read inside the handler, while OpenResultsTable has not yet returned and the dialog
        // still exists.
        closedInTime = !dialog->isVisible() && !dialog->timer()->isActive();
    });
    QElapsedTimer clock;
    clock.start();
    OpenResultsTable(nullptr, s, 4, std::ref(marks));
    EXPECT_TRUE(closedInTime);
    EXPECT_LT(clock.elapsed(), 5000);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ResultsTableClosing,
    ::testing::Values(CloseCase{"Ok", [](QWidget* w) { testing::Click(w, "ok"); }},
                      CloseCase{"Cancel", [](QWidget* w) { testing::Click(w, "cancel"); }},
                      CloseCase{"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
                      CloseCase{"CloseButtonOfTheWindow", [](QWidget* w) { w->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan::ui
