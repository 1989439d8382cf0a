/*
 * Dispatches menu commands and turns their results into what the person can do and see next. The
 * drive state is borrowed and shared with the commands, while the working state is owned here and
 * lent to them field by field. Setup, parameters, tuning and integration report success to
 * available_, which decides whether a later command may run. A completed integration fills
 * lastRun_, and a confirmed setup or a loaded study empties it. Graph changes go into graph_ first
 * and are then drawn through the view.
 */
#include "commands/Shell.h"

#include "commands/AdjustDialog.h"
#include "commands/CurrentValuesDialog.h"
#include "commands/HelpTopics.h"
#include "commands/IntegrationCommand.h"
#include "commands/ParamsDialog.h"
#include "commands/RealismDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SaveReport.h"
#include "commands/SetupCommand.h"

namespace keldan {

Shell::Shell(DriveState& state, Conversation& talk, ShellView& view,
             const ShellWorkingState& working)
    : state_(state), talk_(talk), view_(view), working_(working), resultsFile_(kResultsFile) {
    recorder_.attachTrace(&trace_);
}

bool Shell::run(CommandId id) {
    // Cleared before the availability check, so a grayed command also leaves it false. Commands
    // that only show something, such as graphs and help, do not set it.
    done_ = false;
    if (!available_.isEnabled(id)) return false;
    // Result and graph items stand for a variable, so they are resolved before the switch over
    // single commands.
    if (auto var = ResultVarOfResultItem(id)) {
        resultItem(*var);
        return true;
    }
    if (auto var = ResultVarOfGraphItem(id)) {
        showGraph(*var);
        return true;
    }
    switch (id.value) {
        case cmd::Setup.value:
            setup();
            break;
        case cmd::Params.value:
            // The assignment is meant: done_ takes the outcome, and availability moves on only
            // when it is true.
            if ((done_ = RunParamsCommand(state_, talk_) != 0)) available_.afterParams();
            break;
        case cmd::CurrentValues.value:
            RunCurrentValuesCommand(state_, talk_);
            break;
        case cmd::Tuning.value:
            // The same drive state is passed in two roles, as the description and as the tuning.
            if ((done_ = TuneRegulators(state_, state_, working_.Choice, talk_) != 0))
                available_.afterTuning();
            break;
        case cmd::Adjust.value:
            done_ = RunAdjustCommand(state_, state_, talk_) != 0;
            break;
        case cmd::Realism.value:
            done_ = RunRealismCommand(state_, talk_) != 0;
            break;
        case cmd::Integration.value:
            integrate();
            break;
        case cmd::Save.value:
            done_ = SaveReport(state_, working_.VariantNo, talk_, resultsFile_);
            break;
        case cmd::TransientFigures.value:
            // Empty until a run completes, and again after a confirmed setup or a loaded study;
            // nothing opens then.
            if (lastRun_) view_.showTransientFigures(*lastRun_);
            break;
        case cmd::FrequencyResponse.value:
            view_.showFrequencyResponse();
            break;
        case cmd::Exit.value:
            view_.closeWindow();
            break;
        case cmd::HelpIndex.value:
            view_.showHelpIndex();
            break;
        case cmd::HelpOnHelp.value:
            view_.showHelpOnHelp();
            break;
        case cmd::About.value:
            view_.showAbout();
            break;
        default:
            return false;
    }
    return true;
}

void Shell::setup() {
    // After Cancel the availability, the last figures and the graph stay as they were.
    if (!RunSetupCommand(state_.config, working_.SetupDefaultsPending, talk_)) return;
    done_ = true;
    available_.afterSetup();
    lastRun_.reset();
    // -1 means that no graph is shown; resultItem tests for it before switching the variable.
    graph_.PlotVar = -1;
    view_.repaintGraph();
}

// Every attempt clears the graph, whether the run completed or not: a curve left standing after
// a refused or cancelled run would pass for its result.
void Shell::integrate() {
    // A run that does not complete leaves lastRun_ with the figures of the earlier one.
    if (RunIntegration(state_, state_, state_, working_.Choice, talk_, &recorder_)) {
        done_ = true;
        // Must be set before runCompleted below, which is handed the figures by dereferencing it.
        lastRun_ = AnalysisOfRun(state_, recorder_.figures());
        available_.afterIntegration(state_.config);
        view_.runCompleted(state_, MethodOfChoice(working_.Choice), working_.VariantNo, *lastRun_,
                           trace_);
    }
    graph_.PlotVar = -1;
    view_.repaintGraph();
}

// "Uрс" opens its table first and takes over the graph only after the table is closed; every
// other variable takes over a shown graph first. With no graph shown only the table opens.
void Shell::resultItem(int var) {
    const bool switchFirst = var != 0;
    if (switchFirst && graph_.PlotVar != -1) showGraph(var);
    view_.openResultsTable(var);
    // Gathers both changes so that one redraw at most follows the closing. With var 0, a graph
    // shown and row 12 marked, MarkRow becomes -1, PlotVar becomes 0, and the graph is redrawn
    // once.
    bool repaint = false;
    if (graph_.MarkRow != -1) {  // a closed table marks nothing
        graph_.MarkRow = -1;
        repaint = true;
    }
    if (!switchFirst && graph_.PlotVar != -1) {
        graph_.PlotVar = static_cast<std::int16_t>(var);
        repaint = true;
    }
    if (repaint) view_.repaintGraph();
}

void Shell::showGraph(int var) {
    graph_.PlotVar = static_cast<std::int16_t>(var);
    view_.repaintGraph();
}

void Shell::studyLoaded(bool integrated, const ShellWorkingState& session) {
    // Replaced as a whole, so the pending setup defaults also come from the study's session.
    working_ = session;
    available_.afterSetup();
    available_.afterParams();
    // Availability is built up in the order the commands themselves would run: setup, parameters,
    // tuning, integration.
    if (integrated) {
        available_.afterTuning();
        available_.afterIntegration(state_.config);
    }
    lastRun_.reset();
    graph_.PlotVar = -1;
    view_.repaintGraph();
}

void Shell::markRow(int row) {
    // The open table reports its selection every 200 ms, mostly unchanged, and each redraw is
    // immediate.
    if (row == graph_.MarkRow) return;
    graph_.MarkRow = static_cast<std::int16_t>(row);
    view_.repaintGraph();
}

void Shell::helpOnMenuItem(CommandId id) {
    view_.showHelpTopic(HelpTopicOfCommand(id));
}

}  // namespace keldan
