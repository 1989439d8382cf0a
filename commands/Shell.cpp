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

Shell::Shell(DriveState& state, Conversation& talk, ShellView& view)
    : state_(state), talk_(talk), view_(view), resultsFile_(kResultsFile) {
    recorder_.attachTrace(&trace_);
}

bool Shell::run(int id) {
    done_ = false;
    if (!available_.isEnabled(id)) return false;
    if (auto var = ResultVarOfResultItem(id)) {
        resultItem(*var);
        return true;
    }
    if (auto var = ResultVarOfGraphItem(id)) {
        showGraph(*var);
        return true;
    }
    switch (id) {
        case cmd::Setup:
            setup();
            break;
        case cmd::Params:
            if ((done_ = RunParamsCommand(state_, talk_) != 0)) available_.afterParams();
            break;
        case cmd::CurrentValues:
            RunCurrentValuesCommand(state_, talk_);
            break;
        case cmd::Tuning:
            if ((done_ = TuneRegulators(state_, talk_) != 0)) available_.afterTuning();
            break;
        case cmd::Adjust:
            done_ = RunAdjustCommand(state_, talk_) != 0;
            break;
        case cmd::Realism:
            done_ = RunRealismCommand(state_, talk_) != 0;
            break;
        case cmd::Integration:
            integrate();
            break;
        case cmd::Save:
            done_ = SaveReport(state_, talk_, resultsFile_);
            break;
        case cmd::TransientFigures:
            if (lastRun_) view_.showTransientFigures(*lastRun_);
            break;
        case cmd::FrequencyResponse:
            view_.showFrequencyResponse();
            break;
        case cmd::Exit:
            view_.closeWindow();
            break;
        case cmd::HelpIndex:
            view_.showHelpIndex();
            break;
        case cmd::HelpOnHelp:
            view_.showHelpOnHelp();
            break;
        case cmd::About:
            view_.showAbout();
            break;
        default:
            return false;
    }
    return true;
}

void Shell::setup() {
    if (!RunSetupCommand(state_, talk_)) return;
    done_ = true;
    available_.afterSetup();
    lastRun_.reset();
    state_.PlotVar = -1;
    view_.repaintGraph();
}

// Every attempt clears the graph, whether the run completed or not: a curve left standing after
// a refused or cancelled run would pass for its result.
void Shell::integrate() {
    if (RunIntegration(state_, talk_, &recorder_)) {
        done_ = true;
        lastRun_ = AnalysisOfRun(state_, recorder_.figures());
        available_.afterIntegration(state_.config);
        view_.runCompleted(state_, *lastRun_, trace_);
    }
    state_.PlotVar = -1;
    view_.repaintGraph();
}

// "Uрс" opens its table first and takes over the graph only after the table is closed; every
// other variable takes over a shown graph first. With no graph shown only the table opens.
void Shell::resultItem(int var) {
    const bool switchFirst = var != 0;
    if (switchFirst && state_.PlotVar != -1) showGraph(var);
    view_.openResultsTable(var);
    bool repaint = false;
    if (state_.MarkRow != -1) {  // a closed table marks nothing
        state_.MarkRow = -1;
        repaint = true;
    }
    if (!switchFirst && state_.PlotVar != -1) {
        state_.PlotVar = static_cast<std::int16_t>(var);
        repaint = true;
    }
    if (repaint) view_.repaintGraph();
}

void Shell::showGraph(int var) {
    state_.PlotVar = static_cast<std::int16_t>(var);
    view_.repaintGraph();
}

void Shell::studyLoaded(bool integrated) {
    available_.afterSetup();
    available_.afterParams();
    if (integrated) {
        available_.afterTuning();
        available_.afterIntegration(state_.config);
    }
    lastRun_.reset();
    state_.PlotVar = -1;
    view_.repaintGraph();
}

void Shell::markRow(int row) {
    if (row == state_.MarkRow) return;
    state_.MarkRow = static_cast<std::int16_t>(row);
    view_.repaintGraph();
}

void Shell::helpOnMenuItem(int id) {
    view_.showHelpTopic(HelpTopicOfCommand(id));
}

}  // namespace keldan
