// Every dialog's Help button, and F1 wherever the focus stands in it, opens that dialog's help
// topic and leaves the dialog open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>

#include "commands/AdjustDialog.h"
#include "commands/CurrentValuesDialog.h"
#include "commands/HelpTopics.h"
#include "commands/ParamsDialog.h"
#include "commands/SetupDialog.h"
#include "core/DriveState.h"
#include "support/StartupStudy.h"
#include "ui/AnalysisDialogs.h"
#include "ui/Dialogs.h"
#include "ui/ModalDialogs.h"
#include "ui/QtConversation.h"
#include "ui/SetupDialogWidget.h"

namespace keldan::ui {
namespace {

struct HelpCase {
    const char* name;
    int dialogId;
    std::function<void(DriveState&, QtConversation&)> open;
};

enum class Ask { HelpButton, F1 };

class DialogHelp : public ::testing::TestWithParam<std::tuple<HelpCase, Ask>> {};

// The callback has to be set before k.open runs: opening the dialog holds the test there until the
// callback clicks Cancel. What the callback sees goes into page and dialogStayed, which are
// checked after k.open returns.
TEST_P(DialogHelp, OpensTheDialogsTopicBesideIt) {
    const auto& [k, ask] = GetParam();
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    QtConversation talk(nullptr);
    QString page;
    bool dialogStayed = false;
    testing::WhenModalOpens([&](QWidget* d) {
        if (ask == Ask::HelpButton) {
            testing::Click(d, "help");
        } else {
            // The dialog is the window the keys go to, as on the screen.
            QApplication::setActiveWindow(d);
            // F1 goes to the focused widget if it lies inside the dialog. With no focus, or focus
            // elsewhere, the key goes to the dialog itself.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && d->isAncestorOf(focus) ? focus : d, Qt::Key_F1);
        }
        // The help window is looked up by object name among the application's widgets, and must be
        // visible, so a hidden one is not read. If none is found, page stays empty and the
        // comparison with the topic address fails. Closing it here keeps it from being found again
        // in the next case.
        for (QWidget* w : QApplication::allWidgets()) {
            if (w->objectName() == "keldanHelp" && w->isVisible()) {
                if (auto* b = w->findChild<QTextBrowser*>()) page = b->source().toString();
                w->close();
            }
        }
        // Has to be read before the click on Cancel, which ends the dialog. Visibility alone would
        // not show that the dialog is still the active modal one.
        dialogStayed = d->isVisible() && QApplication::activeModalWidget() == d;
        testing::Click(d, "cancel");
    });
    k.open(s, talk);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(page,
              QString("qrc:/help/topic-%1.html").arg(HelpTopicOfDialog(DialogId{k.dialogId})));
}

const HelpCase kHelpCases[] = {
    {"Parameters", 1101, [](DriveState& s, QtConversation& t) { RunParamsCommand(s, t); }},
    {"Setup", 1102,
     [](DriveState& s, QtConversation&) {
         // The dialog's data is a local that lives until RunSetupDialog returns, so it outlasts
         // the window shown for it.
         SetupDialog d(s.config);
         RunSetupDialog(nullptr, d);
     }},
    {"CurrentValues", 1104,
     [](DriveState& s, QtConversation& t) { RunCurrentValuesCommand(s, t); }},
    {"ResultsTable", 1113,
     [](DriveState& s, QtConversation&) { OpenResultsTable(nullptr, s, 1, [](int) {}); }},
    {"Adjustment", 10006, [](DriveState& s, QtConversation& t) { RunAdjustCommand(s, s, t); }},
    {"FrequencyResponse", kHelpTopicFrequencyResponse,
     [](DriveState&, QtConversation&) {
         // This case takes its own tuned study and leaves the prepared state unused.
         ShowFrequencyResponse(nullptr, keldan::testing::TunedStartupStudy());
     }},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogHelp,
                         ::testing::Combine(::testing::ValuesIn(kHelpCases),
                                            ::testing::Values(Ask::HelpButton, Ask::F1)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs them unique, so each joins the case name and the
                             // way of asking, such as ParametersF1 and ParametersHelpButton. Six
                             // cases times two ways give twelve tests.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Ask::F1 ? "F1" : "HelpButton");
                         });

}  // namespace
}  // namespace keldan::ui
