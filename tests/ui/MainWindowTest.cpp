/*
 * Drives a real MainWindow by key presses and menu triggers, then checks which items are enabled,
 * which graph is selected and how many times the graph was painted. Each test builds its own Desk,
 * which joins the drive state, a scripted conversation and the window, and records what the window
 * tries to open. Answers must be queued in the script before the key that asks for them, because
 * the command takes them while the key is being handled. A study goes setup, parameters, tuning,
 * integration, and later steps depend on what earlier ones stored.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "commands/CommandAvailability.h"
#include "commands/MainMenu.h"
#include "commands/SetupDialog.h"
#include "resources/StringTable.h"
#include "support/AvailabilityFamilies.h"
#include "support/ScriptedConversation.h"
#include "ui/GraphWidget.h"
#include "ui/MainWindow.h"

namespace keldan::ui {
namespace {

using keldan::testing::Family;
using keldan::testing::Ids;
using keldan::testing::kAlways;
using keldan::testing::ScriptedConversation;
using keldan::testing::With;

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The window with a scripted person in front of it; results tables, the about box and help are
// recorded instead of opened.
class Desk {
  public:
    Desk() : window(state, &talk) {
        // Runs at the moment the window asks for a table, so the selection and paint count
        // recorded here show what had already happened to the graph by then. Returning from this
        // function stands for the person closing the table.
        window.setResultsTableOpener([this](int var) {
            tables.push_back({var, window.graphSelection().PlotVar, window.graph()->paintCount()});
            if (whileTableOpen) whileTableOpen();
        });
        window.setAboutBox([this] { ++abouts; });
        window.setHelp([this](int page) { helpPages.push_back(page); });
        window.show();
        // Shortcuts reach only the active window, so without these lines the key presses of the
        // tests could go unanswered.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Events still posted after the key, such as pending repaints, are handled before returning,
    // so callers can check state and paint counts at once.
    void press(QKeySequence key) {
        QTest::keySequence(&window, key);
        QApplication::processEvents();
    }
    // Queues the answers for the next setup dialog and must come before F3. The returned true
    // confirms the dialog; a script that returns false cancels it.
    void setupWith(bool posLoop, bool elastic) {
        talk.setupWith([posLoop, elastic](SetupDialog& d) {
            d.check(SetupPair::PosLoop, posLoop);
            d.tick();
            d.check(SetupPair::ElasticLoad, elastic);
            d.tick();
            return true;
        });
    }
    // Reads PosLoopOn from the state, so it must be called after F3 has stored the setup, not
    // together with setupWith. With the position loop on, it queues three answers: yes, choice 0,
    // OK. With it off, yes is the only one.
    void scriptTuning() {
        talk.yes();
        if (state.config.PosLoopOn) talk.okChoice(0).ok();
    }
    // A whole study by keys: F3, F4, F6, F8.
    void study(bool posLoop, bool elastic) {
        // Each answer is queued just ahead of its key. The two checks at the end prove that the
        // commands used up the whole script and asked for nothing beyond it, so a test can rely on
        // a finished study.
        setupWith(posLoop, elastic);
        press(Qt::Key_F3);
        talk.ok();
        press(Qt::Key_F4);
        scriptTuning();
        press(Qt::Key_F6);
        talk.okChoice(0);
        press(Qt::Key_F8);
        EXPECT_TRUE(talk.scriptDone());
        EXPECT_EQ(talk.unscripted, 0);
    }
    // Asks the window's own actions rather than the availability rules, so the set is what the
    // person would see in the menus.
    Ids enabled() const {
        Ids on;
        for (CommandId id : CommandAvailability::commands())
            if (window.action(id)->isEnabled()) on.insert(id);
        return on;
    }
    long paints() const { return window.graph()->paintCount(); }

    // The graph as it stood when a table opened, kept for comparison with the graph after it
    // closed.
    struct TableOpening {
        int var, plotVar;
        long paintsBefore;
    };
    // Members are built in this order and destroyed in reverse. The window takes both the state
    // and the conversation, so those two must stay above it.
    DriveState state = MakeStartupState();
    ScriptedConversation talk;
    MainWindow window;
    std::vector<TableOpening> tables;
    std::function<void()> whileTableOpen;
    std::vector<int> helpPages;
    int abouts = 0;
};

// ---- The menu ---------------------------------------------------------------------------------

TEST(MainWindowMenu, ShowsThePopupsItemsAndKeysOfTheMenuTable) {
    Desk d;
    EXPECT_EQ(d.window.windowTitle(), Q(LoadString(str::Title)));
    EXPECT_FALSE(d.window.windowIcon().isNull());
    QStringList titles;
    // The first six titles come from the menu bar itself and the last from a second menu bar set
    // in its right corner, so both have to be read to get the full row.
    for (QAction* a : d.window.menuBar()->actions()) titles << a->text();
    auto* corner = qobject_cast<QMenuBar*>(d.window.menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    for (QAction* a : corner->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Файл", "&Ввод", "&Счет", "&Результаты", "&Графики", "&Анализ",
                                   "&Help"}));

    const std::pair<CommandId, QKeySequence> keys[] = {{cmd::Save, Qt::Key_F2},
                                                       {cmd::Exit, Qt::ALT | Qt::Key_X},
                                                       {cmd::Setup, Qt::Key_F3},
                                                       {cmd::Params, Qt::Key_F4},
                                                       {cmd::CurrentValues, Qt::Key_F5},
                                                       {cmd::Tuning, Qt::Key_F6},
                                                       {cmd::Adjust, Qt::Key_F7},
                                                       {cmd::Integration, Qt::Key_F8},
                                                       {cmd::HelpIndex, Qt::SHIFT | Qt::Key_F1}};
    for (const auto& [id, key] : keys) {
        SCOPED_TRACE(id);
        EXPECT_EQ(d.window.action(id)->shortcut(), key);
    }
    // The part after the tab is only text shown beside the item. The working shortcut is a
    // separate property, checked in the loop above.
    EXPECT_EQ(d.window.action(cmd::Exit)->text(), "Вы&ход\tAlt-X");
    EXPECT_EQ(d.window.action(cmd::HelpIndex)->text(), "&Index\tShift+F1");
    EXPECT_EQ(d.window.action(ResultItemId(5))->text(), Q(ResultVar(5).menuText));
    // The two escapes are the Cyrillic letters р and с, which look like Latin p and c; a Latin
    // spelling would not compare equal.
    EXPECT_EQ(d.window.action(GraphItemId(0))->text(), "U\u0440\u0441");
}

TEST(MainWindowMenu, TheHelpPopupOpensUnderItsTitleAtTheRightEdge) {
    Desk d;
    auto* corner = qobject_cast<QMenuBar*>(d.window.menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->actions().size(), 1);
    // Both edges are taken in screen coordinates, because the geometry of a popup is given in
    // them.
    const int barRight = corner->mapToGlobal(QPoint(corner->width(), 0)).x();
    EXPECT_LE(barRight, d.window.mapToGlobal(QPoint(d.window.width(), 0)).x());
    QMenu* help = corner->actions().front()->menu();
    ASSERT_NE(help, nullptr);
    // Making the title active opens its popup, with no mouse or key involved.
    corner->setActiveAction(corner->actions().front());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_LE(help->geometry().right(), barRight);
    // QRect::right() is left + width - 1, so a popup flush with a bar ending at 800 reports 799.
    // The two checks together accept 798 to 800.
    EXPECT_GE(help->geometry().right(), barRight - 2);
    help->close();
}

// ---- Availability through a study by keys -----------------------------------------------------

class WindowAvailability : public ::testing::TestWithParam<Family> {};

// The window's menu items follow the availability the shell's tests hold, key by key.
TEST_P(WindowAvailability, MenuItemsFollowEachCommand) {
    using keldan::testing::AvailableAfter;
    using Step = keldan::testing::StudyStep;
    const Family& f = GetParam();
    Desk d;
    EXPECT_EQ(d.enabled(), kAlways);
    d.setupWith(f.posLoop, f.elastic);
    d.press(Qt::Key_F3);
    EXPECT_EQ(d.enabled(), AvailableAfter(Step::Setup, f));
    d.talk.ok();
    d.press(Qt::Key_F4);
    EXPECT_EQ(d.enabled(), AvailableAfter(Step::Params, f));
    // Possible only now: the answers depend on the position loop setting that F3 stored.
    d.scriptTuning();
    d.press(Qt::Key_F6);
    EXPECT_EQ(d.enabled(), AvailableAfter(Step::Tuning, f));
    d.talk.okChoice(0);
    d.press(Qt::Key_F8);
    EXPECT_EQ(d.enabled(), AvailableAfter(Step::Integration, f));
    EXPECT_EQ(d.talk.unscripted, 0);
    EXPECT_TRUE(d.talk.scriptDone());
}

INSTANTIATE_TEST_SUITE_P(Families, WindowAvailability,
                         ::testing::ValuesIn(keldan::testing::kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowKeys, AGrayedItemsKeyDoesNothing) {
    Desk d;
    // F3 is left out because setup is available from the start.
    for (QKeySequence key :
         {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F4), QKeySequence(Qt::Key_F5),
          QKeySequence(Qt::Key_F6), QKeySequence(Qt::Key_F7), QKeySequence(Qt::Key_F8)}) {
        SCOPED_TRACE(key.toString().toStdString());
        d.press(key);
    }
    EXPECT_TRUE(d.talk.shown.empty());
    EXPECT_TRUE(d.talk.messages.empty());
    EXPECT_EQ(d.enabled(), kAlways);
    // The same key works once its item is available.
    d.setupWith(false, false);
    d.press(Qt::Key_F3);
    d.talk.ok();
    d.press(Qt::Key_F4);
    ASSERT_EQ(d.talk.shown.size(), 1u);
    // Both queued answers must be gone: the setup taken by F3 and the OK by F4.
    EXPECT_TRUE(d.talk.scriptDone());
}

TEST(WindowKeys, ShiftF1OpensTheHelpIndexAndAltXCloses) {
    Desk d;
    d.press(Qt::SHIFT | Qt::Key_F1);
    EXPECT_EQ(d.helpPages, std::vector<int>{MainWindow::kHelpIndexPage});
    EXPECT_TRUE(d.window.isVisible());
    d.press(Qt::ALT | Qt::Key_X);
    EXPECT_FALSE(d.window.isVisible());
}

TEST(WindowSetup, ConfirmedAgainGraysEverythingAfterParametersAndRemovesTheCurve) {
    Desk d;
    d.study(true, false);
    d.window.action(GraphItemId(5))->trigger();
    ASSERT_EQ(d.window.graphSelection().PlotVar, 5);
    const long before = d.paints();
    d.setupWith(false, false);
    d.press(Qt::Key_F3);
    // Parameters is the one command added to those that are always on, so the results, graphs and
    // tuning of the earlier study are gray again.
    EXPECT_EQ(d.enabled(), With(kAlways, {cmd::Params}));
    // -1 means that no graph is selected; the higher paint count shows that the old curve was also
    // painted over.
    EXPECT_EQ(d.window.graphSelection().PlotVar, -1);
    EXPECT_GT(d.paints(), before);
}

TEST(WindowSetup, CancelledChangesNothing) {
    Desk d;
    d.study(false, false);
    d.window.action(GraphItemId(4))->trigger();
    const Ids before = d.enabled();
    const long paints = d.paints();
    // Returning false cancels the dialog.
    d.talk.setupWith([](SetupDialog&) { return false; });
    d.press(Qt::Key_F3);
    EXPECT_EQ(d.enabled(), before);
    EXPECT_EQ(d.window.graphSelection().PlotVar, 4);
    EXPECT_EQ(d.paints(), paints);
}

TEST(WindowIntegration, CancelledStillClearsTheGraph) {
    Desk d;
    d.study(false, false);
    d.window.action(GraphItemId(3))->trigger();
    const Ids before = d.enabled();
    const long paints = d.paints();
    d.talk.cancel();
    d.press(Qt::Key_F8);
    // The graph is cleared whatever the person answers, while the enabled items stay as they were,
    // so the earlier results can still be opened.
    EXPECT_EQ(d.window.graphSelection().PlotVar, -1);
    EXPECT_GT(d.paints(), paints);
    EXPECT_EQ(d.enabled(), before);
}

// ---- Results and graphs -----------------------------------------------------------------------

TEST(WindowResults, UrtSwitchesTheGraphFirstAndUrsAfterItsTableCloses) {
    Desk d;
    d.study(true, false);
    d.window.action(GraphItemId(4))->trigger();  // the speed graph is shown

    d.window.action(ResultItemId(1))->trigger();  // "Uрт"
    ASSERT_EQ(d.tables.size(), 1u);
    EXPECT_EQ(d.tables[0].var, 1);
    // The value was recorded inside the table opener, so 1 here proves that the switch from graph
    // 4 came first.
    EXPECT_EQ(d.tables[0].plotVar, 1);  // redrawn before the table opened

    d.window.action(GraphItemId(4))->trigger();
    const long paints = d.paints();
    d.window.action(ResultItemId(0))->trigger();  // "Uрс"
    ASSERT_EQ(d.tables.size(), 2u);
    EXPECT_EQ(d.tables[1].plotVar, 4);  // the table opened over the unchanged graph
    EXPECT_EQ(d.tables[1].paintsBefore, paints);
    // Together with the value 4 recorded at opening, this fixes the order for item 0: table over
    // graph 4, table closed, then graph 0.
    EXPECT_EQ(d.window.graphSelection().PlotVar, 0);  // switched once it closed
    EXPECT_GT(d.paints(), paints);
}

TEST(WindowResults, WithoutAGraphOnlyTheTableOpens) {
    Desk d;
    d.study(false, false);
    const long paints = d.paints();
    d.window.action(ResultItemId(2))->trigger();
    ASSERT_EQ(d.tables.size(), 1u);
    EXPECT_EQ(d.window.graphSelection().PlotVar, -1);
    // With no graph shown, a result item must not bring one up, so the selection stays at -1 and
    // nothing is painted.
    EXPECT_EQ(d.paints(), paints);
}

TEST(WindowResults, ARowMarkRepaintsOnlyWhenTheRowMoves) {
    Desk d;
    d.study(false, false);
    d.window.action(GraphItemId(2))->trigger();
    std::vector<long> paintsAfterMark;
    // Called from inside the table opener, so the rows are marked while the table counts as open.
    // The count is read straight after markRow, with no event handling between, so the repaint has
    // to happen within the call.
    d.whileTableOpen = [&] {
        for (int row : {-1, 5, 5, 5, 9, -1}) {
            d.window.markRow(row);
            paintsAfterMark.push_back(d.paints());
        }
    };
    d.window.action(ResultItemId(2))->trigger();
    ASSERT_EQ(paintsAfterMark.size(), 6u);
    const long p0 = paintsAfterMark[0];
    // p0 is read after the first mark of -1. Row 5 then adds one paint, its two repeats add none,
    // row 9 adds one, and going back to -1 adds the last.
    EXPECT_EQ(paintsAfterMark, (std::vector<long>{p0, p0 + 1, p0 + 1, p0 + 1, p0 + 2, p0 + 3}));
    EXPECT_EQ(d.window.graphSelection().MarkRow, -1);
}

// ---- Help from an open menu -------------------------------------------------------------------

QMenu* MenuOf(QAction* item) {
    // Relies on the item being a child object of its menu; with another parent the result is null.
    return qobject_cast<QMenu*>(item->parent());
}

TEST(WindowMenuHelp, F1OnTheHighlightedExitOpensTopic258AndTheProgramStaysOpen) {
    Desk d;
    QAction* exit = d.window.action(cmd::Exit);
    QMenu* file = MenuOf(exit);
    ASSERT_NE(file, nullptr);
    // popup() returns at once, unlike exec(), so the test can go on to highlight an item and send
    // keys to the open menu.
    file->popup(d.window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    file->setActiveAction(exit);
    QTest::keyClick(file, Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_EQ(d.helpPages, std::vector<int>{258});
    EXPECT_TRUE(d.window.isVisible());
    EXPECT_FALSE(file->isVisible());
    // The next exit closes.
    exit->trigger();
    // Shows that asking for help left no lasting block on the exit command.
    EXPECT_FALSE(d.window.isVisible());
}

TEST(WindowMenuHelp, F1OnAnotherItemOpensItsTopicWithoutCarryingItOut) {
    Desk d;
    QAction* setup = d.window.action(cmd::Setup);
    QMenu* input = MenuOf(setup);
    input->popup(d.window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(input));
    input->setActiveAction(setup);
    QTest::keyClick(input, Qt::Key_F1, Qt::ShiftModifier);  // Shift+F1 acts as F1 in a menu
    QApplication::processEvents();
    ASSERT_EQ(d.helpPages.size(), 1u);
    // Shift+F1 is also the shortcut of the help index, so a different page proves that the open
    // menu took the key before the shortcut could.
    EXPECT_NE(d.helpPages[0], MainWindow::kHelpIndexPage);
    EXPECT_EQ(d.window.shell().working().SetupDefaultsPending, 1);  // the setup command did not run
    EXPECT_EQ(d.enabled(), kAlways);
}

}  // namespace
}  // namespace keldan::ui
