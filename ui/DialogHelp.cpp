#include "ui/DialogButtons.h"

namespace keldan::ui {

// The help viewer joins the program with the main window; until then a dialog's Help button
// leaves the dialog as it is.
void OpenDialogHelp(QWidget* /*dialog*/, int /*dialogId*/) {}

}  // namespace keldan::ui
