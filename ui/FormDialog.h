#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "commands/Form.h"
#include "resources/Ids.h"

class QFrame;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

namespace keldan::ui {

// Any Form as a dialog of the program: static texts on top, the number fields in aligned
// columns of label, field and unit, each radio pair in a frame under its heading, a read-only list
// of sentences, and OK, Cancel and Help. OK copies what the person left in the fields (and the
// radio choice) back into the Form; Cancel leaves the Form as it was. An OK with a field whose
// text is not one number shows the warning over the dialog instead, selects that field and
// keeps the dialog open with nothing copied back.
class FormDialog : public QDialog {
  public:
    // Shows a warning over `over` and returns when the person has closed it: the conversation's
    // own message box, so the refusal looks like the program's other warnings. Without one
    // (a dialog only looked at) a refused field is selected without a word.
    using Warning =
        std::function<void(QWidget* over, std::string_view caption, std::string_view text)>;

    FormDialog(QWidget* owner, Form& form, Warning warn = {});

    QLineEdit* fieldEdit(keldan::ControlId fieldId) const;  // null when the form has no such field
    QRadioButton* radio(int which) const;  // 0 first, 1 second; null without a choice
    // The same of the further radio pairs, by their order in the form.
    QRadioButton* moreRadio(size_t pair, int which) const;
    QListWidget* lines() const { return lines_; }

  private:
    QFrame* makeFields();
    void addChoice(QVBoxLayout* content, const FormChoice& c, QRadioButton* (&radios)[2]);
    QListWidget* makeLines();
    void takeAnswers(Form& answered) const;
    void acceptIfEveryFieldIsANumber();

    Form& form_;
    Warning warn_;
    std::vector<QLineEdit*> edits_;  // in the order of form_.fields
    QRadioButton* radios_[2] = {nullptr, nullptr};
    std::vector<std::array<QRadioButton*, 2>> moreRadios_;  // in the order of form_.moreChoices
    QListWidget* lines_ = nullptr;
};

// How many fields stand side by side in each row of a dialog; the fields fill the rows in
// their order, which is also the order of the Tab key.
std::vector<int> FieldRows(int dialogId, int fieldCount);

}  // namespace keldan::ui
