/*
 * Lets the person edit the live configuration; pending defaults go in first because SetupDialog
 * copies its switches and list positions from the configuration when it is constructed.
 */
#include "commands/SetupCommand.h"

#include "commands/SetupDialog.h"

namespace keldan {

std::int16_t RunSetupCommand(LoopConfig& config, std::int16_t& setupDefaultsPending,
                             Conversation& talk) {
    ApplySetupDefaultsIfPending(config, setupDefaultsPending);
    SetupDialog dialog(config);
    if (!talk.setup(dialog)) return 0;
    dialog.accept();
    return 1;
}

}  // namespace keldan
