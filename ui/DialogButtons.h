#pragma once

#include <Qt>
#include "resources/Ids.h"

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace keldan::ui {

// The three buttons every dialog of the program has, with their pictures and ids (1, 2, 998)
// and object names "ok", "cancel", "help".
QPushButton* MakeOkButton(QWidget* parent);
QPushButton* MakeCancelButton(QWidget* parent);
QPushButton* MakeHelpButton(QWidget* parent);

// OK, Cancel and Help of dialog `dialogId` along `orientation`, wired to the dialog: OK is the
// default button, so Enter is OK wherever the focus is; Escape is Cancel (the dialog's own
// rule); Help, and F1 wherever the focus is, opens the dialog's help topic and leaves the dialog
// open. A dialog that must
// copy its controls back on OK connects its own slot to the "ok" button's clicked() instead of
// `acceptOnOk`.
QBoxLayout* MakeDialogButtons(QDialog* dialog, DialogId dialogId, Qt::Orientation orientation,
                              bool acceptOnOk = true);

// The help topic of a dialog, opened beside it.
void OpenDialogHelp(QWidget* dialog, DialogId dialogId);

}  // namespace keldan::ui
