/*
 * Fills the drive's loop configuration with its starting values once: the pending flag guards the
 * writes and its clearing makes later calls do nothing.
 */
#include "model/SetupDialog.h"

namespace keldan {

void ApplySetupDefaultsIfPending(DriveState& state) {
    if (state.SetupDefaultsPending == 0) return;
    LoopConfig& c = state.config;
    c.PosLoopOn = 0;
    c.CurLoopOn = 1;
    c.ExtTorqueOn = 1;
    c.ElasticLoadOn = 0;
    c.CurRegKind = kPI;
    c.SpeedRegKind = kPI;
    c.SpeedTuneKind = 1;
    c.CurLimitOn = 0;
    c.SpeedLimitOn = 0;
    state.SetupDefaultsPending = 0;
}

}  // namespace keldan
