// The realism dialog through the real form dialog: the digital controller's two radio pairs
// stand under the load's, each its own group, and OK stores the buttons the person chose.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "commands/RealismDialog.h"
#include "core/DriveState.h"
#include "core/RealismLabels.h"
#include "ui/ModalDialogs.h"
#include "ui/QtConversation.h"

namespace keldan::ui {
namespace {

using testing::Child;
using testing::Click;
using testing::Type;
using testing::WhenModalOpens;

QRadioButton* Radio(QWidget* d, ControlId id) {
    return Child<QRadioButton>(d, QString("radio%1").arg(id.value).toUtf8().constData());
}

TEST(RealismDialogWidget, EachRadioPairIsItsOwnChoiceAndOkStoresThem) {
    DriveState s = MakeStartupState();
    s.realism.twoMassLoad = true;
    QtConversation talk(nullptr);
    bool opened = false;
    WhenModalOpens([&](QWidget* d) {
        opened = true;
        QRadioButton* tustin = Radio(d, realism::kRuleTustinButton);
        QRadioButton* forward = Radio(d, realism::kRuleForwardButton);
        QRadioButton* prompt = Radio(d, realism::kDelayOffButton);
        QRadioButton* delayed = Radio(d, realism::kDelayOnButton);
        QRadioButton* twoMass = Radio(d, kTwoMassButton);
        ASSERT_TRUE(tustin && forward && prompt && delayed && twoMass);
        EXPECT_TRUE(tustin->isChecked());
        EXPECT_TRUE(prompt->isChecked());
        EXPECT_TRUE(twoMass->isChecked());
        // The pairs below the load's one stand lower in the dialog, in the form's order.
        EXPECT_LT(twoMass->mapTo(d, QPoint()).y(), forward->mapTo(d, QPoint()).y());
        EXPECT_LT(forward->mapTo(d, QPoint()).y(), delayed->mapTo(d, QPoint()).y());
        forward->click();
        delayed->click();
        // Choosing in one pair leaves the others as they were.
        EXPECT_TRUE(twoMass->isChecked());
        EXPECT_TRUE(forward->isChecked());
        EXPECT_FALSE(tustin->isChecked());
        Type(d, QString("field%1").arg(realism::Ts.id.value).toUtf8().constData(), "0,0001");
        Click(d, "ok");
    });
    EXPECT_EQ(RunRealismCommand(s, talk), 1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(s.realism.rule, DiscretisationRule::Forward);
    EXPECT_TRUE(s.realism.computationDelay);
    EXPECT_TRUE(s.realism.twoMassLoad);
    EXPECT_EQ(s.realism.Ts, 1e-4f);
}

}  // namespace
}  // namespace keldan::ui
