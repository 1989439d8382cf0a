#include "commands/IntegrationCommand.h"

#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "commands/IntegrationDialog.h"
#include "core/DriveModel.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

std::string StepFormula(const DriveState& s) {
    if (UsesRelayCurrentModel(s.config))
        return KELDAN_TR("1 / (полоса пропускания * параметр интегрирования)");
    return std::string(param::Ty.name()) + KELDAN_TR(" / параметр интегрирования");
}

std::string RefusalText(PlanRefusal why, const DriveState& s) {
    switch (why) {
        case PlanRefusal::StepNotPositive: {
            const std::string format(LoadString(str::StepNotPositive));
            return FormatC(format.c_str(), StepFormula(s).c_str());
        }
        case PlanRefusal::TimeNotFinite:
            return std::string(LoadString(str::TimeNotFinite));
        case PlanRefusal::TimeStalls:
            return std::string(LoadString(str::TimeStalls));
        case PlanRefusal::SamplingTooShort:
            return FormatC(std::string(LoadString(str::SamplingTooShort)).c_str(),
                           double(s.realism.Ts), double(kSmallestSamplingPeriod));
        case PlanRefusal::SamplingBeyondSpan:
            return FormatC(std::string(LoadString(str::SamplingBeyondSpan)).c_str(),
                           double(s.realism.Ts), double(s.integration.IntTime));
        case PlanRefusal::EncoderNotSampled:
            return FormatC(std::string(LoadString(str::RealismEncoderNotSampled)).c_str(),
                           double(s.realism.N));
        case PlanRefusal::TooManySteps:
        case PlanRefusal::None:
            break;
    }
    const std::string format(LoadString(str::TooManySteps));
    return FormatC(format.c_str(), kMaxRunSteps);
}

// A result column by the name its results and graph items show.
std::string OverflowedVariable(int column) {
    for (int v = 0; v < kResultVarCount; ++v)
        if (ResultVarColumn(v) == column) return std::string(Translated(ResultVar(v).menuText));
    return std::string(LoadString(str::TimeAxis));
}

// A result column by its full name, as the results table and the graph title it.
std::string VariableTitle(int column) {
    for (int v = 0; v < kResultVarCount; ++v)
        if (ResultVarColumn(v) == column) return std::string(Translated(ResultVar(v).fullName));
    return std::string(LoadString(str::TimeAxis));
}

void Refuse(Conversation& talk, std::string text) {
    text += LoadString(str::IntegrationImpossible);
    talk.warn(LoadString(str::Attention), text);
}

}  // namespace

std::int16_t RunIntegration(const DriveDescription& drive, const DriveTuning& tuning, DriveRun& run,
                            std::int16_t& choice, Conversation& talk) {
    return RunIntegration(drive, tuning, run, choice, talk, nullptr);
}

std::int16_t RunIntegration(const DriveDescription& drive, const DriveTuning& tuning, DriveRun& run,
                            std::int16_t& choice, Conversation& talk, TransientRecorder* figures) {
    std::optional<PreparedRun> prepared =
        PrepareIntegration(drive, tuning, run, choice, talk, figures);
    if (!prepared) return 0;
    IntegratePrepared(*prepared);
    return FinishIntegration(*prepared, run, talk);
}

std::optional<PreparedRun> PrepareIntegration(const DriveDescription& drive,
                                              const DriveTuning& tuning, DriveRun& run,
                                              std::int16_t& choice, Conversation& talk,
                                              TransientRecorder* figures) {
    // The choice is shared with other two-way dialogs: this one always opens on the trapezoid.
    choice = 0;
    Form form = MakeIntegrationForm(run.integration, choice);
    if (!talk.fill(form)) return std::nullopt;
    ApplyIntegrationForm(form, run.integration, choice);
    // The model and the schemes read the drive whole, with the settings just stored.
    PreparedRun prepared{.state = DriveState{drive, tuning, run}};
    const DriveState& state = prepared.state;
    prepared.method = MethodOfChoice(choice);

    const RuleResult<DriveModel> built = InitModel(state);
    if (const Refusal* why = std::get_if<Refusal>(&built)) {
        Refuse(talk, RefusalText(*why));
        return std::nullopt;
    }
    prepared.model = std::get<DriveModel>(built);
    // No time to integrate over would fill the table with a hundred single steps: refused. An
    // infinite or undefined one is the plan's to refuse.
    const float IntTime = state.integration.IntTime;
    if (std::isfinite(IntTime) && IntTime <= 0) {
        const std::string format(LoadString(str::IntTimeNotPositive));
        Refuse(talk, FormatC(format.c_str(), double(IntTime)));
        return std::nullopt;
    }
    if (const PlanRefusal why = PlanSteps(state, prepared.method, prepared.plan);
        why != PlanRefusal::None) {
        Refuse(talk, RefusalText(why, state));
        return std::nullopt;
    }
    // Rows go into a copy that lands in one piece: a stopped run leaves the table as it was.
    prepared.table = state.table;
    prepared.progress = &talk;
    prepared.figures = figures;
    if (figures != nullptr) figures->prepare(state, prepared.plan, prepared.model);
    return prepared;
}

std::int16_t FinishIntegration(const PreparedRun& prepared, DriveRun& run, Conversation& talk) {
    const RunOutcome& outcome = prepared.outcome;
    const DriveState& state = prepared.state;
    if (outcome.diverged && outcome.beyondBoundColumn >= 0) {
        const std::string format(LoadString(str::IntegrationBeyondBound));
        talk.warn(LoadString(str::Attention),
                  FormatC(format.c_str(), double(outcome.divergedAt),
                          VariableTitle(outcome.beyondBoundColumn).c_str(), outcome.bound));
        return 0;
    }
    if (outcome.diverged) {
        const std::string format(LoadString(str::IntegrationDiverged));
        talk.warn(LoadString(str::Attention), FormatC(format.c_str(), double(outcome.divergedAt)));
        return 0;
    }
    if (outcome.overflowColumn >= 0) {
        Refuse(talk, RefusalText(Refusal{OverflowedVariable(outcome.overflowColumn), true}));
        return 0;
    }
    if (!outcome.completed) {
        // Stopped by Cancel: the rows went into the copy, so the table is the earlier run's. A
        // stored run always ends at a positive time, so a table that ends at 0 never held one.
        const bool earlierRun = state.table[kResultRows - 1].t > 0;
        talk.tell(
            LoadString(str::Information),
            LoadString(earlierRun ? str::IntegrationCancelled : str::IntegrationCancelledNoRows));
        return 0;
    }
    run.table = prepared.table;
    talk.tell(LoadString(str::Information), LoadString(str::Integrated));
    return 1;
}

}  // namespace keldan
