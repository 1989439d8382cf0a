#include "commands/HelpTopics.h"
#include "ui/DialogButtons.h"
#include "ui/HelpViewer.h"

namespace keldan::ui {

void OpenDialogHelp(QWidget* dialog, int dialogId) {
    ShowHelpTopic(dialog, HelpTopicOfDialog(dialogId));
}

}  // namespace keldan::ui
