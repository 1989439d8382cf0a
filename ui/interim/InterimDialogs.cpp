// Plain dialogs used only while the program's own dialog look has not landed: message boxes, a
// form in a grid, the setup controls, a progress box, the results list and the about box.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "commands/SetupDialog.h"
#include "ui/Dialogs.h"
#include "ui/QtConversation.h"

namespace keldan::ui {
namespace {

// The view's length goes along with its pointer because a string_view need not end in a zero byte.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The dialog owns the box and deletes it. Ok and Cancel end the dialog's exec() with Accepted or
// Rejected, which is what the callers below test.
QDialogButtonBox* OkCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

}  // namespace

// Edits stay in the widgets until Ok; on Cancel the function returns false and `form` is
// unchanged. Texts are copied back as typed, so checking them is left to the caller.
bool RunFormDialog(QWidget* owner, Form& form) {
    QDialog d(owner);
    d.setWindowTitle(Q(form.caption));
    auto* box = new QVBoxLayout(&d);
    for (const auto& s : form.statics) box->addWidget(new QLabel(Q(s), &d));
    auto* grid = new QFormLayout;
    // Holds one edit per field in the order of form.fields, disabled ones included, so index i
    // leads back to the same field after Ok.
    std::vector<QLineEdit*> edits;
    for (auto& f : form.fields) {
        auto* e = new QLineEdit(Q(f.text), &d);
        e->setEnabled(f.enabled);
        e->setObjectName(QString::number(f.id));
        grid->addRow(Q(f.label + " " + f.unit), e);
        edits.push_back(e);
    }
    box->addLayout(grid);
    // Stays null when the form has no choice; the copy back tests it before touching form.choice.
    QRadioButton* second = nullptr;
    if (form.choice) {
        auto* g = new QGroupBox(Q(form.choice->heading), &d);
        auto* gl = new QVBoxLayout(g);
        auto* first = new QRadioButton(Q(form.choice->first), g);
        second = new QRadioButton(Q(form.choice->second), g);
        (form.choice->selected == 1 ? second : first)->setChecked(true);
        gl->addWidget(first);
        gl->addWidget(second);
        box->addWidget(g);
    }
    box->addWidget(OkCancel(&d));
    if (d.exec() != QDialog::Accepted) return false;
    for (size_t i = 0; i < edits.size(); ++i) form.fields[i].text = edits[i]->text().toStdString();
    if (second) form.choice->selected = second->isChecked() ? 1 : 0;
    return true;
}

// Adds one item per table row in table order, so the list's current row is also the table row
// handed to markRow.
void OpenResultsTable(QWidget* owner, const DriveState& state, int var,
                      const std::function<void(int row)>& markRow) {
    QDialog d(owner);
    d.setWindowTitle(Q(ResultVar(var).fullName));
    auto* box = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    const int col = ResultVarColumn(var);
    for (const ResultRow& r : state.table) {
        char line[64];
        // Fixed widths line the columns up: t = 0.5 takes 12 characters as 0.5000 with six leading
        // spaces. A longer text would be cut to the buffer.
        std::snprintf(line, sizeof line, "%12.4f    %10.7f", double(r.t), double(r.column(col)));
        list->addItem(QString::fromLatin1(line));
    }
    box->addWidget(list);
    box->addWidget(OkCancel(&d));
    // While exec() runs, the selection is reported five times a second, changed or not, with -1
    // for no selection. The timer is local, so the calls stop on return and the last mark stands,
    // whichever button was pressed.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { markRow(list->selectedItems().isEmpty() ? -1 : list->currentRow()); });
    timer.start(200);
    d.exec();
}

void ShowAboutBox(QWidget* owner) {
    QMessageBox::about(owner, QString(), QStringLiteral("Версия 2.05"));
}

// Defined ahead of the destructor because delete needs the complete type to destroy the dialog
// inside.
struct QtConversation::Progress {
    QProgressDialog dialog;
};

QtConversation::QtConversation(QWidget* owner) : owner_(owner) {}
// Covers a run that stopped reporting before its end; progress() nulls the pointer after its own
// delete, so nothing is deleted twice.
QtConversation::~QtConversation() {
    delete progress_;
}

// Any answer but Yes, including closing the box, counts as no.
bool QtConversation::ask(std::string_view caption, std::string_view text) {
    return QMessageBox::question(owner_, Q(caption), Q(text)) == QMessageBox::Yes;
}
void QtConversation::tell(std::string_view caption, std::string_view text) {
    QMessageBox::information(owner_, Q(caption), Q(text));
}
void QtConversation::warn(std::string_view caption, std::string_view text) {
    QMessageBox::warning(owner_, Q(caption), Q(text));
}
bool QtConversation::fill(Form& form) {
    return RunFormDialog(owner_, form);
}

// `dialog` holds the state and the widgets only mirror it. Each choice reaches it at once, not on
// Ok, so the return value just tells how the box was closed.
bool QtConversation::setup(SetupDialog& dialog) {
    QDialog d(owner_);
    auto* box = new QVBoxLayout(&d);
    // The order must follow SetupPair, since the index is cast to it for both reading and writing.
    const char* names[kSetupPairCount] = {"PosLoop",     "CurLoop",  "ExtTorque",
                                          "ElasticLoad", "CurLimit", "SpeedLimit"};
    QCheckBox* checks[kSetupPairCount];
    for (int i = 0; i < kSetupPairCount; ++i) {
        checks[i] = new QCheckBox(names[i], &d);
        box->addWidget(checks[i]);
        // Captures i by value, as the loop variable is gone when the signal comes. Effects on the
        // other controls appear with the next timer tick, which calls show().
        QObject::connect(checks[i], &QCheckBox::toggled,
                         [&dialog, i](bool on) { dialog.check(SetupPair(i), on); });
    }
    auto* cur = new QComboBox(&d);
    auto* speed = new QComboBox(&d);
    auto* tune = new QComboBox(&d);
    for (auto* c : {cur, speed, tune}) box->addWidget(c);
    auto show = [&] {
        for (int i = 0; i < kSetupPairCount; ++i) {
            // Without the blocker, setChecked would emit toggled and feed the refresh back into
            // dialog.check().
            QSignalBlocker b(checks[i]);
            checks[i]->setChecked(dialog.isOn(SetupPair(i)));
            checks[i]->setEnabled(dialog.isEnabled(SetupPair(i)));
        }
        // Refills the list on every refresh, so it follows what `dialog` offers now; the index is
        // set last because clear() drops it.
        auto fill = [](QComboBox* c, const std::vector<std::string_view>& items, int at) {
            QSignalBlocker b(c);
            c->clear();
            for (auto s : items) c->addItem(Q(s));
            c->setCurrentIndex(at);
        };
        fill(cur, dialog.currentRegulators(), dialog.currentRegulatorIndex());
        fill(speed, dialog.speedRegulators(), dialog.speedRegulatorIndex());
        fill(tune, dialog.tuningCriteria(), dialog.tuningIndex());
    };
    // `activated` comes from the user's choice, not from setCurrentIndex, so show() cannot trigger
    // this handler again.
    QObject::connect(cur, &QComboBox::activated, [&](int i) {
        dialog.selectCurrentRegulator(i);
        show();
    });
    QObject::connect(speed, &QComboBox::activated, [&](int i) {
        dialog.selectSpeedRegulator(i);
        show();
    });
    QObject::connect(tune, &QComboBox::activated, [&](int i) { dialog.selectTuning(i); });
    // Fills the controls before the box opens; otherwise they would stay empty until the first
    // tick.
    show();
    box->addWidget(OkCancel(&d));
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        dialog.tick();
        show();
    });
    timer.start(SetupDialog::kTimerMs);
    return d.exec() == QDialog::Accepted;
}

// Creates the box on the first call, keeps it between calls and deletes it at 1.0 or on cancel, so
// a later run starts with a new one. Returns false once the user has cancelled.
bool QtConversation::progress(double fraction) {
    if (!progress_) {
        progress_ = new Progress;
        progress_->dialog.setRange(0, 1000);
        progress_->dialog.setWindowModality(Qt::ApplicationModal);
    }
    // A fraction of 0.25 becomes 250 of 1000. For a modal box setValue also processes events,
    // which lets a click on Cancel arrive while the caller is busy.
    progress_->dialog.setValue(static_cast<int>(fraction * 1000));
    // Must be read before the box is deleted below.
    const bool go = !progress_->dialog.wasCanceled();
    if (fraction >= 1.0 || !go) {
        delete progress_;
        progress_ = nullptr;
    }
    return go;
}

}  // namespace keldan::ui
