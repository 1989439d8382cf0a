#pragma once

#include <QDialog>
#include <vector>

#include "commands/Form.h"

class QFrame;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

namespace keldan::ui {

// Any Form as a dialog of the program: static texts on top, the number fields in aligned
// columns of label, field and unit, a radio pair in a frame under its heading, a read-only list
// of sentences, and OK, Cancel and Help. OK copies what the person left in the fields (and the
// radio choice) back into the Form; Cancel leaves the Form as it was.
class FormDialog : public QDialog {
  public:
    FormDialog(QWidget* owner, Form& form);

    QLineEdit* fieldEdit(int fieldId) const;  // null when the form has no such field
    QRadioButton* radio(int which) const;     // 0 first, 1 second; null without a choice
    QListWidget* lines() const { return lines_; }

  private:
    QFrame* makeFields();
    void addChoice(QVBoxLayout* content);
    QListWidget* makeLines();
    void takeAnswers();

    Form& form_;
    std::vector<QLineEdit*> edits_;  // in the order of form_.fields
    QRadioButton* radios_[2] = {nullptr, nullptr};
    QListWidget* lines_ = nullptr;
};

// How many fields stand side by side in each row of a dialog; the fields fill the rows in
// their order, which is also the order of the Tab key.
std::vector<int> FieldRows(int dialogId, int fieldCount);

}  // namespace keldan::ui
