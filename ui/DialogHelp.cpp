#include "commands/HelpTopics.h"
#include "ui/DialogButtons.h"
#include "ui/HelpViewer.h"

namespace keldan::ui {

// A dialog's Help button opens the dialog's own topic beside it; the dialog stays open.
void OpenDialogHelp(QWidget* dialog, int dialogId) {
    ShowHelpTopic(dialog, HelpTopicOfDialog(dialogId));
}

}  // namespace keldan::ui
