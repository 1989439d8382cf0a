#include "commands/SetupCommand.h"

#include "commands/SetupDialog.h"

namespace keldan {

std::int16_t RunSetupCommand(DriveState& state, Conversation& talk) {
    ApplySetupDefaultsIfPending(state);
    SetupDialog dialog(state.config);
    if (!talk.setup(dialog)) return 0;
    dialog.accept();
    return 1;
}

}  // namespace keldan
