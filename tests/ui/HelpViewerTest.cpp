/*
 * Checks the help pages stored under :/help and the window that shows them. The tests open help
 * through ShowHelpIndex, ShowHelpOnHelp and ShowHelpTopic, then look the window up among the
 * application's top-level widgets and read its browser address, its note and its buttons. The
 * window outlives the call that opened it, so the fixture closes it after each test. The last two
 * tests open help from inside a running modal dialog and record what they see there for checking
 * after the dialog has ended.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "commands/CommandAvailability.h"
#include "commands/HelpTopics.h"
#include "ui/HelpViewer.h"

namespace keldan::ui {
namespace {

// Visibility is part of the match: a closed window may still exist as a widget, and null here
// means that no help is on screen.
QWidget* HelpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "keldanHelp" && w->isVisible()) return w;
    return nullptr;
}

QString Shown(QWidget* help) {
    return help->findChild<QTextBrowser*>()->source().toString();
}

QLabel* Note(QWidget* help) {
    return help->findChild<QLabel*>("note");
}

// Walks the text fragments of the parsed page, so a link whose text changes format midway is
// listed once per fragment. The caller only checks that targets exist, so repeats do no harm.
QStringList Links(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    QStringList links;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                links << it.fragment().charFormat().anchorHref();
    return links;
}

class HelpViewer : public ::testing::Test {
  protected:
    void TearDown() override {
        // A test may have closed the window itself, hence the null check.
        if (QWidget* w = HelpWindow()) w->close();
        QApplication::processEvents();
    }
};

TEST_F(HelpViewer, EveryLinkBetweenThePagesLeadsToAPage) {
    const QDir pages(":/help");
    // These two pages are required by name; with an empty directory the loop below would run zero
    // times and pass.
    ASSERT_TRUE(pages.exists("index.html"));
    ASSERT_TRUE(pages.exists("using-help.html"));
    for (const QString& name : pages.entryList({"*.html"})) {
        SCOPED_TRACE(name.toStdString());
        QFile f(pages.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& href : Links(QString::fromUtf8(f.readAll()))) {
            if (href.startsWith("http")) continue;
            // Drops the anchor: "a.html#limits" gives "a.html", while "#limits" gives an empty
            // name, a link within the same page. Whether the anchor exists is not checked.
            const QString page = href.section('#', 0, 0);
            EXPECT_TRUE(page.isEmpty() || pages.exists(page)) << href.toStdString();
        }
    }
}

TEST_F(HelpViewer, EveryMenuCommandHasTheTopicF1Opens) {
    for (CommandId id : CommandAvailability::commands()) {
        SCOPED_TRACE(id);
        const int topic = HelpTopicOfCommand(id);
        EXPECT_TRUE(QFile::exists(QString(":/help/topic-%1.html").arg(topic))) << topic;
    }
}

TEST_F(HelpViewer, OpensTheIndexTheHelpOnHelpAndATopicInOneWindow) {
    ShowHelpIndex(nullptr);
    QWidget* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Shown(help), "qrc:/help/index.html");
    ShowHelpOnHelp(nullptr);
    EXPECT_EQ(HelpWindow(), help);
    EXPECT_EQ(Shown(help), "qrc:/help/using-help.html");
    ShowHelpTopic(nullptr, kHelpTopicMenu);
    // The number is written out, so changing kHelpTopicMenu without a matching page address fails
    // here.
    EXPECT_EQ(Shown(help), "qrc:/help/topic-258.html");
    EXPECT_FALSE(Note(help)->isVisible());
    EXPECT_FALSE(help->findChild<QTextBrowser*>()->toPlainText().isEmpty());
}

TEST_F(HelpViewer, ATopicWithoutAPageShowsTheIndexWithANote) {
    // Relies on there being no topic-4321.html among the pages.
    ShowHelpTopic(nullptr, 4321);
    QWidget* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Shown(help), "qrc:/help/index.html");
    EXPECT_TRUE(Note(help)->isVisible());
    EXPECT_TRUE(Note(help)->text().contains("4321"));
    ShowHelpTopic(nullptr, kHelpTopicMenu);  // the note goes with the page it was about
    EXPECT_FALSE(Note(help)->isVisible());
}

TEST_F(HelpViewer, BackForwardAndIndexButtonsFollowTheHistory) {
    ShowHelpIndex(nullptr);
    QWidget* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    auto* back = help->findChild<QPushButton*>("back");
    auto* forward = help->findChild<QPushButton*>("forward");
    auto* index = help->findChild<QPushButton*>("index");
    ShowHelpTopic(nullptr, 1001);
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(Shown(help), "qrc:/help/index.html");
    EXPECT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(Shown(help), "qrc:/help/topic-1001.html");
    QTest::mouseClick(index, Qt::LeftButton);
    EXPECT_EQ(Shown(help), "qrc:/help/index.html");
    EXPECT_EQ(back->text(), "< &Назад");
}

// Help asked for from a modal dialog must be usable while the dialog is open, and stay open
// when the dialog closes.
TEST_F(HelpViewer, FromAModalDialogItIsTheDialogsChildUntilTheDialogCloses) {
    QWidget main;
    main.show();
    auto* dialog = new QDialog(&main);
    bool childOfDialog = false, dialogWasModal = false;
    // exec() blocks, so the checks run from a zero timer once the dialog's own event loop turns.
    // The callback has to end with accept(), or exec() would not return.
    QTimer::singleShot(0, dialog, [&] {
        ShowHelpTopic(dialog, 1101);
        QWidget* help = HelpWindow();
        dialogWasModal = QApplication::activeModalWidget() == dialog;
        childOfDialog = help && help->parentWidget() == dialog;
        dialog->accept();
    });
    dialog->exec();
    // Qt deletes children with their parent, so the help window survives this only if it has
    // already moved to the main window.
    delete dialog;
    QApplication::processEvents();
    EXPECT_TRUE(dialogWasModal);
    EXPECT_TRUE(childOfDialog);
    QWidget* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), &main);
    EXPECT_EQ(Shown(help), "qrc:/help/topic-1101.html");
    help->close();
}

// Escape closes the help window wherever its focus is, and only it: a dialog it was asked for
// from stays open.
TEST_F(HelpViewer, EscapeClosesTheHelpWindowAndLeavesTheDialogOpen) {
    const auto escapeIn = [](QWidget* help) {
        // A widget receives the keyboard focus only in the active window, so activation comes
        // before setFocus.
        QApplication::setActiveWindow(help);
        auto* browser = help->findChild<QTextBrowser*>();
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_Escape);
        QApplication::processEvents();
    };
    ShowHelpIndex(nullptr);
    ASSERT_NE(HelpWindow(), nullptr);
    escapeIn(HelpWindow());
    EXPECT_EQ(HelpWindow(), nullptr);

    QWidget main;
    main.show();
    auto* dialog = new QDialog(&main);
    bool helpClosed = false, dialogOpen = false;
    QTimer::singleShot(0, dialog, [&] {
        ShowHelpTopic(dialog, 1101);
        if (QWidget* help = HelpWindow()) escapeIn(help);
        helpClosed = HelpWindow() == nullptr;
        // Read before accept(). An Escape that reached the QDialog would have rejected and hidden
        // it.
        dialogOpen = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        dialog->accept();
    });
    dialog->exec();
    delete dialog;
    QApplication::processEvents();
    EXPECT_TRUE(helpClosed);
    EXPECT_TRUE(dialogOpen);
    EXPECT_EQ(HelpWindow(), nullptr) << "a help window put away stays away";
}

}  // namespace
}  // namespace keldan::ui
