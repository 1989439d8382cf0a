#pragma once

#include "model/DriveState.h"

namespace keldan {

// The configuration a run of the program offers first: current loop with PI current and PI
// speed regulators tuned to the symmetric optimum, external torque on, rigid load, no position
// loop and no limiting. The setup command applies it once, on its first use, whether that
// dialog is then confirmed or cancelled; PosRegKind is not touched.
void ApplySetupDefaultsIfPending(DriveState& state);

}  // namespace keldan
