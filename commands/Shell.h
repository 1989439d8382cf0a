#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/AnalysisTables.h"
#include "commands/CommandAvailability.h"
#include "commands/Conversation.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"
#include "core/RunTrace.h"

namespace keldan {

// What the shell needs of its main window besides the commands' conversation.
class ShellView {
  public:
    virtual ~ShellView() = default;
    // Redraws the graph from PlotVar and MarkRow at once.
    virtual void repaintGraph() = 0;
    // Opens the results table of `var` and returns when it has been closed; while it is open the
    // table reports the selected row to Shell::markRow.
    virtual void openResultsTable(int var) = 0;
    virtual void showAbout() = 0;
    virtual void showHelpIndex() = 0;
    virtual void showHelpOnHelp() = 0;
    virtual void showHelpTopic(int topic) = 0;
    virtual void closeWindow() = 0;
    // The analysis popup's dialogs: the figures of the last completed run, and the frequency
    // responses of the loops as they are tuned now; each returns when it has been closed.
    virtual void showTransientFigures(const RunAnalysis& run) = 0;
    virtual void showFrequencyResponse() = 0;
    // A completed integration, with its figures and the trace of its every step, to be kept:
    // the method the integration dialog chose, and the report section the run would be saved as.
    virtual void runCompleted(const DriveState& /*state*/, IntegrationMethod /*method*/,
                              std::int32_t /*variantNo*/, const RunAnalysis& /*run*/,
                              const RunTrace& /*trace*/) {}
};

// The main window's command handling: which command runs for a menu item or key, the
// availability that follows from its result, and what happens to the graph. It computes nothing
// about the drive. It owns the working state the commands share (ShellWorkingState): the last
// answer of the two-way dialogs, the next report section and the setup defaults still to apply,
// and hands each command the field it needs.
class Shell {
  public:
    // A session's shell starts from the program's working state, or goes on from another's.
    Shell(DriveState& state, Conversation& talk, ShellView& view,
          const ShellWorkingState& working = {});

    // Carries out a menu command or key. A grayed or unknown command does nothing and gives false.
    bool run(CommandId id);

    // The results table's selected row (-1: none); the graph is redrawn only when it moved.
    void markRow(int row);

    // F1 over a highlighted menu item: that item's help topic, the item itself is not carried out.
    void helpOnMenuItem(CommandId id);

    const CommandAvailability& availability() const { return available_; }
    // What the graph shows: PlotVar and MarkRow, which only the shell changes.
    const GraphSelection& graph() const { return graph_; }
    // The two-way answer, the next report section and whether the setup defaults are still due.
    const ShellWorkingState& working() const { return working_; }
    // Whether the last command carried out did what it was for (a dialog confirmed, a design or
    // a run completed); false after a cancel or a refusal.
    bool lastCommandDone() const { return done_; }
    // A study read into the drive record from outside the menu: the commands stand as after a
    // confirmed parameters dialog, or, with `integrated`, as after a completed run, and the
    // working state goes on from the study's session (`session`: its answers, its sections).
    void studyLoaded(bool integrated, const ShellWorkingState& session);
    // Where the save command appends its sections; the program's own file unless chosen.
    void setResultsFile(std::string path) { resultsFile_ = std::move(path); }
    const std::string& resultsFile() const { return resultsFile_; }
    // The figures of the last completed integration, gathered from every step of it.
    const std::optional<RunAnalysis>& lastRun() const { return lastRun_; }

  private:
    void setup();
    void integrate();
    void resultItem(int var);
    void showGraph(int var);

    DriveState& state_;
    Conversation& talk_;
    ShellView& view_;
    ShellWorkingState working_;
    CommandAvailability available_;
    GraphSelection graph_;
    TransientRecorder recorder_;  // kept, so that its buffers serve every run
    RunTrace trace_;              // gathered by the recorder in the same run
    std::optional<RunAnalysis> lastRun_;
    bool done_ = false;
    std::string resultsFile_;
};

}  // namespace keldan
