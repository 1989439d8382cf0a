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

// Our own texts for a run that is refused.
constexpr int kStepNotPositiveText = 1404;  // %s: how the step is formed
constexpr int kTimeNotFiniteText = 1405;
constexpr int kTimeStallsText = 1406;
constexpr int kTooManyStepsText = 1407;  // %ld: kMaxRunSteps

// Every divisor of the model's coefficients and of the rows' scaling, in the configuration at
// hand, by the name the person knows it by.
void RequireModelDivisors(const DriveState& s, DivisorCheck& check) {
    const DriveParams& p = s.params;
    const LoopConfig& c = s.config;
    const std::string inertia =
        std::string(param::Jd.name()) + " + " + std::string(param::Jn.name());
    check.require(p.J, inertia);
    if (!UsesRelayCurrentModel(c)) {
        check.require(p.Te, param::Te.name());
        const std::string RaTe =
            std::string(param::Ra.name()) + " * " + std::string(param::Te.name());
        check.require(double(p.Ra) * p.Te, RaTe);
        check.require(p.Ty, param::Ty.name());
    } else {
        check.require(p.Kt, param::Kt.name());
    }
    if (c.ElasticLoadOn != 0) check.require(p.Jn, param::Jn.name());
    if (c.PosLoopOn != 0 || c.ElasticLoadOn != 0) check.require(p.Ired, param::Ired.name());
}

std::string StepFormula(const DriveState& s) {
    if (UsesRelayCurrentModel(s.config))
        return "1 / (полоса пропускания * параметр интегрирования)";
    return std::string(param::Ty.name()) + " / параметр интегрирования";
}

std::string RefusalText(PlanRefusal why, const DriveState& s) {
    switch (why) {
        case PlanRefusal::StepNotPositive: {
            const std::string format(LoadString(kStepNotPositiveText));
            return FormatC(format.c_str(), StepFormula(s).c_str());
        }
        case PlanRefusal::TimeNotFinite:
            return std::string(LoadString(kTimeNotFiniteText));
        case PlanRefusal::TimeStalls:
            return std::string(LoadString(kTimeStallsText));
        case PlanRefusal::TooManySteps:
        case PlanRefusal::None:
            break;
    }
    const std::string format(LoadString(kTooManyStepsText));
    return FormatC(format.c_str(), kMaxRunSteps);
}

void Refuse(Conversation& talk, std::string text) {
    text += LoadString(str::IntegrationImpossible);
    talk.warn(LoadString(str::Attention), text);
}

}  // namespace

std::int16_t RunIntegration(DriveState& state, Conversation& talk) {
    Form form = MakeIntegrationForm(state);
    if (!talk.fill(form)) return 0;
    ApplyIntegrationForm(form, state);
    const IntegrationMethod method = MethodOfChoice(state.Choice);

    DivisorCheck check;
    RequireModelDivisors(state, check);
    if (!check.ok()) {
        const std::string format(LoadString(str::DegenerateValue));
        Refuse(talk, FormatC(format.c_str(), check.failed().c_str()));
        return 0;
    }
    StepPlan plan;
    if (const PlanRefusal why = PlanSteps(state, method, plan); why != PlanRefusal::None) {
        Refuse(talk, RefusalText(why, state));
        return 0;
    }

    // Rows go into a copy that lands in one piece: a stopped run leaves the table as it was.
    ResultTable table = state.table;
    const RunOutcome outcome = IntegrateRows(state, method, plan, table, &talk);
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
