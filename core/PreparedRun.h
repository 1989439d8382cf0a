#pragma once

#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"
#include "core/RunProgress.h"
#include "core/TransientFigures.h"

namespace keldan {

// A run made ready to integrate: the drive as it reads it, its model and its plan, and where its
// rows, figures and outcome go. The integration command makes one and integrates it at once; a
// sweep makes two points' runs ready and integrates them together.
struct PreparedRun {
    DriveState state{};  // the drive as the run reads it, the earlier rows in its table
    DriveModel model{};  // InitModel's for `state`
    IntegrationMethod method = IntegrationMethod::Trapezoid;
    StepPlan plan{};
    ResultTable table{};  // the rows, from a copy of the earlier ones, once integrated
    RunOutcome outcome{};
    TransientRecorder* figures = nullptr;  // prepared for this run, or none
    RunProgress* progress = nullptr;
};

// Integrates the run into its table and outcome.
void IntegratePrepared(PreparedRun& run);

// Integrates both runs, stepped together when they have one shape, scheme and controller and
// are both watched or both not: each run's rows, figures and outcome are bit for bit what it
// gives alone, in about the time of the longer one rather than of both.
void IntegratePreparedPair(PreparedRun& a, PreparedRun& b);

}  // namespace keldan
