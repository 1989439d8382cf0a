/*
 * Builds the OK, Cancel and Help buttons and joins them in a row or column wired to a dialog. One
 * helper gives each button its picture, text, object name and control id and switches off
 * auto-default; OK alone is then made the default. The clicks lead to accept, reject or the help
 * topic, and F1 goes through the Help button.
 */
#include "ui/DialogButtons.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QShortcut>

#include "ui/DialogStyle.h"

namespace keldan::ui {
namespace {

constexpr int kPictureSide = 22;

QPushButton* pictureButton(QWidget* parent, const QIcon& picture, const QString& text, int id,
                           const char* name) {
    auto* b = new QPushButton(picture, text, parent);
    b->setIconSize(QSize(kPictureSide, kPictureSide));
    b->setObjectName(name);
    SetControlId(b, id);
    // Only OK answers Enter; the others are pressed by a click or Space.
    b->setAutoDefault(false);
    b->setMinimumSize(96, 34);
    return b;
}

}  // namespace

QPushButton* MakeOkButton(QWidget* parent) {
    QPushButton* b = pictureButton(parent, OkPicture(), "OK", kOkId, "ok");
    b->setDefault(true);
    return b;
}

QPushButton* MakeCancelButton(QWidget* parent) {
    return pictureButton(parent, CancelPicture(),
                         QCoreApplication::translate("DialogButtons", "Отмена"), kCancelId,
                         "cancel");
}

QPushButton* MakeHelpButton(QWidget* parent) {
    return pictureButton(parent, HelpPicture(),
                         QCoreApplication::translate("DialogButtons", "Справка"), kHelpId, "help");
}

// The buttons are children of the dialog at once, but the returned layout has no parent: the
// caller must add it to the dialog's layout, which then owns it.
QBoxLayout* MakeDialogButtons(QDialog* dialog, DialogId dialogId, Qt::Orientation orientation,
                              bool acceptOnOk) {
    auto* box = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                             : QBoxLayout::TopToBottom);
    QPushButton* ok = MakeOkButton(dialog);
    QPushButton* cancel = MakeCancelButton(dialog);
    QPushButton* help = MakeHelpButton(dialog);
    // With acceptOnOk false a click on OK does nothing until the caller connects its own slot, as
    // FormDialog does after finding the button by its name.
    if (acceptOnOk) QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog, dialogId] { OpenDialogHelp(dialog, dialogId); });
    // F1 anywhere in the dialog is its Help button, as it is over a menu item.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, help, &QPushButton::click);
    // Equal stretches at both ends keep the three buttons together in the middle.
    box->addStretch();
    box->addWidget(ok);
    box->addWidget(cancel);
    box->addWidget(help);
    box->addStretch();
    return box;
}

}  // namespace keldan::ui
