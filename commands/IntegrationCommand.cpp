#include "commands/IntegrationCommand.h"

#include <string>

#include "commands/IntegrationDialog.h"
#include "core/DivisorCheck.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// Every divisor of the model's coefficients and of the rows' scaling, in the configuration at
// hand, by the name the person knows it by.
void RequireModelDivisors(const DriveState& s, DivisorCheck& check) {
    const DriveParams& p = s.params;
    const LoopConfig& c = s.config;
    // The typed inertias are named before their sum.
    check.requireFinite(p.Jd, param::Jd.name());
    check.requireFinite(p.Jn, param::Jn.name());
    check.require(p.J, InertiaSumName());
    if (!UsesRelayCurrentModel(c)) {
        check.require(p.Te, param::Te.name());
        const std::string RaTe =
            std::string(param::Ra.name()) + " * " + std::string(param::Te.name());
        check.require(double(p.Ra) * p.Te, RaTe);
        check.require(p.Ty, param::Ty.name());
    } else {
        check.require(p.Kt, param::Kt.name());
    }
    if (c.ElasticLoadOn) check.require(p.Jn, param::Jn.name());
    if (c.PosLoopOn || c.ElasticLoadOn) check.require(p.Ired, param::Ired.name());
}

std::string StepFormula(const DriveState& s) {
    if (UsesRelayCurrentModel(s.config))
        return "1 / (полоса пропускания * параметр интегрирования)";
    return std::string(param::Ty.name()) + " / параметр интегрирования";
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
        case PlanRefusal::TooManySteps:
        case PlanRefusal::None:
            break;
    }
    const std::string format(LoadString(str::TooManySteps));
    return FormatC(format.c_str(), kMaxRunSteps);
}

void Refuse(Conversation& talk, std::string text) {
    text += LoadString(str::IntegrationImpossible);
    talk.warn(LoadString(str::Attention), text);
}

}  // namespace

std::int16_t RunIntegration(DriveState& state, Conversation& talk) {
    return RunIntegration(state, talk, nullptr);
}

std::int16_t RunIntegration(DriveState& state, Conversation& talk, TransientRecorder* figures) {
    // The choice is shared with other two-way dialogs: this one always opens on the trapezoid.
    state.Choice = 0;
    Form form = MakeIntegrationForm(state);
    if (!talk.fill(form)) return 0;
    ApplyIntegrationForm(form, state);
    const IntegrationMethod method = MethodOfChoice(state.Choice);

    DivisorCheck check;
    RequireModelDivisors(state, check);
    if (!check.ok()) {
        Refuse(talk, RefusalText(check.failed()));
        return 0;
    }
    StepPlan plan;
    if (const PlanRefusal why = PlanSteps(state, method, plan); why != PlanRefusal::None) {
        Refuse(talk, RefusalText(why, state));
        return 0;
    }

    // Rows go into a copy that lands in one piece: a stopped run leaves the table as it was.
    ResultTable table = state.table;
    RunOutcome outcome;
    if (figures != nullptr) {
        figures->prepare(state, method, plan);
        outcome = IntegrateRowsObserved(state, method, plan, table, &talk, *figures);
    } else {
        outcome = IntegrateRows(state, method, plan, table, &talk);
    }
    if (outcome.diverged) {
        const std::string format(LoadString(str::IntegrationDiverged));
        talk.warn(LoadString(str::Attention), FormatC(format.c_str(), double(outcome.divergedAt)));
        return 0;
    }
    if (!outcome.completed) return 0;
    state.table = table;
    talk.tell(LoadString(str::Information), LoadString(str::Integrated));
    return 1;
}

}  // namespace keldan
