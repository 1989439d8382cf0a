// The parameters dialog as the person sees it: the real form dialog, opened by the parameters
// command through the window's conversation.
#include <gtest/gtest.h>

#include <cstring>

#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTest>

#include "commands/ParamsDialog.h"
#include "commands/SetupDialog.h"
#include "core/DriveState.h"
#include "core/ParamLabels.h"
#include "ui/FormDialog.h"
#include "ui/ModalDialogs.h"
#include "ui/QtConversation.h"

namespace keldan::ui {
namespace {

using testing::Child;
using testing::Click;
using testing::Type;
using testing::WhenModalOpens;

// Applies the setup defaults directly, so these tests need no setup dialog before the parameters
// command.
DriveState ConfiguredState() {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    return s;
}

// A missing field gives a readable text instead of a null pointer, so the failed comparison names
// the id.
QString Shown(QWidget* dialog, int id) {
    auto* e = dialog->findChild<QLineEdit*>(QString("field%1").arg(id));
    return e ? e->text() : QString("<no field %1>").arg(id);
}

// Runs the parameters command; `work` does what the person does in the open dialog.
std::int16_t RunParams(DriveState& s, std::function<void(QWidget*)> work) {
    // The work must be arranged first: the command does not return until its dialog closes, and
    // the waiting timer fires inside the dialog's own event loop. The work has to close the dialog
    // itself. The result is 1 after OK and 0 after Cancel.
    QtConversation talk(nullptr);
    WhenModalOpens(std::move(work));
    return RunParamsCommand(s, talk);
}

TEST(ParamsDialogWidget, ShowsTwoColumnsOfNineRowsInTheTabOrderOfItsTable) {
    DriveState s = ConfiguredState();
    Form form = MakeParamsForm(s);
    FormDialog dialog(nullptr, form);
    // The layout places the fields when the dialog is shown; positions read earlier would mean
    // nothing.
    dialog.show();
    ASSERT_EQ(form.fields.size(), 18u);
    for (size_t i = 0; i < form.fields.size(); ++i) {
        QLineEdit* e = dialog.fieldEdit(form.fields[i].id);
        ASSERT_NE(e, nullptr);
        const QPoint at = e->mapTo(&dialog, QPoint(0, 0));
        // Left column: even positions; each row below the one before.
        QLineEdit* rowMate = dialog.fieldEdit(form.fields[i ^ 1].id);
        // i ^ 1 flips the last bit and so gives the other field of the row: 6 gives 7 and 7 gives
        // 6. With 18 fields the partner is always in range.
        EXPECT_EQ(at.y(), rowMate->mapTo(&dialog, QPoint(0, 0)).y()) << form.fields[i].label;
        // The first row has nothing above it, and i - 2 would wrap round for an unsigned index.
        // Field 6, for example, must be straight below field 4.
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
    // The focus chain is a ring that also holds buttons and other widgets, so it is filtered for
    // enabled fields and left when the first of them comes round again. The limit of 400 ends the
    // loop if that never happens.
    for (int n = 0; n < 400 && w; ++n, w = w->nextInFocusChain()) {
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled()) {
            tabbed.push_back(e->property("controlId").toInt());
        }
        if (tabbed.size() > 1 && tabbed.back() == tabbed.front()) break;
    }
    std::vector<int> expected;
    for (const FormField& f : form.fields)
        if (f.enabled) expected.push_back(f.id.value);
    // The walk ends with the first field listed twice, so n enabled fields give n + 1 entries and
    // the repeat is cut off. Taking the smaller size keeps a list that is too short from being
    // padded with zeros.
    tabbed.resize(std::min(tabbed.size(), expected.size()));
    EXPECT_EQ(tabbed, expected);
}

// A field shows a "%7.7f" text of a large value whole, without scrolling it.
TEST(ParamsDialogWidget, FieldsAreWideEnoughForLargeValues) {
    DriveState s = ConfiguredState();
    // The 7 before the point is a least width, not a limit: this value takes 19 characters.
    s.params.Cn = -1.0e9f;
    s.params.Mv = 123456789.0f;
    Form form = MakeParamsForm(s);
    FormDialog dialog(nullptr, form);
    dialog.show();
    for (const ParamLabel* p : {&param::Cn, &param::Mv}) {
        QLineEdit* e = dialog.fieldEdit(p->control());
        const int textWidth = e->fontMetrics().horizontalAdvance(e->text());
        // The frame is taken off on both sides, since text cannot be drawn there.
        EXPECT_GT(
            e->contentsRect().width() - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth),
            textWidth)
            << e->text().toStdString();
    }
    EXPECT_EQ(dialog.fieldEdit(param::Cn.control())->text(), "-1000000000.0000000");
    dialog.reject();
}

TEST(ParamsDialogWidget, ShowsSevenDecimalsOfTheStoredFloat) {
    DriveState s = ConfiguredState();
    RunParams(s, [](QWidget* d) {
        // A float near 38.9 is accurate to about 0.000002, so its error reaches the seventh
        // decimal. For 2.53 the error is far smaller and rounds away.
        EXPECT_EQ(Shown(d, 1003), "38.9000015");  // Ky
        EXPECT_EQ(Shown(d, 1001), "2.5300000");   // Ra
        EXPECT_EQ(Shown(d, 1012), "0.0004000");   // Ty
        Click(d, "cancel");
    });
}

struct TypedCase {
    const char* name;
    int field;
    // A null QString means that the field is left untouched, which differs from typing an empty
    // text.
    QString typed;
    float DriveParams::*target;
    float before;
    float after;
};

class ParamsTyped : public ::testing::TestWithParam<TypedCase> {};

// What OK stores from what the person left in a field.
TEST_P(ParamsTyped, OkStoresTheNumberTheFieldHolds) {
    const TypedCase& k = GetParam();
    DriveState s = ConfiguredState();
    // Set before the dialog opens, because the fields are filled from the state at that point.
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
        TypedCase{"DecimalComma", 1005, "0,5", &DriveParams::Jd, 0.014f, 0.5f},
        TypedCase{"TinyValueUntouched", 1014, QString(), &DriveParams::Jn, 0.00000004f, 0.0f},
        TypedCase{"NegativeWithSpaces", 1018, "  -1.5 ", &DriveParams::Msk, 2.0f, -1.5f},
        TypedCase{"LargeValueUntouched", 1016, QString(), &DriveParams::Cn, 1.0e13f, 1.0e13f}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const ParamLabel* param;
    QString typed;
    QString reason;
};

class ParamsRefused : public ::testing::TestWithParam<RefusedCase> {};

// A text that is not one number: the warning names the field and quotes the text, the dialog
// stays open with that field's text selected for typing over, and nothing of the dialog is
// stored, the fields typed correctly before it included.
TEST_P(ParamsRefused, OkWarnsAndKeepsTheDialogOpenOnTheField) {
    const RefusedCase& k = GetParam();
    // Kept in a variable because the calls below take a plain char pointer into it.
    const QByteArray field = QString("field%1").arg(k.param->id.value).toUtf8();
    const QString label = QString::fromUtf8(k.param->name().data(), k.param->name().size());
    DriveState s = ConfiguredState();
    const DriveParams before = s.params;
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool stayedOpen = false;
    QWidget* focused = nullptr;
    QLineEdit* refused = nullptr;
    QString selected;
    const std::int16_t result = RunParams(s, [&](QWidget* d) {
        Type(d, "field1001", "3,5");  // Ra, a number: stored only with the rest
        refused = Child<QLineEdit>(d, field);
        Type(d, field, k.typed);
        // Arranged before OK is clicked, because that click opens the warning and returns only
        // after the warning is closed.
        WhenModalOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // A failed ASSERT leaves only this inner function. The caption and text then stay
            // empty and the checks after the run fail as well.
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            Click(box, "ok");
        });
        Click(d, "ok");
        // These are read after the warning has closed and before Cancel, the only time when the
        // dialog is open with the refused field in focus.
        stayedOpen = d->isVisible();
        focused = d->focusWidget();
        selected = refused ? refused->selectedText() : QString();
        Click(d, "cancel");
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(caption, "Внимание");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(text, "Поле '" + label + "': текст '" + k.typed + "' не принят: " + k.reason +
                        ".\nВведите одно число в десятичной записи, с точкой или запятой: "
                        "например, 2.53 или 2,53.");
    // The dialog has finished by now, so the two pointers are only compared and never followed.
    EXPECT_EQ(focused, refused);
    EXPECT_EQ(selected, k.typed);
    // Comparing every byte also catches the 3,5 typed into Ra, which would show here if the fields
    // were stored one by one.
    EXPECT_EQ(std::memcmp(&s.params, &before, sizeof before), 0);
}

// The cases differ in where reading fails: after a good start, at the first character, and in the
// range. 1e-50 is a proper number but lies below the smallest float above zero, about 1.4e-45.
INSTANTIATE_TEST_SUITE_P(
    Fields, ParamsRefused,
    ::testing::Values(
        RefusedCase{"DigitsThenLetters", &param::Jd, "12abc", "после числа стоят другие знаки"},
        RefusedCase{"LettersOnly", &param::Jn, "abc", "это не число"},
        RefusedCase{"RoundsToZero", &param::Msk, "1e-50",
                    "число не равно нулю, но по модулю меньше наименьшего допустимого (1.4e-45) "
                    "и стало бы нулем"}),
    [](const auto& info) { return std::string(info.param.name); });

// An emptied field is refused too: the first refused field in the dialog's order is named, and
// mending it lets OK store every field.
TEST(ParamsDialogWidget, AMendedFieldIsStoredWithTheRest) {
    DriveState s = ConfiguredState();
    QString text;
    const std::int16_t result = RunParams(s, [&](QWidget* d) {
        Type(d, "field1002", "");      // Km
        Type(d, "field1014", "0x10");  // J'n, after Km in the tab order
        // Handles one warning only, although two fields are wrong at this moment. The text must
        // name Km, the earlier one.
        WhenModalOpens([&](QWidget* w) {
            text = qobject_cast<QMessageBox*>(w)->text();
            Click(w, "ok");
        });
        Click(d, "ok");
        // Both fields have to be mended before the second OK, since J'n would be refused next.
        Type(d, "field1002", "1,9");
        Type(d, "field1014", "0,05");
        Click(d, "ok");
    });
    EXPECT_EQ(result, 1);
    const std::string km(param::Km.name());
    // Only the start is compared; the advice that follows it is checked in full by the refused
    // cases above.
    EXPECT_TRUE(text.startsWith(
        QString::fromStdString("Поле '" + km + "': текст '' не принят: в поле нет числа.")))
        << text.toStdString();
    EXPECT_EQ(s.params.Km, 1.9f);
    EXPECT_EQ(s.params.Jn, 0.05f);
}

TEST(ParamsDialogWidget, WithoutCurrentLoopKtShowsZeroDisabledAndUptKtBecomesZero) {
    DriveState s = ConfiguredState();
    // Must be set before the command runs, because the dialog decides from it which fields are
    // enabled.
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
        // Unlike Kt without its loop, the disabled torque still shows its old value. OK stores 0
        // all the same, so the stored number is not the one on display.
        EXPECT_EQ(Shown(d, 1009), "70.0000000");
        EXPECT_FALSE(Child<QLineEdit>(d, "field1009")->isEnabled());
        Click(d, "ok");
    });
    EXPECT_EQ(s.params.Mv, 0.0f);
    s.config.ExtTorqueOn = 1;
    RunParams(s, [](QWidget* d) {
        // The 70 was overwritten by the first OK, so turning the torque on again does not bring it
        // back.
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
        // The key goes to the field, not to a button, so the dialog has to act on it from there.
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
    // Kc must be exactly the float read from the text, while UpcKc is allowed a few units in the
    // last place.
    EXPECT_FLOAT_EQ(s.params.UpcKc, 0.5f);
}

}  // namespace
}  // namespace keldan::ui
