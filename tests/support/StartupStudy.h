#pragma once

#include <gtest/gtest.h>

#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "support/ScriptedConversation.h"

namespace keldan::testing {

// The start-up study as it stands after F3, F4 and F6 with every dialog as it opens: the
// start-up data and configuration, tuned (Yes to the tuning's question).
inline DriveState TunedStartupStudy() {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    ScriptedConversation talk;
    talk.yes();
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    return s;
}

}  // namespace keldan::testing
