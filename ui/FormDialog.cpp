#include "ui/FormDialog.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <optional>
#include <utility>

#include "commands/AdjustDialog.h"
#include "commands/CurrentValuesDialog.h"
#include "commands/FormCheck.h"
#include "commands/ParamsDialog.h"
#include "resources/StringTable.h"
#include "ui/DialogButtons.h"
#include "ui/DialogStyle.h"
#include "ui/Dialogs.h"

namespace keldan::ui {
namespace {

// A field holds a "%7.7f" text of a value up to ten integer digits without scrolling.
constexpr char kWidestUsualText[] = "-0000000000.0000000";

QString qt(const std::string& s) {
    return QString::fromStdString(s);
}

// A text of the dialog's content (caption, label, unit, radio button) in the window's language.
QString shown(const std::string& s) {
    return QString::fromUtf8(Translated(std::string_view(s)));
}

QLineEdit* numberEdit(QWidget* parent, const FormField& f) {
    auto* edit = new QLineEdit(qt(f.text), parent);
    edit->setObjectName(QString("field%1").arg(f.id.value));
    SetControlId(edit, f.id.value);
    edit->setEnabled(f.enabled);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics fm(edit->font());
    edit->setMinimumWidth(fm.horizontalAdvance(kWidestUsualText) + 2 * fm.averageCharWidth());
    return edit;
}

// The parameters dialog keeps its buttons in a column at the right, as its table is wide.
bool buttonsAtRight(DialogId dialogId) {
    return dialogId == kParamsDialog;
}

}  // namespace

std::vector<int> FieldRows(DialogId dialogId, int fieldCount) {
    std::vector<int> rows;
    if (dialogId == kParamsDialog || dialogId == kAdjustDialog) {
        for (int left = fieldCount; left > 0; left -= 2) rows.push_back(left >= 2 ? 2 : 1);
    } else if (dialogId == kCurrentValuesDialog && fieldCount == 10) {
        rows = {3, 3, 2, 2};
    } else {
        rows.assign(fieldCount, 1);
    }
    return rows;
}

FormDialog::FormDialog(QWidget* owner, Form& form, Warning warn)
    : QDialog(owner), form_(form), warn_(std::move(warn)) {
    setObjectName(QString("dialog%1").arg(form.id.value));
    SetControlId(this, form.id.value);
    setWindowTitle(shown(form.caption));
    ApplyDialogFace(this);

    auto* content = new QVBoxLayout;
    content->setSpacing(10);
    for (const std::string& text : form.statics) {
        auto* label = new QLabel(shown(text), this);
        label->setWordWrap(true);
        label->setMinimumWidth(360);
        content->addWidget(label);
    }
    if (!form.fields.empty()) content->addWidget(makeFields());
    if (form.choice) addChoice(content, *form.choice, radios_);
    for (const FormChoice& c : form.moreChoices) {
        QRadioButton* pair[2] = {nullptr, nullptr};
        addChoice(content, c, pair);
        moreRadios_.push_back({pair[0], pair[1]});
    }
    if (!form.lines.empty()) content->addWidget(makeLines());

    const bool atRight = buttonsAtRight(form.id);
    auto* outer = new QBoxLayout(atRight ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addLayout(content);
    outer->addWidget(atRight ? MakeVerticalRule(this) : MakeHorizontalRule(this));
    outer->addLayout(
        MakeDialogButtons(this, form.id, atRight ? Qt::Vertical : Qt::Horizontal, false));
    setLayout(outer);
    connect(findChild<QPushButton*>("ok"), &QPushButton::clicked, this,
            &FormDialog::acceptIfEveryFieldIsANumber);

    // The first field the person may edit takes the focus with its text selected, so typing
    // replaces the value.
    for (QLineEdit* e : edits_) {
        if (!e->isEnabled()) continue;
        e->setFocus();
        e->selectAll();
        break;
    }
}

// The fields in a frame, row by row; each field is label, edit and unit in columns of their own,
// so the edits of one column group line up.
QFrame* FormDialog::makeFields() {
    QFrame* frame = MakeGroupFrame(this);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->setContentsMargins(12, 12, 12, 12);
    const std::vector<int> rows = FieldRows(form_.id, int(form_.fields.size()));
    const int groups = *std::max_element(rows.begin(), rows.end());
    // Short "X =" labels stand against their fields; long ones read from the left edge.
    const Qt::Alignment labelSide = groups > 1 ? Qt::AlignRight : Qt::AlignLeft;
    size_t next = 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int k = 0; k < rows[r] && next < form_.fields.size(); ++k, ++next) {
            const FormField& f = form_.fields[next];
            const int column = k * 4;
            auto* label = new QLabel(shown(f.label), frame);
            label->setAlignment(labelSide | Qt::AlignVCenter);
            QLineEdit* edit = numberEdit(frame, f);
            label->setBuddy(edit);
            edits_.push_back(edit);
            grid->addWidget(label, r, column);
            grid->addWidget(edit, r, column + 1);
            if (!f.unit.empty()) grid->addWidget(new QLabel(shown(f.unit), frame), r, column + 2);
        }
    }
    // A gap between the column groups, so a unit is not read as the next field's label.
    for (int g = 0; g + 1 < groups; ++g) grid->setColumnMinimumWidth(g * 4 + 3, 24);
    return frame;
}

// The radio pair in a frame under its heading.
void FormDialog::addChoice(QVBoxLayout* content, const FormChoice& c, QRadioButton* (&radios)[2]) {
    content->addWidget(new QLabel(shown(c.heading), this));
    QFrame* frame = MakeGroupFrame(this);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(12, 8, 12, 8);
    const keldan::ControlId ids[2] = {c.firstId, c.secondId};
    const std::string* texts[2] = {&c.first, &c.second};
    for (int i = 0; i < 2; ++i) {
        radios[i] = new QRadioButton(shown(*texts[i]), frame);
        radios[i]->setObjectName(QString("radio%1").arg(ids[i].value));
        SetControlId(radios[i], ids[i].value);
        box->addWidget(radios[i]);
    }
    radios[c.selected == 1 ? 1 : 0]->setChecked(true);
    content->addWidget(frame);
}

// A list to read, not to work: every line shown whole, without scroll bars.
QListWidget* FormDialog::makeLines() {
    lines_ = new QListWidget(this);
    lines_->setObjectName("lines");
    for (const std::string& line : form_.lines) lines_->addItem(qt(line));
    lines_->setEnabled(false);
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics fm(lines_->font());
    int widest = 0;
    for (int i = 0; i < lines_->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(lines_->item(i)->text()));
    const int frameWidth = lines_->frameWidth();
    lines_->setFixedHeight(lines_->sizeHintForRow(0) * lines_->count() + 2 * frameWidth + 4);
    lines_->setMinimumWidth(widest + 2 * frameWidth + 16);
    return lines_;
}

QLineEdit* FormDialog::fieldEdit(keldan::ControlId fieldId) const {
    for (size_t i = 0; i < edits_.size(); ++i)
        if (form_.fields[i].id == fieldId) return edits_[i];
    return nullptr;
}

QRadioButton* FormDialog::radio(int which) const {
    return which == 0 || which == 1 ? radios_[which] : nullptr;
}

QRadioButton* FormDialog::moreRadio(size_t pair, int which) const {
    if (pair >= moreRadios_.size() || (which != 0 && which != 1)) return nullptr;
    return moreRadios_[pair][size_t(which)];
}

void FormDialog::takeAnswers(Form& answered) const {
    for (size_t i = 0; i < edits_.size(); ++i)
        answered.fields[i].text = edits_[i]->text().toStdString();
    if (answered.choice && radios_[1]) answered.choice->selected = radios_[1]->isChecked() ? 1 : 0;
    for (size_t i = 0; i < moreRadios_.size() && i < answered.moreChoices.size(); ++i)
        answered.moreChoices[i].selected = moreRadios_[i][1]->isChecked() ? 1 : 0;
}

void FormDialog::acceptIfEveryFieldIsANumber() {
    Form answered = form_;
    takeAnswers(answered);
    const std::optional<RefusedField> refused = FirstRefusedField(form_, answered);
    if (!refused) {
        form_ = std::move(answered);
        accept();
        return;
    }
    if (warn_) warn_(this, LoadString(str::Attention), refused->message);
    // The field to mend, its text selected so that typing replaces it.
    if (QLineEdit* edit = fieldEdit(refused->fieldId)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

bool RunFormDialog(QWidget* owner, Form& form, const FormDialog::Warning& warn) {
    FormDialog dialog(owner, form, warn);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace keldan::ui
