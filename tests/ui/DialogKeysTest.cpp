// Enter is OK and Escape is Cancel in every dialog, wherever the focus stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include "commands/AdjustDialog.h"
#include "commands/IntegrationDialog.h"
#include "commands/SetupCommand.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "ui/Dialogs.h"
#include "ui/ModalDialogs.h"
#include "ui/QtConversation.h"
#include "ui/ResultsTableDialog.h"
#include "ui/SetupDialogWidget.h"

namespace keldan::ui {
namespace {

// One key press and its expected outcome. The name becomes the test's suffix, so it must be unique
// and hold no spaces or punctuation.
struct KeyCase {
    const char* name;
    Qt::Key key;
    // Opens the dialog and says whether it was accepted; `focus` picks the widget the key goes to.
    std::function<bool(DriveState&, QtConversation&)> open;
    // Runs inside the open dialog and may also prepare it, as TableList does by selecting a row.
    std::function<QWidget*(QWidget*)> focus;
    bool accepted;
};

// Takes the widget the dialog itself put the focus on, or the dialog when nothing has it.
QWidget* Focused(QWidget* d) {
    QWidget* f = QApplication::focusWidget();
    return f ? f : d;
}

QWidget* TuningList(QWidget* d) {
    return d->findChild<QComboBox*>("list1011");
}

// Rows count from zero, so item(3) is the fourth row and the list needs at least four. The row is
// selected before the key is sent, so Enter arrives with a choice made.
QWidget* TableList(QWidget* d) {
    auto* list = d->findChild<QListWidget*>("list101");
    list->setFocus();
    list->item(3)->setSelected(true);
    return list;
}

// Each run gets a fresh working state, so nothing carries over between cases. The command's result
// 1 counts as accepted, and anything else as not accepted.
bool Setup(DriveState& s, QtConversation& t) {
    ShellWorkingState working;
    return RunSetupCommand(s.config, working.SetupDefaultsPending, t) == 1;
}

bool Adjust(DriveState& s, QtConversation& t) {
    return RunAdjustCommand(s, s, t) == 1;
}

// Fills the form straight through the conversation instead of running a command, so the answer is
// already a bool.
bool Integration(DriveState& s, QtConversation& t) {
    const ShellWorkingState working;
    Form f = MakeIntegrationForm(s.integration, working.Choice);
    return t.fill(f);
}

// Runs the dialog directly and reads its exec result. The callback does nothing, because the case
// is about closing and not about the row chosen.
bool Table(DriveState& s, QtConversation&) {
    ResultsTableDialog table(nullptr, MakeResultsTable(s, 0), [](int) {});
    return table.exec() == QDialog::Accepted;
}

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, CloseTheDialog) {
    const KeyCase& k = GetParam();
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    QtConversation talk(nullptr);
    bool closed = false;
    // Set before k.open, which does not return while the dialog is up.
    testing::WhenModalOpens([&](QWidget* d) {
        QWidget* target = k.focus(d);
        target->setFocus();
        QTest::keyClick(target, k.key);
        // Must be read inside the callback: the dialog may be gone once k.open returns, as the
        // local table in Table is.
        closed = !d->isVisible();
    });
    // The result tells OK from Cancel, while closed shows that the key press itself ended the
    // dialog.
    EXPECT_EQ(k.open(s, talk), k.accepted);
    EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogKeys,
    ::testing::Values(
        KeyCase{"SetupEnterOnTheTuningList", Qt::Key_Return, Setup, TuningList, true},
        KeyCase{"SetupEscape", Qt::Key_Escape, Setup, Focused, false},
        KeyCase{"AdjustEnterInAField", Qt::Key_Enter, Adjust, Focused, true},
        KeyCase{"AdjustEscape", Qt::Key_Escape, Adjust, Focused, false},
        KeyCase{"IntegrationEnterInAField", Qt::Key_Return, Integration, Focused, true},
        KeyCase{"ResultsTableEnterInTheList", Qt::Key_Return, Table, TableList, true},
        KeyCase{"ResultsTableEscapeInTheList", Qt::Key_Escape, Table, TableList, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan::ui
