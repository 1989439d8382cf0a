// Compiled only while commands/HelpTopics.cpp is absent: every command and dialog is its own
// topic, the rest fall to the menu's.
#include "commands/HelpTopics.h"

namespace keldan {

int HelpTopicOfDialog(int dialogId) {
    return dialogId;
}

int HelpTopicOfCommand(int commandId) {
    return commandId >= 1001 && commandId <= 1038 ? commandId : kHelpTopicMenu;
}

}  // namespace keldan
