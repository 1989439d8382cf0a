// The window's side of the commands' conversation: message boxes, the form dialog and the
// progress of a long run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>

#include "commands/Form.h"
#include "ui/ModalDialogs.h"
#include "ui/QtConversation.h"

namespace keldan::ui {
namespace {

using testing::Click;
using testing::WhenModalOpens;

struct Shown {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Records the message box that opens and closes it with the button named `answer`.
void Answer(Shown& shown, const char* answer) {
    WhenModalOpens([&shown, answer](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) shown.buttons << b->text();
        if (QString(answer) == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            Click(box, answer);
    });
}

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
    EXPECT_EQ(shown.buttons, (QStringList{"Да", "Нет"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, QtConversationAsk,
                         ::testing::Values(AskCase{"Yes", "yes", true}, AskCase{"No", "no", false},
                                           AskCase{"Escape", "escape", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtConversation, FillRendersTheFormAndReturnsTheAnswers) {
    Form form;
    form.id = 1116;
    form.caption = "Интегрирование";
    form.fields = {{101, "Время интегрирования, с", "", "0.0500000", true},
                   {102, "Параметр интегрирования", "", "3.0000000", true}};
    form.choice = FormChoice{"Метод интегрирования",           103, "Метод трапеций", 104,
                             "Метод Рунге-Кутта 4-го порядка", 0};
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
    EXPECT_EQ(form.fields[0].text, "0.2");
    EXPECT_EQ(form.fields[1].text, "3.0000000");
    EXPECT_EQ(form.choice->selected, 1);

    WhenModalOpens([&](QWidget* d) {
        testing::Type(d, "field102", "9");
        testing::Child<QAbstractButton>(d, "radio103")->click();
        Click(d, "cancel");
    });
    EXPECT_FALSE(talk.fill(form));
    EXPECT_EQ(form.fields[1].text, "3.0000000") << "Cancel leaves the form as it was";
    EXPECT_EQ(form.choice->selected, 1);
}

QProgressDialog* OpenProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "progress" && w->isVisible())
            return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

TEST(QtConversation, ProgressOpensAtTheFirstReportAndClosesWhenTheRunEnds) {
    QtConversation talk(nullptr);
    EXPECT_EQ(OpenProgress(), nullptr);
    EXPECT_TRUE(talk.progress(0.25));
    QProgressDialog* p = OpenProgress();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value(), p->minimum() + (p->maximum() - p->minimum()) / 4);
    EXPECT_TRUE(talk.progress(0.5));
    EXPECT_EQ(OpenProgress(), p) << "one dialog for the whole run";
    // The run's closing message replaces it.
    Shown shown;
    Answer(shown, "ok");
    talk.tell("Информация", "Система проинтегрирована.");
    EXPECT_EQ(OpenProgress(), nullptr);
    EXPECT_EQ(shown.text, "Система проинтегрирована.");
}

TEST(QtConversation, CancelInTheProgressStopsTheRunAndClosesIt) {
    QtConversation talk(nullptr);
    EXPECT_TRUE(talk.progress(0.1));
    QProgressDialog* p = OpenProgress();
    ASSERT_NE(p, nullptr);
    Click(p, "cancel");
    EXPECT_FALSE(talk.progress(0.2));
    EXPECT_EQ(OpenProgress(), nullptr);
    // A later run gets a dialog of its own, and the shell's end of the command closes it.
    EXPECT_TRUE(talk.progress(0.0));
    EXPECT_NE(OpenProgress(), nullptr);
    talk.endProgress();
    EXPECT_EQ(OpenProgress(), nullptr);
}

}  // namespace
}  // namespace keldan::ui
