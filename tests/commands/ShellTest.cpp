/*
 * Runs sessions of the command shell with a scripted conversation in place of the dialogs and a
 * recording view in place of the window. Session joins them around one DriveState; its helpers
 * queue the answers first and then run the command that uses them up. Commands become available in
 * the order setup, parameters, tuning, integration, so a test that needs results goes through all
 * four. The checks compare the enabled command ids, the shown curve and the ordered list of view
 * calls. The menu tables, saving and the handing on of a session's working state are covered as
 * well.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/CommandAvailability.h"
#include "commands/HelpTopics.h"
#include "commands/MainMenu.h"
#include "commands/PositionDialogs.h"
#include "commands/SetupDialog.h"
#include "commands/Shell.h"
#include "support/AvailabilityFamilies.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

using testing::Family;
using testing::Ids;
using testing::kAlways;
using testing::ScriptedConversation;
using testing::With;

// Records what the shell asked of its window, with the graph state at that moment.
class RecordingView : public ShellView {
  public:
    void repaintGraph() override { log("paint", shell->graph().PlotVar); }
    // Logged before the hook runs, so whatever the hook causes comes later in events. The hook
    // acts as the person at the open table: the shell gets control back only when it returns.
    void openResultsTable(int var) override {
        log("table" + std::to_string(var), shell->graph().PlotVar);
        if (whileTableOpen) whileTableOpen(var);
    }
    void showAbout() override { events.push_back("about"); }
    void showHelpIndex() override { events.push_back("index"); }
    void showHelpOnHelp() override { events.push_back("onhelp"); }
    void showHelpTopic(int topic) override { events.push_back("topic" + std::to_string(topic)); }
    void closeWindow() override { events.push_back("close"); }
    void showTransientFigures(const RunAnalysis& run) override {
        events.push_back("figures");
        shownRun = run;
    }
    void showFrequencyResponse() override { events.push_back("bode"); }
    // Kept in its own list, so the expected paint sequences need not mention completed runs.
    void runCompleted(const DriveState&, IntegrationMethod method, std::int32_t variantNo,
                      const RunAnalysis&, const RunTrace&) override {
        completed.emplace_back(method, variantNo);
    }

    // Empty unless a test sets it, and then skipped.
    std::function<void(int var)> whileTableOpen;
    std::vector<std::pair<IntegrationMethod, std::int32_t>> completed;  // of each completed run
    // In the order of the calls. Tests clear it after their preparation, so that only the command
    // under test is left.
    std::vector<std::string> events;
    std::optional<RunAnalysis> shownRun;
    const Shell* shell = nullptr;  // whose graph it shows

  private:
    // Joins the call and the curve shown at that moment: "table1@4" is the table of variable 1
    // opened while the curve of variable 4 is up, and "@-1" means no curve.
    void log(const std::string& what, int plotVar) {
        events.push_back(what + "@" + std::to_string(plotVar));
    }
};

// One session of the program with a script per command.
class Session {
  public:
    // The shell needs the view and the view needs the shell, so the pointer back is set once the
    // shell exists.
    Session() : shell(state, talk, view) { view.shell = &shell; }

    // Confirms the setup dialog with the given loop switches (everything else as it opens).
    bool setup(bool posLoop, bool elastic) {
        // The script is queued before run(), which plays it when the dialog opens. Returning true
        // confirms the dialog, false cancels it.
        talk.setupWith([posLoop, elastic](SetupDialog& d) {
            d.check(SetupPair::PosLoop, posLoop);
            d.tick();
            d.check(SetupPair::ElasticLoad, elastic);
            d.tick();
            return true;
        });
        return shell.run(cmd::Setup);
    }
    bool params() {
        talk.ok();
        return shell.run(cmd::Params);
    }
    bool tune() {
        // The answers must be queued in the order the questions come: the confirmation first, then
        // with a position loop the mode dialog and the dialog after it.
        talk.yes();
        // Reads the config at this moment, so setup() must already have run.
        if (state.config.PosLoopOn) talk.okChoice(0).ok();  // quality factor as it opens
        return shell.run(cmd::Tuning);
    }
    bool integrate() {
        // Choice 0 is the trapezoid method, as the list of completed runs in the WorkingState test
        // shows.
        talk.okChoice(0);
        return shell.run(cmd::Integration);
    }
    // Setup, parameters, tuning and integration of one configuration family.
    void study(const Family& f) {
        // ASSERT macros return from the function they stand in, which is why study() is void. A
        // failure here ends study() but not the test that called it.
        ASSERT_TRUE(setup(f.posLoop, f.elastic));
        ASSERT_EQ(bool(state.config.PosLoopOn), f.posLoop);
        ASSERT_EQ(bool(state.config.ElasticLoadOn), f.elastic);
        ASSERT_TRUE(params());
        ASSERT_TRUE(tune());
        ASSERT_TRUE(integrate());
        // An answer left in the queue would go to the wrong dialog later, so the script must be
        // used up and no question may have come without an answer.
        ASSERT_TRUE(talk.scriptDone());
        ASSERT_EQ(talk.unscripted, 0);
    }
    Ids enabled() const {
        Ids on;
        // Asks about every listed command, so an item enabled by mistake shows up as readily as
        // one that is missing.
        for (CommandId id : CommandAvailability::commands())
            if (shell.availability().isEnabled(id)) on.insert(id);
        return on;
    }

    // The shell works on this very object, so tests can read and change the configuration
    // directly.
    DriveState state = MakeStartupState();
    ScriptedConversation talk;
    RecordingView view;
    // Declared last: it is built from the members above and destroyed before them.
    Shell shell;
};

// ---- Menu ids ----------------------------------------------------------------------------------

TEST(MenuIds, ResultItemsAreNumberedInMenuOrderWithVariableFiveAt1029) {
    // Indexed by variable. Variable 5 breaks the run: 0 to 4 have 1021 to 1025, 5 has 1029, and 6
    // and 7 go on with 1026 and 1027. Graph items have no such jump, so variable 5 is 1031 + 5 =
    // 1036 there.
    const int ids[kResultVarCount] = {1021, 1022, 1023, 1024, 1025, 1029, 1026, 1027};
    for (int v = 0; v < kResultVarCount; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ResultItemId(v), CommandId{ids[v]});
        EXPECT_EQ(ResultVarOfResultItem(CommandId{ids[v]}), v);
        EXPECT_EQ(GraphItemId(v), CommandId{1031 + v});
        EXPECT_EQ(ResultVarOfGraphItem(CommandId{1031 + v}), v);
    }
    // Ids next to the ranges and in their gap: 1028 lies between two result items but belongs to
    // none, and 1039 = 1031 + 8 is the first one after the graph items.
    for (int id : {1020, 1028, 1030, 1039, cmd::Exit.value}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(ResultVarOfResultItem(CommandId{id}));
        EXPECT_FALSE(ResultVarOfGraphItem(CommandId{id}));
    }
}

TEST(MainMenu, HoldsEveryCommandOnceInTheOrderOfTheAvailabilityList) {
    // Items with a default id stand for no command and are left out. Comparing vectors and not
    // sets catches a repeated item and a changed order too.
    std::vector<CommandId> menuIds;
    for (const MenuPopup& p : MainMenu())
        for (const MenuItem& item : p.items)
            if (item.id != CommandId{}) menuIds.push_back(item.id);
    const auto& all = CommandAvailability::commands();
    EXPECT_EQ(menuIds, std::vector<CommandId>(all.begin(), all.end()));
}

TEST(MainMenu, ResultAndGraphPopupsCarryTheVariableTexts) {
    const auto& menu = MainMenu();
    // Checked first because popups 3, 4 and 6 are indexed below.
    ASSERT_EQ(menu.size(), 7u);
    for (int popup : {3, 4}) {
        ASSERT_EQ(menu[popup].items.size(), size_t(kResultVarCount));
        for (int v = 0; v < kResultVarCount; ++v)
            EXPECT_EQ(menu[popup].items[v].text, ResultVar(v).menuText);
    }
    // The bytes are spelled out because the Cyrillic letters look just like Latin ones in the
    // source.
    EXPECT_EQ(menu[3].items[0].text, "U\xd1\x80\xd1\x81");  // Latin U, Cyrillic р and с
    EXPECT_EQ(menu[6].title.substr(0, 1), "\b");            // help at the right end of the bar
}

// ---- Availability through a study -------------------------------------------------------------

class StudyAvailability : public ::testing::TestWithParam<Family> {};

TEST_P(StudyAvailability, FollowsEachSuccessfulCommand) {
    using testing::AvailableAfter;
    using Step = testing::StudyStep;
    const Family& f = GetParam();
    Session s;
    // Before the setup is confirmed only the always available commands are on.
    EXPECT_EQ(s.enabled(), kAlways);
    ASSERT_TRUE(s.setup(f.posLoop, f.elastic));
    EXPECT_EQ(s.enabled(), AvailableAfter(Step::Setup, f));
    ASSERT_TRUE(s.params());
    EXPECT_EQ(s.enabled(), AvailableAfter(Step::Params, f));
    ASSERT_TRUE(s.tune());
    EXPECT_EQ(s.enabled(), AvailableAfter(Step::Tuning, f));
    ASSERT_TRUE(s.integrate());
    EXPECT_EQ(s.enabled(), AvailableAfter(Step::Integration, f));
    // No dialog came up beyond those the helpers answered.
    EXPECT_EQ(s.talk.unscripted, 0);

    // A new parameters dialog or tuning leaves the run's items where they are.
    ASSERT_TRUE(s.params());
    ASSERT_TRUE(s.tune());
    EXPECT_EQ(s.enabled(), AvailableAfter(Step::Integration, f));
}

// Each family is its own test case, named after the family.
INSTANTIATE_TEST_SUITE_P(Families, StudyAvailability, ::testing::ValuesIn(testing::kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StudyAvailability, AnEarlierRunsItemsStayAfterARunOfASmallerFamily) {
    Session s;
    // study() reads only the two switches, so the name and the empty last member have no effect.
    s.study({"ElasticWithPosition", true, true, {}});
    // Both switches go off, so the second run belongs to a smaller family than the first.
    ASSERT_TRUE(s.setup(false, false));
    ASSERT_TRUE(s.params());
    ASSERT_TRUE(s.tune());
    ASSERT_TRUE(s.integrate());
    for (int v : {1, 2, 3, 4}) EXPECT_TRUE(s.shell.availability().isEnabled(ResultItemId(v)));
    // The setup grayed the position and load items; this run does not produce them.
    for (int v : {0, 5, 6, 7}) EXPECT_FALSE(s.shell.availability().isEnabled(GraphItemId(v)));
}

TEST(Setup, ConfirmedAgainGraysEverythingAfterParametersAndRemovesTheCurve) {
    Session s;
    s.study({"PositionLoop", true, false, {}});
    // A curve has to be shown for its removal to be seen.
    ASSERT_TRUE(s.shell.run(GraphItemId(5)));
    ASSERT_EQ(s.shell.graph().PlotVar, 5);
    // Drops the paints of the preparation, so the single paint expected below is the setup's own.
    s.view.events.clear();
    ASSERT_TRUE(s.setup(true, false));
    EXPECT_EQ(s.enabled(), With(kAlways, {cmd::Params}));
    EXPECT_EQ(s.shell.graph().PlotVar, -1);
    EXPECT_EQ(s.view.events, std::vector<std::string>{"paint@-1"});
}

TEST(Setup, CancelledChangesNoAvailabilityAndKeepsTheCurve) {
    Session s;
    s.study({"RigidNoPosition", false, false, {}});
    ASSERT_TRUE(s.shell.run(GraphItemId(4)));
    const Ids before = s.enabled();
    s.view.events.clear();
    s.talk.setupWith([](SetupDialog&) { return false; });
    // The result tells that the command was available and carried out, not that its dialog was
    // confirmed, so cancelling gives true as well.
    EXPECT_TRUE(s.shell.run(cmd::Setup));
    EXPECT_EQ(s.enabled(), before);
    EXPECT_EQ(s.shell.graph().PlotVar, 4);
    EXPECT_TRUE(s.view.events.empty());
}

TEST(Setup, CancelledAtStartLeavesOnlyItselfAvailable) {
    Session s;
    s.talk.setupWith([](SetupDialog&) { return false; });
    EXPECT_TRUE(s.shell.run(cmd::Setup));
    EXPECT_EQ(s.enabled(), kAlways);
}

TEST(Commands, DeclinedOrCancelledChangeNoAvailability) {
    Session s;
    ASSERT_TRUE(s.setup(false, false));
    s.talk.cancel();  // the parameters dialog
    s.shell.run(cmd::Params);
    EXPECT_EQ(s.enabled(), With(kAlways, {cmd::Params}));
    ASSERT_TRUE(s.params());
    s.talk.no();  // the tuning's question
    s.shell.run(cmd::Tuning);
    // The confirmed parameters brought the current values and the tuning. Saying no to the
    // tuning's question adds nothing to them.
    EXPECT_EQ(s.enabled(), With(kAlways, {cmd::Params, cmd::CurrentValues, cmd::Tuning}));
    EXPECT_EQ(s.talk.unscripted, 0);
}

TEST(Integration, CancelledStillClearsTheGraphAndLeavesTheMenus) {
    Session s;
    s.study({"RigidNoPosition", false, false, {}});
    ASSERT_TRUE(s.shell.run(GraphItemId(2)));
    const Ids before = s.enabled();
    // A copy, so that a table rewritten by the cancelled command would differ from it.
    const ResultTable table = s.state.table;
    s.view.events.clear();
    s.talk.cancel();
    EXPECT_TRUE(s.shell.run(cmd::Integration));
    // Unlike a cancelled setup, a cancelled integration still takes the curve away, while the
    // earlier results and the menus stay.
    EXPECT_EQ(s.shell.graph().PlotVar, -1);
    EXPECT_EQ(s.view.events, std::vector<std::string>{"paint@-1"});
    EXPECT_EQ(s.enabled(), before);
    EXPECT_EQ(s.state.table[50].w, table[50].w);
}

TEST(Integration, CompletedClearsTheGraphToo) {
    Session s;
    s.study({"RigidNoPosition", false, false, {}});
    ASSERT_TRUE(s.shell.run(GraphItemId(3)));
    ASSERT_TRUE(s.integrate());
    EXPECT_EQ(s.shell.graph().PlotVar, -1);
    // Only the last event is compared, since the preparation has logged paints of its own.
    EXPECT_EQ(s.view.events.back(), "paint@-1");
}

TEST(Commands, CurrentValuesAndAdjustmentOpenTheirDialogsAndChangeNoAvailability) {
    Session s;
    s.study({"PositionLoop", true, false, {}});
    const Ids before = s.enabled();
    // The study's dialogs are in this list already, so the two opened here are found at shown and
    // shown + 1.
    const auto shown = s.talk.shown.size();
    s.talk.ok();
    EXPECT_TRUE(s.shell.run(cmd::CurrentValues));
    // One dialog is confirmed and the other cancelled.
    s.talk.cancel();
    EXPECT_TRUE(s.shell.run(cmd::Adjust));
    ASSERT_EQ(s.talk.shown.size(), shown + 2);
    EXPECT_EQ(s.talk.shown[shown].id.value, 1104);
    EXPECT_EQ(s.talk.shown[shown + 1].id.value, 10006);
    EXPECT_EQ(s.enabled(), before);
    EXPECT_TRUE(s.talk.scriptDone());
}

// The save command writes into the working directory; each case runs in a directory of its own.
class InTempDir {
  public:
    // The old directory is kept before the body changes it. The process id separates test programs
    // running side by side and the counter separates instances within one: process 4242 gets
    // keldan-shell-4242-1, then keldan-shell-4242-2.
    InTempDir() : old_(std::filesystem::current_path()) {
        dir_ = std::filesystem::temp_directory_path() /
               ("keldan-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        // Must come before the change of directory, which throws when the target does not exist.
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~InTempDir() {
        // Steps out first, so the process is not left standing in a removed directory.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

  private:
    static inline int count_ = 0;
    std::filesystem::path old_, dir_;
};

TEST(Save, F2AppendsASectionToTheResultsFileInTheWorkingDirectoryAndConfirms) {
    // Declared before the session, so it is destroyed after it and the directory lasts as long as
    // the session does.
    InTempDir here;
    Session s;
    s.study({"RigidNoPosition", false, false, {}});
    // Counts what was said before the save, so exactly one new message can be asked for.
    const auto told = s.talk.messages.size();
    EXPECT_TRUE(s.shell.run(cmd::Save));
    ASSERT_TRUE(std::filesystem::exists("keldan.res"));
    const auto size = std::filesystem::file_size("keldan.res");
    EXPECT_GT(size, 0u);
    ASSERT_EQ(s.talk.messages.size(), told + 1);
    EXPECT_EQ(s.talk.messages.back().kind, ScriptedConversation::Kind::Tell);
    // The number starts at 1 and moves on with each successful save: 2 here, 3 after the next one.
    EXPECT_EQ(s.shell.working().VariantNo, 2);
    EXPECT_TRUE(s.shell.run(cmd::Save));  // appended, numbered on
    EXPECT_GT(std::filesystem::file_size("keldan.res"), size);
    EXPECT_EQ(s.shell.working().VariantNo, 3);
}

TEST(Save, F2WarnsWhenTheResultsFileCannotBeWrittenAndKeepsTheNumber) {
    InTempDir here;
    std::filesystem::create_directory("keldan.res");  // a folder where the file should be
    Session s;
    s.study({"RigidNoPosition", false, false, {}});
    const Ids before = s.enabled();
    // A save that fails was still carried out, so run() gives true and only the warning tells of
    // the failure.
    EXPECT_TRUE(s.shell.run(cmd::Save));
    ASSERT_FALSE(s.talk.messages.empty());
    EXPECT_EQ(s.talk.messages.back().kind, ScriptedConversation::Kind::Warn);
    EXPECT_NE(s.talk.messages.back().text.find("keldan.res"), std::string::npos);
    // Still the first number, so the next save that succeeds can use it.
    EXPECT_EQ(s.shell.working().VariantNo, 1);
    EXPECT_EQ(s.enabled(), before);
}

TEST(Commands, AGrayedCommandDoesNothing) {
    // The last two ids, 0 and 9999, are refused in the same way as real commands that are not
    // available yet.
    for (CommandId id :
         {cmd::Save, cmd::Params, cmd::CurrentValues, cmd::Tuning, cmd::Adjust, cmd::Integration,
          ResultItemId(1), GraphItemId(1), CommandId{0}, CommandId{9999}}) {
        SCOPED_TRACE(id);
        // A new session for each id, so each one is tried before a setup has been confirmed.
        Session s;
        EXPECT_FALSE(s.shell.run(id));
        EXPECT_TRUE(s.talk.shown.empty());
        EXPECT_TRUE(s.talk.messages.empty());
        EXPECT_TRUE(s.view.events.empty());
        EXPECT_EQ(s.shell.graph().PlotVar, -1);
    }
}

TEST(Commands, WindowItemsGoToTheirViews) {
    // These need no study, so a session that has just started can run them.
    const std::pair<CommandId, const char*> cases[] = {{cmd::HelpIndex, "index"},
                                                       {cmd::HelpOnHelp, "onhelp"},
                                                       {cmd::About, "about"},
                                                       {cmd::Exit, "close"}};
    for (const auto& [id, event] : cases) {
        SCOPED_TRACE(id);
        Session s;
        EXPECT_TRUE(s.shell.run(id));
        EXPECT_EQ(s.view.events, std::vector<std::string>{event});
    }
}

// ---- Results and graphs -----------------------------------------------------------------------

struct OrderCase {
    const char* name;
    int shownGraph;  // -1: none
    // The variable whose result item is chosen.
    int var;
    // The expected calls in order, each with the curve shown at that moment.
    std::vector<std::string> events;
    int plotAfter;
};

class ResultItemOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ResultItemOrder, SwitchesTheGraphBeforeOrAfterTheTable) {
    const OrderCase& c = GetParam();
    Session s;
    s.study({"PositionLoop", true, false, {}});
    if (c.shownGraph >= 0) {
        ASSERT_TRUE(s.shell.run(GraphItemId(c.shownGraph)));
    }
    // Forgets the study and the chosen graph, leaving only what the result item causes.
    s.view.events.clear();
    EXPECT_TRUE(s.shell.run(ResultItemId(c.var)));
    EXPECT_EQ(s.view.events, c.events);
    EXPECT_EQ(s.shell.graph().PlotVar, c.plotAfter);
}

// With a graph up, choosing a result item also switches the curve to its variable. For variables 1
// and 5 the repaint comes before the table opens; for variable 0 it comes after, so "table0@4"
// still has the old curve. With no graph shown, none is started.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultItemOrder,
    ::testing::Values(OrderCase{"UrtOverSpeedGraph", 4, 1, {"paint@1", "table1@1"}, 1},
                      OrderCase{"UrsOverSpeedGraph", 4, 0, {"table0@4", "paint@0"}, 0},
                      OrderCase{"AngleOverUrsGraph", 0, 5, {"paint@5", "table5@5"}, 5},
                      OrderCase{"UrtWithoutGraph", -1, 1, {"table1@-1"}, -1},
                      OrderCase{"UrsWithoutGraph", -1, 0, {"table0@-1"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowMark, RepaintsOnlyWhenTheRowMovesAndIsClearedWhenTheTableCloses) {
    Session s;
    s.study({"RigidNoPosition", false, false, {}});
    ASSERT_TRUE(s.shell.run(GraphItemId(4)));
    std::vector<int> marksSeen;
    // Runs inside the shell's command, while the table is open, and stands for a person moving
    // through its rows.
    s.view.whileTableOpen = [&](int) {
        // Here -1 is no row. Of the seven calls only three change the mark, to 7, to 8 and back to
        // -1, so only three may repaint.
        for (int row : {-1, -1, 7, 7, 7, 8, -1}) {
            s.shell.markRow(row);
            marksSeen.push_back(s.shell.graph().MarkRow);
        }
    };
    s.view.events.clear();
    ASSERT_TRUE(s.shell.run(ResultItemId(4)));
    EXPECT_EQ(marksSeen, (std::vector<int>{-1, -1, 7, 7, 7, 8, -1}));
    // The graph switch, then rows 7, 8 and none; closing with no mark left repaints nothing more.
    EXPECT_EQ(s.view.events,
              (std::vector<std::string>{"paint@4", "table4@4", "paint@4", "paint@4", "paint@4"}));

    // This time the mark is still on row 12 when the table closes. The shell has to clear it,
    // which costs one more paint after the one for the row.
    s.view.whileTableOpen = [&](int) { s.shell.markRow(12); };
    s.view.events.clear();
    ASSERT_TRUE(s.shell.run(ResultItemId(2)));
    EXPECT_EQ(s.shell.graph().MarkRow, -1);
    EXPECT_EQ(s.view.events,
              (std::vector<std::string>{"paint@2", "table2@2", "paint@2", "paint@2"}));
}

// ---- Help from the menu -----------------------------------------------------------------------

TEST(MenuHelp, OpensTheItemsTopicWithoutCarryingItOut) {
    // Integration is grayed in a new session, yet its help must open all the same.
    for (CommandId id : {cmd::Exit, cmd::Setup, cmd::Integration, cmd::About}) {
        SCOPED_TRACE(id);
        Session s;
        s.shell.helpOnMenuItem(id);
        EXPECT_EQ(s.view.events,
                  std::vector<std::string>{"topic" + std::to_string(HelpTopicOfCommand(id))});
        EXPECT_TRUE(s.talk.shown.empty());
    }
    Session s;
    s.shell.helpOnMenuItem(cmd::Exit);
    // The number is written out, so this check does not depend on HelpTopicOfCommand as the loop
    // above does.
    EXPECT_EQ(s.view.events, std::vector<std::string>{"topic258"});
    EXPECT_TRUE(s.shell.run(cmd::Exit));  // the next exit closes
    EXPECT_EQ(s.view.events.back(), "close");
}

// ---- The working state the commands share ----------------------------------------------------

// The two-way answer is one for the whole session: the integration's method is what the next
// position design's mode dialog opens on, and the run is kept with that method and the section
// it would be saved as.
TEST(WorkingState, TheIntegrationsMethodIsTheAnswerTheNextModeDialogOpensOn) {
    InTempDir here;
    Session s;
    s.study({"PositionLoop", true, false, {}});
    // The study integrated with choice 0, so 1 is a real change of the shared answer.
    s.talk.okChoice(1);
    ASSERT_TRUE(s.shell.run(cmd::Integration));
    EXPECT_EQ(s.shell.working().Choice, 1);
    // Moves the section number from 1 to 2, which the next completed run then carries.
    ASSERT_TRUE(s.shell.run(cmd::Save));
    s.talk.okChoice(0);
    ASSERT_TRUE(s.shell.run(cmd::Integration));
    EXPECT_EQ(s.view.completed, (std::vector<std::pair<IntegrationMethod, std::int32_t>>{
                                    {IntegrationMethod::Trapezoid, 1},
                                    {IntegrationMethod::RungeKutta4, 1},
                                    {IntegrationMethod::Trapezoid, 2}}));
    // Puts the shared answer back to 1, since the run before left it at 0.
    s.talk.okChoice(1);
    ASSERT_TRUE(s.shell.run(cmd::Integration));
    // Passes the tuning's question and stops at the mode dialog, which makes that form the last
    // one shown.
    s.talk.yes().cancel();
    ASSERT_TRUE(s.shell.run(cmd::Tuning));
    ASSERT_FALSE(s.talk.shown.empty());
    const Form& mode = s.talk.shown.back();
    ASSERT_EQ(mode.id, kPositionModeDialog);
    ASSERT_TRUE(mode.choice);
    // The study's own tuning answered this dialog with 0, so the 1 can only come from the last
    // integration.
    EXPECT_EQ(mode.choice->selected, 1);
}

// The setup defaults are applied once a session: a shell that goes on from another's working
// state does not apply them again, nor does a study load hand the session back to the start.
TEST(WorkingState, GoesOnFromTheSessionItIsGiven) {
    Session s;
    ASSERT_TRUE(s.setup(false, false));
    EXPECT_EQ(s.shell.working().SetupDefaultsPending, 0);
    // The default is on, so defaults applied a second time would switch it back.
    s.state.config.CurLoopOn = false;  // as a confirmed setup may leave it
    ScriptedConversation talk;
    talk.setupWith([](SetupDialog&) { return true; });
    RecordingView view;
    // Shares the state with the first shell but has its own conversation and view. It starts from
    // working values whose defaults are no longer pending.
    Shell next(s.state, talk, view, s.shell.working());
    view.shell = &next;
    ASSERT_TRUE(next.run(cmd::Setup));
    EXPECT_FALSE(s.state.config.CurLoopOn);  // not the defaults again

    ShellWorkingState study;
    study.Choice = 1;
    study.VariantNo = 7;
    // Set by hand because a new ShellWorkingState starts with the defaults pending.
    study.SetupDefaultsPending = 0;
    // The loaded study's answer and section number replace the session's own.
    s.shell.studyLoaded(true, study);
    EXPECT_EQ(s.shell.working().Choice, 1);
    EXPECT_EQ(s.shell.working().VariantNo, 7);
    EXPECT_EQ(s.shell.working().SetupDefaultsPending, 0);
}

}  // namespace
}  // namespace keldan
