// The parameters dialog as the person sees it: the real form dialog, opened by the parameters
// command through the window's conversation.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include "commands/ParamsDialog.h"
#include "commands/SetupDialog.h"
#include "core/DriveState.h"
#include "ui/FormDialog.h"
#include "ui/ModalDialogs.h"
#include "ui/QtConversation.h"

namespace keldan::ui {
namespace {

using testing::Child;
using testing::Click;
using testing::Type;
using testing::WhenModalOpens;

DriveState ConfiguredState() {
    DriveState s = MakeStartupState();
    ApplySetupDefaultsIfPending(s);
    return s;
}

QString Shown(QWidget* dialog, int id) {
    auto* e = dialog->findChild<QLineEdit*>(QString("field%1").arg(id));
    return e ? e->text() : QString("<no field %1>").arg(id);
}

// Runs the parameters command; `work` does what the person does in the open dialog.
std::int16_t RunParams(DriveState& s, std::function<void(QWidget*)> work) {
    QtConversation talk(nullptr);
    WhenModalOpens(std::move(work));
    return RunParamsCommand(s, talk);
}

TEST(ParamsDialogWidget, ShowsTwoColumnsOfNineRowsInTheTabOrderOfItsTable) {
    DriveState s = ConfiguredState();
    Form form = MakeParamsForm(s);
    FormDialog dialog(nullptr, form);
    dialog.show();
    ASSERT_EQ(form.fields.size(), 18u);
    for (size_t i = 0; i < form.fields.size(); ++i) {
        QLineEdit* e = dialog.fieldEdit(form.fields[i].id);
        ASSERT_NE(e, nullptr);
        const QPoint at = e->mapTo(&dialog, QPoint(0, 0));
        // Left column: even positions; each row below the one before.
        QLineEdit* rowMate = dialog.fieldEdit(form.fields[i ^ 1].id);
        EXPECT_EQ(at.y(), rowMate->mapTo(&dialog, QPoint(0, 0)).y()) << form.fields[i].label;
        if (i >= 2) {
            QLineEdit* above = dialog.fieldEdit(form.fields[i - 2].id);
            const QPoint up = above->mapTo(&dialog, QPoint(0, 0));
            EXPECT_EQ(at.x(), up.x()) << form.fields[i].label;
            EXPECT_GT(at.y(), up.y()) << form.fields[i].label;
        }
        if (i % 2 == 1) {
            EXPECT_GT(at.x(), rowMate->mapTo(&dialog, QPoint(0, 0)).x());
        }
    }
    // Tab goes through the enabled fields in the order of the table.
    std::vector<int> tabbed;
    QWidget* w = dialog.fieldEdit(form.fields[0].id);
    for (int n = 0; n < 400 && w; ++n, w = w->nextInFocusChain()) {
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled()) {
            tabbed.push_back(e->property("controlId").toInt());
        }
        if (tabbed.size() > 1 && tabbed.back() == tabbed.front()) break;
    }
    std::vector<int> expected;
    for (const FormField& f : form.fields)
        if (f.enabled) expected.push_back(f.id);
    tabbed.resize(std::min(tabbed.size(), expected.size()));
    EXPECT_EQ(tabbed, expected);
}

// A field shows a "%7.7f" text of a large value whole, without scrolling it.
TEST(ParamsDialogWidget, FieldsAreWideEnoughForLargeValues) {
    DriveState s = ConfiguredState();
    s.params.Cn = -1.0e9f;
    s.params.Mv = 123456789.0f;
    Form form = MakeParamsForm(s);
    FormDialog dialog(nullptr, form);
    dialog.show();
    for (int id : {1016, 1009}) {
        QLineEdit* e = dialog.fieldEdit(id);
        const int textWidth = e->fontMetrics().horizontalAdvance(e->text());
        EXPECT_GT(
            e->contentsRect().width() - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth),
            textWidth)
            << e->text().toStdString();
    }
    EXPECT_EQ(dialog.fieldEdit(1016)->text(), "-1000000000.0000000");
    dialog.reject();
}

TEST(ParamsDialogWidget, ShowsSevenDecimalsOfTheStoredFloat) {
    DriveState s = ConfiguredState();
    RunParams(s, [](QWidget* d) {
        EXPECT_EQ(Shown(d, 1003), "38.9000015");  // Ky
        EXPECT_EQ(Shown(d, 1001), "2.5300000");   // Ra
        EXPECT_EQ(Shown(d, 1012), "0.0004000");   // Ty
        Click(d, "cancel");
    });
}

struct TypedCase {
    const char* name;
    int field;
    QString typed;
    float DriveParams::*target;
    float before;
    float after;
};

class ParamsTyped : public ::testing::TestWithParam<TypedCase> {};

// What OK stores from what the person left in a field.
TEST_P(ParamsTyped, OkStoresWhatTheFieldBeginsWith) {
    const TypedCase& k = GetParam();
    DriveState s = ConfiguredState();
    s.params.*k.target = k.before;
    const std::int16_t result = RunParams(s, [&](QWidget* d) {
        if (!k.typed.isNull()) Type(d, QString("field%1").arg(k.field).toUtf8(), k.typed);
        Click(d, "ok");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(s.params.*k.target, k.after);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ParamsTyped,
    ::testing::Values(
        TypedCase{"DigitsThenLetters", 1005, "12abc", &DriveParams::Jd, 0.014f, 12.0f},
        TypedCase{"LettersOnly", 1005, "abc", &DriveParams::Jd, 0.014f, 0.014f},
        TypedCase{"EmptyField", 1014, "", &DriveParams::Jn, 0.0461f, 0.0461f},
        TypedCase{"TinyValueUntouched", 1014, QString(), &DriveParams::Jn, 0.00000004f, 0.0f},
        TypedCase{"NegativeWithSpaces", 1018, "  -1.5", &DriveParams::Msk, 2.0f, -1.5f},
        TypedCase{"LargeValueUntouched", 1016, QString(), &DriveParams::Cn, 1.0e13f, 1.0e13f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamsDialogWidget, WithoutCurrentLoopKtShowsZeroDisabledAndUptKtBecomesZero) {
    DriveState s = ConfiguredState();
    s.config.CurLoopOn = 0;
    RunParams(s, [](QWidget* d) {
        EXPECT_EQ(Shown(d, 1004), "0.0000000");
        EXPECT_FALSE(Child<QLineEdit>(d, "field1004")->isEnabled());
        Click(d, "ok");
    });
    EXPECT_EQ(s.params.Kt, 0.0f);
    EXPECT_EQ(s.params.UptKt, 0.0f);
}

TEST(ParamsDialogWidget, WithoutExternalTorqueOkStoresZeroTorqueShownNextTime) {
    DriveState s = ConfiguredState();
    s.config.ExtTorqueOn = 0;
    RunParams(s, [](QWidget* d) {
        EXPECT_EQ(Shown(d, 1009), "70.0000000");
        EXPECT_FALSE(Child<QLineEdit>(d, "field1009")->isEnabled());
        Click(d, "ok");
    });
    EXPECT_EQ(s.params.Mv, 0.0f);
    s.config.ExtTorqueOn = 1;
    RunParams(s, [](QWidget* d) {
        EXPECT_EQ(Shown(d, 1009), "0.0000000");
        EXPECT_TRUE(Child<QLineEdit>(d, "field1009")->isEnabled());
        Click(d, "cancel");
    });
}

// Enter is OK wherever the focus is; Escape is Cancel and keeps what was typed out of the state.
TEST(ParamsDialogWidget, EnterIsOkAndEscapeIsCancel) {
    DriveState s = ConfiguredState();
    const std::int16_t cancelled = RunParams(s, [](QWidget* d) {
        Type(d, "field1001", "7");
        QTest::keyClick(Child<QLineEdit>(d, "field1001"), Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(s.params.Ra, 2.53f);
    const std::int16_t accepted = RunParams(s, [](QWidget* d) {
        Type(d, "field1013", "0.05");
        QTest::keyClick(Child<QLineEdit>(d, "field1013"), Qt::Key_Return);
    });
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(s.params.Kc, 0.05f);
    EXPECT_FLOAT_EQ(s.params.UpcKc, 0.5f);
}

}  // namespace
}  // namespace keldan::ui
