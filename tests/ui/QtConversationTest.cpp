// The window's side of the commands' conversation: message boxes, the form dialog and the
// progress of a long run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <cstring>

#include "commands/Form.h"
#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/WorkingState.h"
#include "resources/StringTable.h"
#include "support/StartupStudy.h"
#include "ui/ModalDialogs.h"
#include "ui/ProgressDialog.h"
#include "ui/QtConversation.h"

namespace keldan::ui {
namespace {

using testing::Click;
using testing::WhenModalOpens;

// What Answer copies out of a message box while the box is open. The tests compare these copies
// after the call has returned, so they do not depend on the box still existing then.
struct Shown {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Records the message box that opens and closes it with the button named `answer`.
void Answer(Shown& shown, const char* answer) {
    // The handler is registered before the call that opens the box, because tell, warn and ask
    // return only once the box is closed. It writes through a reference, so `shown` must live
    // until that call is over.
    WhenModalOpens([&shown, answer](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // A failed ASSERT in here leaves the lambda, not the test that registered it.
        ASSERT_NE(box, nullptr);
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) shown.buttons << b->text();
        // "escape" is not a button but a request for the key; other values are passed to Click as
        // the name of a button.
        if (QString(answer) == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            Click(box, answer);
    });
}

// Both "\r\n" and "\n\r" count as one line break, and a break at the end of the text is dropped.
// The text passed in has three breaks, and the box shows three lines joined by two "\n".
TEST(QtConversation, TellShowsTheCaptionAndTheTextWithLineBreaksAndAnInformationIcon) {
    QtConversation talk(nullptr);
    Shown shown;
    Answer(shown, "ok");
    talk.tell("Информация", "Первая строка.\r\nВторая строка.\n\rТретья.\r\n");
    EXPECT_EQ(shown.caption, "Информация");
    EXPECT_EQ(shown.text, "Первая строка.\nВторая строка.\nТретья.");
    EXPECT_EQ(shown.icon, QMessageBox::Information);
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
}

TEST(QtConversation, WarnShowsTheExclamationIcon) {
    QtConversation talk(nullptr);
    Shown shown;
    Answer(shown, "escape");
    talk.warn("Внимание", "Интегрирование невозможно.");
    EXPECT_EQ(shown.caption, "Внимание");
    EXPECT_EQ(shown.text, "Интегрирование невозможно.");
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
}

// The name becomes the suffix of the test's name, the answer goes to Answer, and expected is what
// ask must return for it.
struct AskCase {
    const char* name;
    const char* answer;
    bool expected;
};

class QtConversationAsk : public ::testing::TestWithParam<AskCase> {};

TEST_P(QtConversationAsk, OffersDaAndNet) {
    QtConversation talk(nullptr);
    Shown shown;
    Answer(shown, GetParam().answer);
    EXPECT_EQ(talk.ask("Внимание", "Рассчитать?"), GetParam().expected);
    EXPECT_EQ(shown.caption, "Внимание");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces. Comparing whole lists checks the order of the buttons as well as their texts.
    EXPECT_EQ(shown.buttons, (QStringList{"Да", "Нет"}));
}

// Escape must give the same result as "no", so leaving the question unanswered counts as a
// refusal.
INSTANTIATE_TEST_SUITE_P(Answers, QtConversationAsk,
                         ::testing::Values(AskCase{"Yes", "yes", true}, AskCase{"No", "no", false},
                                           AskCase{"Escape", "escape", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same form goes through fill twice. The first pass ends with OK and must write the answers
// into it; the second ends with Cancel and must leave those answers alone.
TEST(QtConversation, FillRendersTheFormAndReturnsTheAnswers) {
    Form form;
    form.id = DialogId{1116};
    form.caption = "Интегрирование";
    // The control ids come back as widget names: id 101 is found as "field101" and id 104 as
    // "radio104".
    form.fields = {{ControlId{101}, "Время интегрирования, с", "", "0.0500000", true},
                   {ControlId{102}, "Параметр интегрирования", "", "3.0000000", true}};
    // The last value is the index of the selected button. It starts at 0, button 103, and clicking
    // radio104 makes it 1.
    form.choice = FormChoice{"Метод интегрирования",
                             ControlId{103},
                             "Метод трапеций",
                             ControlId{104},
                             "Метод Рунге-Кутта 4-го порядка",
                             0};
    QtConversation talk(nullptr);
    QString caption;
    WhenModalOpens([&](QWidget* d) {
        caption = d->windowTitle();
        testing::Type(d, "field101", "0.2");
        testing::Child<QAbstractButton>(d, "radio104")->click();
        Click(d, "ok");
    });
    EXPECT_TRUE(talk.fill(form));
    EXPECT_EQ(caption, "Интегрирование");
    // The edited field returns the text as typed, without padding to seven decimals, and the field
    // nobody touched keeps its original text.
    EXPECT_EQ(form.fields[0].text, "0.2");
    EXPECT_EQ(form.fields[1].text, "3.0000000");
    EXPECT_EQ(form.choice->selected, 1);

    // This pass changes both a field and the radio choice, so Cancel has to discard each kind of
    // edit: the field stays at "3.0000000" and the index at 1, not 0.
    WhenModalOpens([&](QWidget* d) {
        testing::Type(d, "field102", "9");
        testing::Child<QAbstractButton>(d, "radio103")->click();
        Click(d, "cancel");
    });
    EXPECT_FALSE(talk.fill(form));
    EXPECT_EQ(form.fields[1].text, "3.0000000") << "Cancel leaves the form as it was";
    EXPECT_EQ(form.choice->selected, 1);
}

ProgressDialog* OpenProgress() {
    // A dialog that exists but is hidden counts as closed, so the search asks for visibility as
    // well as for the object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "progress" && w->isVisible())
            return qobject_cast<ProgressDialog*>(w);
    return nullptr;
}

TEST(QtConversation, ProgressOpensAtTheFirstReportAndClosesWhenTheRunEnds) {
    QtConversation talk(nullptr);
    EXPECT_EQ(OpenProgress(), nullptr);
    EXPECT_TRUE(talk.progress(0.25));
    ProgressDialog* p = OpenProgress();
    ASSERT_NE(p, nullptr);
    const QProgressBar* bar = p->bar();
    // The expected value is worked out from the bar's own limits, so the test does not fix its
    // scale. With limits of 0 and 100, for instance, a report of 0.25 would have to show 25.
    EXPECT_EQ(bar->value(), bar->minimum() + (bar->maximum() - bar->minimum()) / 4);
    EXPECT_TRUE(talk.progress(0.5));
    EXPECT_EQ(OpenProgress(), p) << "one dialog for the whole run";
    // The run's closing message replaces it.
    Shown shown;
    Answer(shown, "ok");
    talk.tell("Информация", "Система проинтегрирована.");
    EXPECT_EQ(OpenProgress(), nullptr);
    EXPECT_EQ(shown.text, "Система проинтегрирована.");
}

// Where a key pressed in the dialog goes first.
QWidget* KeyTarget(QWidget* dialog) {
    // QTest sends a key to exactly the widget it is given. Aiming at the focused child repeats the
    // path of a real key press, which reaches the dialog only if the child does not use it.
    return dialog->focusWidget() ? dialog->focusWidget() : dialog;
}

// Cancel, Escape and the window's close button each stop the run at its next report.
TEST(QtConversation, CancelEscapeOrCloseInTheProgressStopsTheRunAndClosesIt) {
    // Each way of stopping runs against a fresh QtConversation, so no state is carried from one to
    // the next.
    const std::function<void(ProgressDialog*)> stops[] = {
        [](ProgressDialog* p) { Click(p, "cancel"); },
        [](ProgressDialog* p) { QTest::keyClick(KeyTarget(p), Qt::Key_Escape); },
        [](ProgressDialog* p) { p->close(); },
    };
    for (const auto& stop : stops) {
        QtConversation talk(nullptr);
        EXPECT_TRUE(talk.progress(0.1));
        ProgressDialog* p = OpenProgress();
        ASSERT_NE(p, nullptr);
        stop(p);
        // The stop shows up as the result of the next report: progress returns false, and by then
        // the dialog is gone.
        EXPECT_FALSE(talk.progress(0.2));
        EXPECT_EQ(OpenProgress(), nullptr);
        // A later run gets a dialog of its own, and the shell's end of the command closes it.
        EXPECT_TRUE(talk.progress(0.0));
        EXPECT_NE(OpenProgress(), nullptr);
        talk.endProgress();
        EXPECT_EQ(OpenProgress(), nullptr);
    }
}

// Enter is not Cancel: a key meant for the dialog before it must not stop the run.
TEST(QtConversation, EnterInTheProgressLetsTheRunGoOn) {
    // Return presses the default button of a QDialog, or a focused button, so this would fail if
    // Cancel were either of them.
    QtConversation talk(nullptr);
    EXPECT_TRUE(talk.progress(0.1));
    ProgressDialog* p = OpenProgress();
    ASSERT_NE(p, nullptr);
    QTest::keyClick(KeyTarget(p), Qt::Key_Return);
    EXPECT_TRUE(talk.progress(0.2));
    EXPECT_EQ(OpenProgress(), p);
}

// The whole Cancel button lies inside the dialog, within its margins.
TEST(QtConversation, ProgressShowsItsCancelButtonWhole) {
    QtConversation talk(nullptr);
    EXPECT_TRUE(talk.progress(0.5));
    ProgressDialog* p = OpenProgress();
    ASSERT_NE(p, nullptr);
    const auto* cancel = testing::Child<QPushButton>(p, "cancel");
    ASSERT_NE(cancel, nullptr);
    // The button's corner is mapped into the dialog's coordinates, where p->rect() also starts at
    // 0,0, so the two rectangles can be compared.
    const QRect inDialog(cancel->mapTo(p, QPoint(0, 0)), cancel->size());
    EXPECT_TRUE(p->rect().adjusted(4, 4, -4, -4).contains(inDialog))
        << inDialog.right() << " of " << p->width();
    // A button narrower than its size hint could cut its text even while lying inside the dialog.
    EXPECT_GE(cancel->width(), cancel->sizeHint().width());
    EXPECT_GE(p->bar()->width(), 320);
    talk.endProgress();
}

// A long run of the start-up drive through the real dialogs: Escape in its progress dialog
// stops it, a message says so, and the table still holds the run before.
TEST(QtConversation, EscapeInTheProgressOfALongRunStopsItAndKeepsTheEarlierRun) {
    DriveState s = keldan::testing::TunedStartupStudy();
    ShellWorkingState working;
    {
        // The first run uses a scripted conversation and opens no windows. It must return 1, so
        // that there is an earlier result for the cancelled run to preserve.
        keldan::testing::ScriptedConversation first;
        first.ok();
        ASSERT_EQ(RunIntegration(s, s, s, working.Choice, first), 1);
    }
    const ResultTable before = s.table;
    QtConversation talk(nullptr);
    bool escaped = false;
    Shown shown;
    WhenModalOpens([&](QWidget* form) {
        testing::Type(form, "field101", "50");  // 373 000 steps
        // The second handler is registered before OK is clicked, since the click starts the run
        // that opens the progress dialog.
        WhenModalOpens([&](QWidget* w) {
            auto* progress = qobject_cast<ProgressDialog*>(w);
            ASSERT_NE(progress, nullptr) << "no progress dialog";
            // The closing message needs its handler in place before Escape stops the run.
            Answer(shown, "ok");
            QTest::keyClick(KeyTarget(progress), Qt::Key_Escape);
            escaped = true;
        });
        Click(form, "ok");
    });
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 0);
    // A result of 0 alone would not prove that the progress dialog had opened; the flag does.
    EXPECT_TRUE(escaped);
    EXPECT_EQ(shown.caption, "Информация");
    // The stored text is turned into the form the box shows, with "\r\n" reduced to "\n". The
    // length is passed because a string_view need not end in a zero.
    const std::string_view cancelled = LoadString(str::IntegrationCancelled);
    EXPECT_EQ(shown.text.toStdString(), QString::fromUtf8(cancelled.data(), int(cancelled.size()))
                                            .replace("\r\n", "\n")
                                            .toStdString());
    EXPECT_EQ(std::memcmp(&s.table, &before, sizeof before), 0) << "the table changed";
    EXPECT_EQ(OpenProgress(), nullptr);
}

}  // namespace
}  // namespace keldan::ui
