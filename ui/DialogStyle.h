#pragma once

#include <QIcon>

class QDialog;
class QFrame;
class QWidget;

namespace keldan::ui {

// The ids the program's dialogs give their three buttons; widgets carry their id in the
// "controlId" property, so tests and scripts find a control by the number the program knows.
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;
inline constexpr int kHelpId = 998;
inline constexpr char kControlIdProperty[] = "controlId";

void SetControlId(QWidget* widget, int id);
int ControlId(const QWidget* widget);  // 0 when it has none

// The gray dialog face: a light gray background, white edit fields, and disabled fields that
// stay readable (dark gray on gray) because several dialogs show reference values in them.
void ApplyDialogFace(QWidget* dialog);

// The pictures of the three buttons, drawn here: a green check, a red cross, a blue question mark.
QIcon OkPicture();
QIcon CancelPicture();
QIcon HelpPicture();

// A sunken frame around a group of controls, and the etched rules between areas.
QFrame* MakeGroupFrame(QWidget* parent);
QFrame* MakeHorizontalRule(QWidget* parent);
QFrame* MakeVerticalRule(QWidget* parent);

}  // namespace keldan::ui
