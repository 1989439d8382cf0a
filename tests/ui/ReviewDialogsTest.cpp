// The current values and the adjustment dialogs through the real form dialog, opened by their
// commands: the layout in rows, what can be edited, and what OK and Cancel leave.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstring>
#include <map>
#include <set>

#include "commands/AdjustDialog.h"
#include "commands/CurrentValuesDialog.h"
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

// The last three regulator settings are the reciprocals of the second, fourth and sixth, so the
// state starts with each time constant and its integral coefficient in agreement.
DriveState TunedStudy() {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    // The settings the start-up tuning leaves.
    s.regs = RegulatorSettings{7.481164f, 0.0173f,     1.2f,        0.0032f, 0.5f,
                               0.2f,      1 / 0.0173f, 1 / 0.0032f, 1 / 0.2f};
    return s;
}

// The rows the fields stand in, top to bottom, each left to right, by control id.
std::vector<std::vector<int>> Rows(FormDialog& d, const Form& form) {
    // The ordered maps do the sorting: the outer one by y, the inner one by x. Fields share a row
    // only when their y is exactly equal, so an edit one pixel lower would start a row of its own.
    // The dialog must have been shown first, so that its layout has placed the edits.
    std::map<int, std::map<int, int>> byY;
    for (const FormField& f : form.fields) {
        QLineEdit* e = d.fieldEdit(f.id);
        // Positions are taken relative to the dialog, because edits inside different child widgets
        // would otherwise have unrelated origins.
        const QPoint at = e->mapTo(&d, QPoint(0, 0));
        byY[at.y()][at.x()] = f.id.value;
    }
    std::vector<std::vector<int>> rows;
    for (const auto& [y, row] : byY) {
        rows.emplace_back();
        for (const auto& [x, id] : row) rows.back().push_back(id);
    }
    return rows;
}

TEST(CurrentValuesDialogWidget, TenReadOnlyFieldsInFourRowsAboveTheSentences) {
    DriveState s = TunedStudy();
    Form form = MakeCurrentValuesForm(s);
    FormDialog dialog(nullptr, form);
    dialog.show();
    EXPECT_EQ(Rows(dialog, form), (std::vector<std::vector<int>>{
                                      {101, 102, 103}, {104, 105, 106}, {107, 108}, {109, 110}}));
    // Read-only here means that the edit is disabled.
    for (const FormField& f : form.fields) EXPECT_FALSE(dialog.fieldEdit(f.id)->isEnabled());
    QListWidget* lines = dialog.lines();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->count(), 8);
    for (int i = 0; i < lines->count(); ++i)
        EXPECT_EQ(lines->item(i)->text().toStdString(), form.lines[i]);
    // All eight lines are shown without scrolling, each in full.
    EXPECT_GE(lines->viewport()->height(), 8 * lines->sizeHintForRow(0));
    // The longest line is not known beforehand, so the width is checked against every one of them.
    const QFontMetrics fm(lines->font());
    for (int i = 0; i < lines->count(); ++i)
        EXPECT_GE(lines->viewport()->width(), fm.horizontalAdvance(lines->item(i)->text()));
    dialog.reject();
}

TEST(CurrentValuesDialogWidget, OkAndCancelChangeNothing) {
    // Each button gets a fresh state, and its name is printed if a comparison fails.
    for (const char* button : {"ok", "cancel"}) {
        DriveState s = TunedStudy();
        const DriveState before = s;
        QtConversation talk(nullptr);
        QString caption;
        WhenModalOpens([&](QWidget* d) {
            caption = d->windowTitle();
            Click(d, button);
        });
        RunCurrentValuesCommand(s, talk);
        EXPECT_EQ(caption, "Текущие параметры и настройка");
        // The bytes are compared, so even a value rewritten with a tiny rounding difference would
        // be noticed.
        EXPECT_EQ(std::memcmp(&s.params, &before.params, sizeof s.params), 0) << button;
        EXPECT_EQ(std::memcmp(&s.config, &before.config, sizeof s.config), 0) << button;
    }
}

// Odd ids are the gains and even ids the time constants, one pair to a row. The fields show seven
// decimals, so 0.0173 appears as "0.0173000".
TEST(AdjustDialogWidget, SixFieldsInThreeRowsGainLeftTimeConstantRight) {
    DriveState s = TunedStudy();
    Form form = MakeAdjustForm(s, s);
    FormDialog dialog(nullptr, form);
    dialog.show();
    EXPECT_EQ(Rows(dialog, form),
              (std::vector<std::vector<int>>{{101, 102}, {103, 104}, {105, 106}}));
    EXPECT_EQ(dialog.fieldEdit(adjust::Tt)->text(), "0.0173000");
    EXPECT_EQ(dialog.fieldEdit(adjust::Tc)->text(), "0.0032000");
    dialog.reject();
}

// configure changes the default configuration before the dialog opens, and editable holds the ids
// of the fields that must then be enabled.
struct EnableCase {
    const char* name;
    std::function<void(LoopConfig&)> configure;
    std::set<int> editable;
};

class AdjustEnableTable : public ::testing::TestWithParam<EnableCase> {};

TEST_P(AdjustEnableTable, EditableFieldsFollowTheConfiguration) {
    DriveState s = TunedStudy();
    GetParam().configure(s.config);
    // Collected while the dialog is open and compared as a whole set, so a field wrongly enabled
    // fails the test just as one wrongly disabled does.
    std::set<int> editable;
    QtConversation talk(nullptr);
    WhenModalOpens([&](QWidget* d) {
        for (int id = 101; id <= 106; ++id) {
            auto* e = d->findChild<QLineEdit*>(QString("field%1").arg(id));
            ASSERT_NE(e, nullptr);
            if (e->isEnabled()) editable.insert(id);
        }
        Click(d, "cancel");
    });
    EXPECT_EQ(RunAdjustCommand(s, s, talk), 0);
    EXPECT_EQ(editable, GetParam().editable);
}

// A PI regulator opens its gain and its time constant, a P regulator the gain alone. A relay
// current regulator, or no current loop, closes both 101 and 102, and the position pair 105 and
// 106 needs its loop switched on.
INSTANTIATE_TEST_SUITE_P(
    Configurations, AdjustEnableTable,
    ::testing::Values(
        EnableCase{"PiCurrentPiSpeed", [](LoopConfig&) {}, {101, 102, 103, 104}},
        EnableCase{"PCurrent", [](LoopConfig& c) { c.CurRegKind = kP; }, {101, 103, 104}},
        EnableCase{"RelayCurrent", [](LoopConfig& c) { c.CurRegKind = kRelay; }, {103, 104}},
        EnableCase{"NoCurrentLoop", [](LoopConfig& c) { c.CurLoopOn = 0; }, {103, 104}},
        EnableCase{"PSpeed", [](LoopConfig& c) { c.SpeedRegKind = kP; }, {101, 102, 103}},
        EnableCase{"PiPositionLoop",
                   [](LoopConfig& c) {
                       c.PosLoopOn = 1;
                       c.PosRegKind = kPI;
                   },
                   {101, 102, 103, 104, 105, 106}},
        EnableCase{"PPositionLoopRelayPSpeed",
                   [](LoopConfig& c) {
                       // The P position regulator opens 105 without 106, the relay closes 101 and
                       // 102, and the P speed regulator closes 104, which leaves 103 and 105.
                       c.PosLoopOn = 1;
                       c.PosRegKind = kP;
                       c.CurRegKind = kRelay;
                       c.SpeedRegKind = kP;
                   },
                   {103, 105}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdjustDialogWidget, NewTimeConstantBringsItsIntegralCoefficientAlong) {
    DriveState s = TunedStudy();
    s.config.PosLoopOn = 1;
    // 0.00000004 is less than half of the seventh decimal, so the field shows zero and OK reads
    // zero back.
    s.regs.Tp = 0.00000004f;
    s.regs.InvTp = 1 / 0.00000004f;
    QtConversation talk(nullptr);
    WhenModalOpens([](QWidget* d) {
        EXPECT_EQ(Child<QLineEdit>(d, "field106")->text(), "0.0000000");
        Type(d, "field104", "0.0064");
        Click(d, "ok");
    });
    EXPECT_EQ(RunAdjustCommand(s, s, talk), 1);
    EXPECT_EQ(s.regs.Tc, 0.0064f);
    // 1 / 0.0064 = 156.25: the coefficient is worked out anew from the typed time constant.
    EXPECT_EQ(s.regs.InvTc, 156.25f);
    EXPECT_EQ(s.regs.Tp, 0.0f) << "rounded to seven decimals on its way through the field";
    // A time constant of zero gives a coefficient of zero, not the infinity a plain division would
    // produce.
    EXPECT_EQ(s.regs.InvTp, 0.0f);
    EXPECT_EQ(s.regs.Tt, 0.0173f);
    // The expected value divides in double and rounds to float once at the end. The comparison is
    // exact, so the order of these steps matters.
    EXPECT_EQ(s.regs.InvTt, float(1.0 / double(0.0173f)));
}

TEST(AdjustDialogWidget, CancelAfterEditingLeavesAllNineSettings) {
    DriveState s = TunedStudy();
    s.config.PosLoopOn = 1;
    const RegulatorSettings before = s.regs;
    QtConversation talk(nullptr);
    WhenModalOpens([](QWidget* d) {
        // Every field is overwritten, so a value stored before the dialog was confirmed would show
        // up in the comparison.
        for (const char* f :
             {"field101", "field102", "field103", "field104", "field105", "field106"})
            Type(d, f, "0");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(RunAdjustCommand(s, s, talk), 0);
    EXPECT_EQ(std::memcmp(&s.regs, &before, sizeof before), 0);
}

}  // namespace
}  // namespace keldan::ui
