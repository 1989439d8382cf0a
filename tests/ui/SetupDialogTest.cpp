// The setup dialog through the real widget, opened by the setup command: what it shows, how the
// dependent controls follow the loop switches on the half-second timer, and what OK and Cancel
// leave in the configuration.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "commands/SetupCommand.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "ui/ModalDialogs.h"
#include "ui/QtConversation.h"
#include "ui/SetupDialogWidget.h"

namespace keldan::ui {
namespace {

using testing::WhenModalOpens;

// The configuration as a comparable value, in the order of the dialog's rows.
struct Config {
    // All members are plain int, so one pointer type, int Config::*, can name each of them; With
    // relies on this to build the expected values.
    int PosLoopOn, CurLoopOn, ExtTorqueOn, ElasticLoadOn, CurRegKind, SpeedRegKind, SpeedTuneKind,
        CurLimitOn, SpeedLimitOn;
    // The defaulted comparison covers all nine members, so a case also fails when a setting it
    // does not mention has changed.
    bool operator==(const Config&) const = default;
};

// The values are matched by position. They all end up as int, so swapping two of them would still
// compile and would make the tests compare the wrong settings; the order must follow the
// declaration of Config.
Config Of(const LoopConfig& c) {
    return {c.PosLoopOn,    c.CurLoopOn,     c.ExtTorqueOn, c.ElasticLoadOn, c.CurRegKind,
            c.SpeedRegKind, c.SpeedTuneKind, c.CurLimitOn,  c.SpeedLimitOn};
}

// GoogleTest finds this operator through the namespace of Config and prints readable settings when
// a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Config& c) {
    return os << "{pos " << c.PosLoopOn << ", cur " << c.CurLoopOn << ", ext " << c.ExtTorqueOn
              << ", elastic " << c.ElasticLoadOn << ", curKind " << c.CurRegKind << ", speedKind "
              << c.SpeedRegKind << ", tune " << c.SpeedTuneKind << ", curLimit " << c.CurLimitOn
              << ", speedLimit " << c.SpeedLimitOn << "}";
}

// In the order of Config: the current loop and the external torque are on, SpeedTuneKind is 1, and
// the rest is 0.
const Config kDefaults{0, 1, 1, 0, 0, 0, 1, 0, 0};

// These texts are compared exactly with the entries of the criteria list. In the cases below, two
// PI regulators offer oscillation and symmetric, a P current regulator with PI speed offers
// oscillation and modular, and a relay with PI speed offers oscillation alone. A P speed
// regulator, or no current loop, leaves modular alone.
const QString kOscillation = "пок-ль колебательности";
const QString kModular = "модульный оптимум";
const QString kSymmetric = "симметричный оптимум";

// What the dialog shows after the person's actions and one tick of its timer.
struct Seen {
    QStringList tuning;
    // -1 is also what a QComboBox reports when nothing is selected, so a Seen that was not filled
    // in cannot pass for a list with a selection.
    int tuningIndex = -1;
    bool curLimitEnabled = false;
    bool speedLimitEnabled = false;
    bool speedLimitShowsOn = false;
    Config live{};  // the configuration while the dialog is still open
};

// Takes everything in one go while the dialog is open, so the test can compare it after the
// command has returned and the widget may be gone.
Seen Look(SetupDialogWidget& w, const DriveState& s) {
    Seen seen;
    for (int i = 0; i < w.tuningCriteria()->count(); ++i)
        seen.tuning << w.tuningCriteria()->itemText(i);
    seen.tuningIndex = w.tuningCriteria()->currentIndex();
    // A pair counts as enabled only when both its buttons are, so a half-enabled pair reads as
    // disabled.
    seen.curLimitEnabled = w.onButton(SetupPair::CurLimit)->isEnabled() &&
                           w.offButton(SetupPair::CurLimit)->isEnabled();
    seen.speedLimitEnabled = w.onButton(SetupPair::SpeedLimit)->isEnabled() &&
                             w.offButton(SetupPair::SpeedLimit)->isEnabled();
    // Read separately from the enabled state, because a disabled pair can still show "on", as the
    // case with an absent position loop expects.
    seen.speedLimitShowsOn = w.onButton(SetupPair::SpeedLimit)->isChecked();
    seen.live = Of(s.config);
    return seen;
}

// Sends a mouse press and release through Qt's event handling, so a disabled button ignores it
// just as it would ignore a person's click.
void Press(QRadioButton* b) {
    // On the round mark: a button wider than its text does not answer a click past the text.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

// Setting the index in code emits currentIndexChanged but not activated, and nothing at all when
// the index stays the same. A dialog listening for activated alone would miss these choices.
void Choose(QComboBox* list, int index) {
    list->setFocus();
    list->setCurrentIndex(index);
}

// The cases fill this in by position. The first part drives the dialog, the middle part is what
// Look must report after a tick, and the last two are the configuration before and after the
// closing button. Where live and after differ, the difference is what OK wrote.
struct SetupCase {
    const char* name;
    std::function<void(DriveState&)> before;  // after the defaults, before the opening
    std::function<void(SetupDialogWidget&)> act;
    const char* close;  // "ok" or "cancel"
    QStringList tuning;
    int tuningIndex;
    bool curLimitEnabled;
    bool speedLimitEnabled;
    bool speedLimitShowsOn;
    Config live;
    Config after;
};

// Calling an empty std::function throws, so cases without a preparation or an action pass these
// do-nothing functions instead.
void Nothing(DriveState&) {}
void Untouched(SetupDialogWidget&) {}

class SetupDialogCases : public ::testing::TestWithParam<SetupCase> {};

// One run per case: prepare the configuration, act in the open dialog, let the timer tick, look,
// then close. The comparisons come after the command has returned, so a failure among them cannot
// leave the dialog open.
TEST_P(SetupDialogCases, ShowAndStore) {
    const SetupCase& k = GetParam();
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    k.before(s);
    // With the flag cleared the command opens on the configuration prepared here, including the
    // changes made by k.before. The first-opening test below covers a flag left as
    // ShellWorkingState sets it.
    working.SetupDefaultsPending = 0;
    Seen seen;
    QtConversation talk(nullptr);
    WhenModalOpens([&](QWidget* w) {
        auto* widget = dynamic_cast<SetupDialogWidget*>(w);
        ASSERT_NE(widget, nullptr);
        k.act(*widget);
        // Long enough for the first tick after the action but too short for a second full period:
        // 500 + 150 = 650 ms.
        QTest::qWait(SetupDialog::kTimerMs + 150);
        // Must come before the click, because OK may write further settings and the live
        // configuration would then no longer be visible by itself.
        seen = Look(*widget, s);
        testing::Click(widget, k.close);
    });
    const std::int16_t result = RunSetupCommand(s.config, working.SetupDefaultsPending, talk);
    // The command returns 1 for OK and 0 for Cancel, whatever was changed on the way.
    EXPECT_EQ(result, QString(k.close) == "ok" ? 1 : 0);
    EXPECT_EQ(seen.tuning, k.tuning);
    EXPECT_EQ(seen.tuningIndex, k.tuningIndex);
    EXPECT_EQ(seen.curLimitEnabled, k.curLimitEnabled);
    EXPECT_EQ(seen.speedLimitEnabled, k.speedLimitEnabled);
    EXPECT_EQ(seen.speedLimitShowsOn, k.speedLimitShowsOn);
    // Shows what reached the configuration before the closing button was pressed.
    EXPECT_EQ(seen.live, k.live);
    EXPECT_EQ(Of(s.config), k.after);
}

// Takes the configuration by value, so kDefaults stays as it is and each case describes only its
// difference from it.
Config With(Config c, int Config::*f, int v) {
    c.*f = v;
    return c;
}

// The form for several changes at once. They are applied in the order listed, so a member named
// twice would keep the later value.
Config With(Config c, std::initializer_list<std::pair<int Config::*, int>> changes) {
    for (auto [f, v] : changes) c.*f = v;
    return c;
}

// The cases pin down when each setting is written. Switching the current loop off reaches the
// configuration while the dialog is open and survives Cancel. With that loop off, SpeedTuneKind is
// still 1 at the tick and becomes 0 only with OK. A relay with a PI speed regulator is different:
// there SpeedTuneKind is already 0 while the dialog is open.
INSTANTIATE_TEST_SUITE_P(
    Interactions, SetupDialogCases,
    ::testing::Values(SetupCase{"DefaultsShownAndStored",
                                Nothing,
                                Untouched,
                                "ok",
                                {kOscillation, kSymmetric},
                                1,
                                true,
                                false,
                                false,
                                kDefaults,
                                kDefaults},
                      SetupCase{
                          "CurrentLoopOffFollowsOnTheTick",
                          Nothing,
                          [](SetupDialogWidget& w) { Press(w.offButton(SetupPair::CurLoop)); },
                          "ok",
                          {kModular},
                          0,
                          false,
                          false,
                          false,
                          With(kDefaults, &Config::CurLoopOn, 0),
                          With(kDefaults, {{&Config::CurLoopOn, 0}, {&Config::SpeedTuneKind, 0}})},
                      SetupCase{
                          "CancelKeepsTheLiveWriteOfTheCurrentLoop",
                          Nothing,
                          [](SetupDialogWidget& w) { Press(w.offButton(SetupPair::CurLoop)); },
                          "cancel",
                          {kModular},
                          0,
                          false,
                          false,
                          false,
                          With(kDefaults, &Config::CurLoopOn, 0),
                          With(kDefaults, &Config::CurLoopOn, 0)},
                      SetupCase{
                          "RelayWithPiSpeedOffersTheOscillationIndexOnly",
                          Nothing,
                          [](SetupDialogWidget& w) { Choose(w.currentRegulators(), 2); },
                          "ok",
                          {kOscillation},
                          0,
                          true,
                          false,
                          false,
                          With(kDefaults, {{&Config::CurRegKind, 2}, {&Config::SpeedTuneKind, 0}}),
                          With(kDefaults, {{&Config::CurRegKind, 2}, {&Config::SpeedTuneKind, 0}})},
                      SetupCase{
                          "RelayWithPSpeedOffersTheModularOptimumOnly",
                          Nothing,
                          [](SetupDialogWidget& w) {
                              // Both choices are made before the look, and the final pair decides:
                              // the list offers modular alone. SpeedTuneKind stays 1 here,
                              // although the relay with a PI speed regulator would have brought it
                              // to 0.
                              Choose(w.currentRegulators(), 2);
                              Choose(w.speedRegulators(), 1);
                          },
                          "cancel",
                          {kModular},
                          0,
                          true,
                          false,
                          false,
                          With(kDefaults, {{&Config::CurRegKind, 2}, {&Config::SpeedRegKind, 1}}),
                          With(kDefaults, {{&Config::CurRegKind, 2}, {&Config::SpeedRegKind, 1}})},
                      SetupCase{"PSpeedWithPiCurrentStoresTuneKindZeroOnOk",
                                Nothing,
                                [](SetupDialogWidget& w) { Choose(w.speedRegulators(), 1); },
                                "ok",
                                {kModular},
                                0,
                                true,
                                false,
                                false,
                                With(kDefaults, &Config::SpeedRegKind, 1),
                                With(kDefaults,
                                     {{&Config::SpeedRegKind, 1}, {&Config::SpeedTuneKind, 0}})},
                      SetupCase{
                          "PSpeedWithPCurrentOffersTheModularOptimumOnly",
                          [](DriveState& s) { s.config.CurRegKind = kP; },
                          [](SetupDialogWidget& w) { Choose(w.speedRegulators(), 1); },
                          "ok",
                          {kModular},
                          0,
                          true,
                          false,
                          false,
                          With(kDefaults, {{&Config::CurRegKind, 1}, {&Config::SpeedRegKind, 1}}),
                          With(kDefaults, {{&Config::CurRegKind, 1},
                                           {&Config::SpeedRegKind, 1},
                                           {&Config::SpeedTuneKind, 0}})},
                      // The list's selection follows the stored criterion, not a choice made since
                      // opening.
                      SetupCase{"PiToPCurrentKeepsTheStoredCriterion",
                                Nothing,
                                [](SetupDialogWidget& w) {
                                    // Index 0 is picked in the list, but the stored SpeedTuneKind
                                    // is still 1. Changing the current regulator refills the list
                                    // and selects index 1 again, so OK stores 1 and the earlier
                                    // pick is lost. In the next case no regulator changes, and the
                                    // same pick does reach the configuration.
                                    Choose(w.tuningCriteria(), 0);
                                    Choose(w.currentRegulators(), 1);
                                },
                                "ok",
                                {kOscillation, kModular},
                                1,
                                true,
                                false,
                                false,
                                With(kDefaults, &Config::CurRegKind, 1),
                                With(kDefaults, &Config::CurRegKind, 1)},
                      SetupCase{"OscillationIndexChosenInTheListIsStoredOnOk",
                                Nothing,
                                [](SetupDialogWidget& w) { Choose(w.tuningCriteria(), 0); },
                                "ok",
                                {kOscillation, kSymmetric},
                                0,
                                true,
                                false,
                                false,
                                kDefaults,
                                With(kDefaults, &Config::SpeedTuneKind, 0)},
                      SetupCase{"SpeedLimitOfAnAbsentPositionLoopStaysOnDisabled",
                                [](DriveState& s) { s.config.SpeedLimitOn = 1; },
                                Untouched,
                                "ok",
                                {kOscillation, kSymmetric},
                                1,
                                true,
                                false,
                                true,
                                With(kDefaults, &Config::SpeedLimitOn, 1),
                                With(kDefaults, &Config::SpeedLimitOn, 1)},
                      SetupCase{
                          "PositionLoopOnEnablesTheSpeedLimitPair",
                          Nothing,
                          [](SetupDialogWidget& w) {
                              // The two presses are stored at different moments. PosLoopOn is
                              // already 1 while the dialog is open, whereas CurLimitOn is still 0
                              // then and becomes 1 with OK.
                              Press(w.onButton(SetupPair::PosLoop));
                              Press(w.onButton(SetupPair::CurLimit));
                          },
                          "ok",
                          {kOscillation, kSymmetric},
                          1,
                          true,
                          true,
                          false,
                          With(kDefaults, &Config::PosLoopOn, 1),
                          With(kDefaults, {{&Config::PosLoopOn, 1}, {&Config::CurLimitOn, 1}})},
                      SetupCase{"ExternalTorqueAndElasticLoadAreReadOnlyOnOk",
                                Nothing,
                                [](SetupDialogWidget& w) {
                                    // Neither press has an effect: ExtTorqueOn stays 1 and
                                    // ElasticLoadOn stays 0, both at the tick and after the dialog
                                    // has closed.
                                    Press(w.offButton(SetupPair::ExtTorque));
                                    Press(w.onButton(SetupPair::ElasticLoad));
                                },
                                "cancel",
                                {kOscillation, kSymmetric},
                                1,
                                true,
                                false,
                                false,
                                kDefaults,
                                kDefaults}),
    [](const auto& info) { return std::string(info.param.name); });

// ApplySetupDefaults is deliberately not called here, and the pending flag keeps its initial
// value. The defaults must therefore come from the command itself, and they must stay even though
// the person cancels.
TEST(SetupDialogWidget, FirstOpeningShowsTheDefaultsAndCancelKeepsThem) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    QtConversation talk(nullptr);
    // A failed ASSERT in the handler leaves only the handler, and a handler that did not run would
    // check nothing; the flag makes either visible.
    bool looked = false;
    WhenModalOpens([&](QWidget* w) {
        auto* widget = dynamic_cast<SetupDialogWidget*>(w);
        ASSERT_NE(widget, nullptr);
        looked = true;
        EXPECT_EQ(widget->windowTitle(), "Ввод настройки");
        // The expected state of each pair. Both buttons are checked, so a pair with neither or
        // both of them pressed fails too.
        const std::pair<SetupPair, bool> shown[] = {
            {SetupPair::PosLoop, false},  {SetupPair::CurLoop, true},
            {SetupPair::ExtTorque, true}, {SetupPair::ElasticLoad, false},
            {SetupPair::CurLimit, false}, {SetupPair::SpeedLimit, false}};
        for (auto [pair, on] : shown) {
            EXPECT_EQ(widget->onButton(pair)->isChecked(), on) << int(pair);
            EXPECT_EQ(widget->offButton(pair)->isChecked(), !on) << int(pair);
        }
        // Each limit depends on its own loop: the position loop is off, so the speed limit is
        // disabled, while the running current loop leaves the current limit open.
        EXPECT_FALSE(widget->onButton(SetupPair::SpeedLimit)->isEnabled());
        EXPECT_TRUE(widget->onButton(SetupPair::CurLimit)->isEnabled());
        EXPECT_EQ(widget->currentRegulators()->currentText(), "ПИ-регулятор");
        EXPECT_EQ(widget->currentRegulators()->count(), 3);
        // The index in this list is the value stored in CurRegKind, so the relay at index 2 is the
        // 2 expected by the cases above.
        EXPECT_EQ(widget->currentRegulators()->itemText(2), "Релейный регулятор");
        EXPECT_EQ(widget->speedRegulators()->currentText(), "ПИ-регулятор");
        EXPECT_EQ(widget->speedRegulators()->count(), 2);
        EXPECT_EQ(widget->tuningCriteria()->currentText(), kSymmetric);
        // The period is written out as a number here, so a change to SetupDialog::kTimerMs cannot
        // pass unnoticed.
        EXPECT_EQ(widget->timer()->interval(), 500);
        EXPECT_TRUE(widget->timer()->isActive());
        testing::Click(widget, "cancel");
    });
    EXPECT_EQ(RunSetupCommand(s.config, working.SetupDefaultsPending, talk), 0);
    EXPECT_TRUE(looked);
    EXPECT_EQ(Of(s.config), kDefaults);
    // Cancel clears the flag as well, so the next opening starts from the stored configuration.
    EXPECT_EQ(working.SetupDefaultsPending, 0);
}

// Before the tick nothing follows the switch; the tick comes within half a second.
TEST(SetupDialogWidget, DependentControlsFollowTheCurrentLoopWithinHalfASecond) {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    // The dialog's logic and its widget are built directly, without the command, so that the
    // moment between the click and the tick can be examined. The configuration must outlive the
    // dialog, and the dialog the widget; the order of declaration sees to that.
    SetupDialog dialog(s.config);
    SetupDialogWidget widget(nullptr, dialog);
    widget.show();
    widget.timer()->start();  // the period starts with the click
    Press(widget.offButton(SetupPair::CurLoop));
    EXPECT_TRUE(widget.offButton(SetupPair::CurLoop)->isChecked());
    // The click changes the button and the dialog's own state at once, while the configuration
    // still holds 1 and the list still has its two criteria.
    EXPECT_FALSE(dialog.isOn(SetupPair::CurLoop));
    EXPECT_EQ(s.config.CurLoopOn, 1);
    EXPECT_EQ(widget.tuningCriteria()->count(), 2);
    QElapsedTimer clock;
    clock.start();
    // The list shrinks to one entry when the tick handles the switch, so its length serves as the
    // signal that the tick has come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.tuningCriteria()->count() == 1; }, 2000));
    // The 100 ms on top of the period allow for a late timer and for the polling in qWaitFor.
    EXPECT_LE(clock.elapsed(), SetupDialog::kTimerMs + 100);
    EXPECT_EQ(s.config.CurLoopOn, 0);
    EXPECT_FALSE(widget.onButton(SetupPair::CurLimit)->isEnabled());
    widget.reject();
    // The timer must stop with the dialog, or a later tick could go on writing to the
    // configuration after the person has left.
    EXPECT_FALSE(widget.timer()->isActive());
}

}  // namespace
}  // namespace keldan::ui
