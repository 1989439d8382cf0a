#include "ui/QtConversation.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/DialogButtons.h"
#include "ui/DialogStyle.h"
#include "ui/Dialogs.h"
#include "ui/MessageText.h"
#include "ui/ProgressDialog.h"
#include "ui/SetupDialogWidget.h"

namespace keldan::ui {
namespace {

// The answers' ids as message boxes of the program number them.
constexpr int kYesId = 6;
constexpr int kNoId = 7;

QPushButton* answerButton(QMessageBox& box, const QString& text, QMessageBox::ButtonRole role,
                          const char* name, int id) {
    QPushButton* b = box.addButton(text, role);
    b->setObjectName(name);
    SetControlId(b, id);
    return b;
}

void showMessage(QWidget* owner, QMessageBox::Icon icon, std::string_view caption,
                 std::string_view text) {
    QMessageBox box(icon, MessageText(caption), MessageText(text), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    ApplyDialogFace(&box);
    QPushButton* ok = answerButton(box, "OK", QMessageBox::AcceptRole, "ok", kOkId);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

}  // namespace

// A long calculation's progress, shown from its first report until the calculation ends: the
// conversation closes it at the next message or dialog, when Cancel stops the run, or when the
// command is over (endProgress).
struct QtConversation::Progress {
    explicit Progress(QWidget* owner) : dialog(owner) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
    }
    ProgressDialog dialog;
};

QtConversation::QtConversation(QWidget* owner) : owner_(owner) {}

QtConversation::~QtConversation() {
    endProgress();
}

void QtConversation::endProgress() {
    delete progress_;
    progress_ = nullptr;
}

bool QtConversation::ask(std::string_view caption, std::string_view text) {
    endProgress();
    QMessageBox box(QMessageBox::Question, MessageText(caption), MessageText(text),
                    QMessageBox::NoButton, owner_);
    box.setTextFormat(Qt::PlainText);
    ApplyDialogFace(&box);
    QPushButton* yes = answerButton(box, QCoreApplication::translate("QtConversation", "Да"),
                                    QMessageBox::YesRole, "yes", kYesId);
    QPushButton* no = answerButton(box, QCoreApplication::translate("QtConversation", "Нет"),
                                   QMessageBox::NoRole, "no", kNoId);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void QtConversation::tell(std::string_view caption, std::string_view text) {
    endProgress();
    showMessage(owner_, QMessageBox::Information, caption, text);
}

void QtConversation::warn(std::string_view caption, std::string_view text) {
    endProgress();
    showMessage(owner_, QMessageBox::Warning, caption, text);
}

bool QtConversation::fill(Form& form) {
    endProgress();
    return RunFormDialog(owner_, form,
                         [](QWidget* over, std::string_view caption, std::string_view text) {
                             showMessage(over, QMessageBox::Warning, caption, text);
                         });
}

bool QtConversation::setup(SetupDialog& dialog) {
    endProgress();
    return RunSetupDialog(owner_, dialog);
}

bool QtConversation::progress(double fraction) {
    if (progress_ == nullptr) progress_ = new Progress(owner_);
    progress_->dialog.setFraction(fraction);
    // The run goes on in this thread: let the window repaint and Cancel or Escape be pressed.
    QCoreApplication::processEvents();
    if (progress_->dialog.cancelled()) {
        endProgress();
        return false;
    }
    return true;
}

}  // namespace keldan::ui
