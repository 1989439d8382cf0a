// Every dialog's Help button opens that dialog's help topic and leaves the dialog open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>

#include "commands/AdjustDialog.h"
#include "commands/CurrentValuesDialog.h"
#include "commands/HelpTopics.h"
#include "commands/ParamsDialog.h"
#include "commands/SetupDialog.h"
#include "core/DriveState.h"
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

class DialogHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(DialogHelp, OpensTheDialogsTopicBesideIt) {
    const HelpCase& k = GetParam();
    DriveState s = MakeStartupState();
    ApplySetupDefaultsIfPending(s);
    QtConversation talk(nullptr);
    QString page;
    bool dialogStayed = false;
    testing::WhenModalOpens([&](QWidget* d) {
        testing::Click(d, "help");
        for (QWidget* w : QApplication::allWidgets()) {
            if (w->objectName() == "keldanHelp" && w->isVisible()) {
                if (auto* b = w->findChild<QTextBrowser*>()) page = b->source().toString();
            }
        }
        dialogStayed = d->isVisible() && QApplication::activeModalWidget() == d;
        testing::Click(d, "cancel");
    });
    k.open(s, talk);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(page, QString("qrc:/help/topic-%1.html").arg(HelpTopicOfDialog(k.dialogId)));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogHelp,
    ::testing::Values(HelpCase{"Parameters", 1101,
                               [](DriveState& s, QtConversation& t) { RunParamsCommand(s, t); }},
                      HelpCase{"Setup", 1102,
                               [](DriveState& s, QtConversation&) {
                                   SetupDialog d(s);
                                   RunSetupDialog(nullptr, d);
                               }},
                      HelpCase{
                          "CurrentValues", 1104,
                          [](DriveState& s, QtConversation& t) { RunCurrentValuesCommand(s, t); }},
                      HelpCase{"ResultsTable", 1113,
                               [](DriveState& s, QtConversation&) {
                                   OpenResultsTable(nullptr, s, 1, [](int) {});
                               }},
                      HelpCase{"Adjustment", 10006,
                               [](DriveState& s, QtConversation& t) { RunAdjustCommand(s, t); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan::ui
