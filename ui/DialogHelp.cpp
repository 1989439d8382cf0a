/*
 * Opens a dialog's help by first turning its id into a topic.
 */
#include "commands/HelpTopics.h"
#include "ui/DialogButtons.h"
#include "ui/HelpViewer.h"

namespace keldan::ui {

void OpenDialogHelp(QWidget* dialog, DialogId dialogId) {
    ShowHelpTopic(dialog, HelpTopicOfDialog(dialogId));
}

}  // namespace keldan::ui
