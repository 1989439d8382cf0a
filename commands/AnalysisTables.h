#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/DriveState.h"
#include "core/FrequencyResponse.h"
#include "core/TransientFigures.h"

namespace keldan {

// The analysis dialogs' contents, as texts: each row a figure, its value and what the tuning's
// criterion promised for it ("—" where it promised nothing).
struct AnalysisRow {
    std::string name;
    std::string value;
    std::string promised;
};

struct AnalysisTable {
    std::string caption;
    std::vector<std::string> notes;  // lines above the rows: what is shown, which criterion
    std::vector<AnalysisRow> rows;
};

// What a run's figures are read against: the loop of the governed variable and its design, as
// the tuning stood when the run was made (a later tuning does not change what that run promised).
struct RunAnalysis {
    TransientFigures figures;
    Loop loop = Loop::Speed;
    LoopDesign design;
    // The tuned loops whose closed loop has a pole in the right half-plane, with its real part.
    struct UnstableLoop {
        Loop loop;
        double rightmostPole;
    };
    std::vector<UnstableLoop> unstable;
};
RunAnalysis AnalysisOfRun(const DriveState& state, const TransientFigures& figures);

// The textbook overshoot of a criterion on the plant it assumes, %, NaN when it names none.
double PromisedOvershootPct(const LoopDesign& design);
// The textbook phase margin, degrees, NaN when the criterion names none.
double PromisedPhaseMarginDeg(const LoopDesign& design);
// The step response a criterion promises for its loop on the plant it assumes, with the figures
// a run gets by the same definitions: the modular optimum's closed loop 1/(2T²p² + 2Tp + 1), the
// symmetric optimum's (4Tp + 1)/(8T³p³ + 8T²p² + 4Tp + 1), T being the small time constant
// that the designed crossover 1/(2T) stands for. All NaN where the criterion names no such loop
// or the design no crossover.
StepFigures PromisedStep(const LoopDesign& design);

AnalysisTable TransientFiguresTable(const RunAnalysis& run);

// One loop's frequency figures beside its design. A loop without a linear model gets its note
// and no rows. Under a digital controller (the response's sampled margins) the same figures of
// the sampled loop follow, with a note on the controller.
AnalysisTable LoopFiguresTable(const LoopResponse& response);

// A figure's name with its unit as the tables above show it, by its column in the batch
// runner's CSV ("overshootPct", "speed.phaseMarginDeg": the loop's figure then names its loop);
// a regulator setting by its symbol and unit. Empty for a column that is none of these.
std::string FigureTitle(std::string_view column, GovernedVariable variable);

// Why a relay current loop has no frequency response.
const char* NoLinearModelNote();

// The designed crossover's name for a loop: 1/(2·Ty), Wcs, Wcp.
const char* DesignedCrossoverName(Loop loop);

}  // namespace keldan
