#include "commands/IntegrationCommand.h"

#include <cmath>
#include <string>
#include <string_view>

#include "commands/IntegrationDialog.h"
#include "core/DivisorCheck.h"
#include "core/DriveModel.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

std::string Quotient(std::string_view a, std::string_view b);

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
    if (c.PosLoopOn || c.ElasticLoadOn) {
        check.require(p.Ired, param::Ired.name());
        // A row divides the angle by Ired: a denormal one passes as nonzero but overflows there.
        check.require(1.0f / p.Ired, Quotient("1", param::Ired.name()));
    }
}

std::string Quotient(std::string_view a, std::string_view b) {
    return std::string(a) + " / " + std::string(b);
}

// Finite parameters can still overflow a model coefficient (Km/J with a tiny J): every
// coefficient the configuration reads must be finite, or the run would diverge from its start.
// Checked once, before the run, on the coefficients the run itself starts from.
void RequireFiniteCoefficients(const DriveState& s, DivisorCheck& check) {
    DriveModel model;
    InitModel(s, model);
    const ModelCoefficients& k = model.coeffs;
    const LoopConfig& c = s.config;
    const std::string J = "(" + InertiaSumName() + ")";
    const std::string RaTe =
        "(" + std::string(param::Ra.name()) + " * " + std::string(param::Te.name()) + ")";
    check.requireFinite(k.kwM, Quotient("1", J));
    check.requireFinite(k.kwI, Quotient(param::Km.name(), J));
    if (!UsesRelayCurrentModel(c)) {
        check.requireFinite(k.kUy, Quotient(param::Ky.name(), param::Ty.name()));
        check.requireFinite(k.kUU, Quotient("1", param::Ty.name()));
        check.requireFinite(k.kII, Quotient("1", param::Te.name()));
        check.requireFinite(k.kIU, Quotient("1", RaTe));
        check.requireFinite(k.kIw, Quotient(param::Kw.name(), RaTe));
    } else {
        check.require(1.0f / s.params.Kt, Quotient("1", param::Kt.name()));
    }
    const auto regulator = [&](const RegulatorCoeffs& a, int gainText, int timeText,
                               std::string_view feedback) {
        const std::string gain = SymbolInText(gainText);
        const std::string time = SymbolInText(timeText);
        const std::string gainFeedback = gain + " * " + std::string(feedback);
        check.requireFinite(a[0], Quotient(gain, time));
        check.requireFinite(a[2], Quotient(gainFeedback, time));
        check.requireFinite(a[3], gainFeedback);
    };
    if (c.CurLoopOn && !UsesRelayCurrentModel(c))
        regulator(k.CurRegCoeffs, str::CurRegPGain, str::CurRegPITt, param::Kt.name());
    regulator(k.SpeedRegCoeffs, str::SpeedRegPGain, str::SpeedRegPITc, param::Kc.name());
    if (c.PosLoopOn) regulator(k.PosRegCoeffs, str::CrossoverKpp, str::CrossoverTp, "1");
    // The speed reference, or with a position loop the speed limit, and the current limit are
    // products of typed values, and can overflow as well.
    const auto product = [](const ParamLabel& a, const ParamLabel& b) {
        return std::string(a.name()) + " * " + std::string(b.name());
    };
    if (!c.PosLoopOn || c.SpeedLimitOn)
        check.requireFinite(s.params.UpcKc, product(param::Upc, param::Kc));
    if (c.CurLoopOn && c.CurLimitOn)
        check.requireFinite(s.params.UptKt, product(param::Upt, param::Kt));
    if (c.ElasticLoadOn) {
        check.requireFinite(k.ElasticCoeffs[0], Quotient(param::Cn.name(), param::Jn.name()));
        check.requireFinite(k.ElasticCoeffs[2], Quotient(param::Xn.name(), param::Jn.name()));
        check.requireFinite(k.knM, Quotient("1", param::Jn.name()));
    }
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

// A result column by the name its results and graph items show.
std::string OverflowedVariable(int column) {
    for (int v = 0; v < kResultVarCount; ++v)
        if (ResultVarColumn(v) == column) return std::string(ResultVar(v).menuText);
    return std::string(LoadString(str::TimeAxis));
}

// A result column by its full name, as the results table and the graph title it.
std::string VariableTitle(int column) {
    for (int v = 0; v < kResultVarCount; ++v)
        if (ResultVarColumn(v) == column) return std::string(ResultVar(v).fullName);
    return std::string(LoadString(str::TimeAxis));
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
    ApplyIntegrationForm(form, state.integration, state.Choice);
    const IntegrationMethod method = MethodOfChoice(state.Choice);

    DivisorCheck check;
    RequireModelDivisors(state, check);
    if (check.ok()) RequireFiniteCoefficients(state, check);
    if (!check.ok()) {
        Refuse(talk, RefusalText(check.failed()));
        return 0;
    }
    // No time to integrate over would fill the table with a hundred single steps: refused. An
    // infinite or undefined one is the plan's to refuse.
    const float IntTime = state.integration.IntTime;
    if (std::isfinite(IntTime) && IntTime <= 0) {
        const std::string format(LoadString(str::IntTimeNotPositive));
        Refuse(talk, FormatC(format.c_str(), double(IntTime)));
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
        figures->prepare(state, plan);
        outcome = IntegrateRowsObserved(state, method, plan, table, &talk, *figures);
    } else {
        outcome = IntegrateRows(state, method, plan, table, &talk);
    }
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
    state.table = table;
    talk.tell(LoadString(str::Information), LoadString(str::Integrated));
    return 1;
}

}  // namespace keldan
