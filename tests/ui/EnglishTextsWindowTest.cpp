/*
 * Builds the main window and two form dialogs while the text language is English and compares the
 * texts they show with literal English ones. The fixture switches the language before each test
 * body and sets Russian afterwards, so windows and forms have to be created inside the test. The
 * menu is read through its actions, and the dialogs through their child labels and radio buttons.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "commands/IntegrationDialog.h"
#include "commands/ParamsDialog.h"
#include "core/DriveState.h"
#include "resources/StringTable.h"
#include "ui/FormDialog.h"
#include "ui/MainWindow.h"

namespace keldan::ui {
namespace {

// The window's texts that come from below it, shown in English: the menu and a dialog's content.
class EnglishWindow : public ::testing::Test {
  protected:
    // Runs before the test body, so the forms and menus made there are built with English already
    // chosen.
    void SetUp() override { SetTextLanguage(TextLanguage::English); }
    // The setting outlives the test, so without this line later tests in the same process would
    // start in English.
    void TearDown() override { SetTextLanguage(TextLanguage::Russian); }
};

QStringList Texts(const QList<QLabel*>& labels) {
    QStringList out;
    for (const QLabel* l : labels) out << l->text();
    return out;
}

TEST_F(EnglishWindow, TheMenuSpeaksEnglishAndKeepsItsKeys) {
    DriveState state = MakeStartupState();
    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList titles;
    for (QAction* a : window.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles,
              (QStringList{"&File", "&Input", "&Compute", "&Results", "&Graphs", "&Analysis"}));
    // The part after the tab is the key as displayed, and the ampersand marks the mnemonic letter.
    // This text does not prove that the key works, which is why the F7 shortcut is also compared
    // for one action below.
    EXPECT_EQ(window.action(cmd::Exit)->text(), "E&xit\tAlt-X");
    EXPECT_EQ(window.action(cmd::Setup)->text(), "&Setup\tF3");
    EXPECT_EQ(window.action(cmd::Adjust)->text(), "Regulator &adjustment\tF7");
    EXPECT_EQ(window.action(cmd::Adjust)->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(window.action(ResultItemId(0))->text(), "Usr");
}

TEST_F(EnglishWindow, ADialogShowsItsCaptionLabelsUnitsAndChoiceInEnglish) {
    DriveState state = MakeStartupState();
    ShellWorkingState working;
    Form paramsForm = MakeParamsForm(state);
    FormDialog params(nullptr, paramsForm);
    EXPECT_EQ(params.windowTitle(), "Parameters");
    // The labels are searched and not compared as a whole, so further labels or another order do
    // not matter. A failure prints the missing text and all labels found.
    const QStringList labels = Texts(params.findChildren<QLabel*>());
    for (const char* text :
         {"Ra =", "Te =", "J'n =", "Upp =", "M'v =", "Msk =", "Ohm", "N*m/A", "V*s/rad", "kg*m^2"})
        EXPECT_TRUE(labels.contains(text)) << text << " among " << labels.join('|').toStdString();

    Form integrationForm = MakeIntegrationForm(state.integration, working.Choice);
    FormDialog integration(nullptr, integrationForm);
    QStringList radios;
    for (const QRadioButton* r : integration.findChildren<QRadioButton*>()) radios << r->text();
    // Compared as a whole list, so an extra button or a swapped order fails too.
    EXPECT_EQ(radios, (QStringList{"Trapezoid rule", "Runge–Kutta method of order 4 (RK4)"}));
    EXPECT_TRUE(Texts(integration.findChildren<QLabel*>()).contains("Integration method"));
}

}  // namespace
}  // namespace keldan::ui
