#pragma once

#include <string>
#include <vector>

#include "core/DriveState.h"
#include "core/IntegrationRun.h"

namespace keldan {

// What a run was made with: everything the person can change between two runs.
struct RunSettings {
    DriveParams params;
    RealismOptions realism;
    LoopConfig config;
    RegulatorSettings regs;
    PositionDesign design;
    IntegrationSettings integration;
    IntegrationMethod method = IntegrationMethod::Trapezoid;
};

RunSettings SettingsOfRun(const DriveState& state, IntegrationMethod method);

// Each value that differs from `before` to `after`, as "Jn 0.0461 → 0.1", by the names a study
// file gives them, in the order of the dialogs.
std::vector<std::string> ChangesBetween(const RunSettings& before, const RunSettings& after);

}  // namespace keldan
