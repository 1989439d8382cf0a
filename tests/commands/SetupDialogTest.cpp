/*
 * Operates the setup dialog through its object, with no window: the tests prepare a LoopConfig,
 * open a SetupDialog on it, work its controls and compare what it shows with what the config
 * holds. The dialog writes into that same config, and not all at one moment. The current loop
 * switch arrives at tick(), a chosen current regulator at once, and a criterion picked by hand
 * only at accept(). A change to the dialog has to keep these moments as well as the final values.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"

namespace keldan {
namespace {

using List = std::vector<std::string_view>;

// Applies the defaults directly, without the pending flag, for tests that need only the resulting
// configuration.
DriveState FirstOpening() {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    return s;
}

TEST(SetupDialog, FirstOpeningShowsTheDefaultConfiguration) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    // Set before the defaults are applied, so that an overwrite would show.
    s.config.PosRegKind = 1;
    ApplySetupDefaultsIfPending(s.config, working.SetupDefaultsPending);
    // The call clears the flag it was given, which is what stops a second application.
    EXPECT_EQ(working.SetupDefaultsPending, 0);
    EXPECT_EQ(s.config.PosRegKind, 1);  // the tuning's, not the setup's
    SetupDialog d(s.config);
    EXPECT_FALSE(d.isOn(SetupPair::PosLoop));
    EXPECT_TRUE(d.isOn(SetupPair::CurLoop));
    EXPECT_TRUE(d.isOn(SetupPair::ExtTorque));
    EXPECT_FALSE(d.isOn(SetupPair::ElasticLoad));
    EXPECT_FALSE(d.isOn(SetupPair::CurLimit));
    EXPECT_TRUE(d.isEnabled(SetupPair::CurLimit));
    EXPECT_FALSE(d.isOn(SetupPair::SpeedLimit));
    // On and enabled are separate: both limits are off, but only the current limit can be
    // switched, since the speed limit waits for the position loop.
    EXPECT_FALSE(d.isEnabled(SetupPair::SpeedLimit));
    EXPECT_EQ(d.currentRegulators(), (List{"ПИ-регулятор", "П-регулятор", "Релейный регулятор"}));
    EXPECT_EQ(d.speedRegulators(), (List{"ПИ-регулятор", "П-регулятор"}));
    EXPECT_EQ(d.currentRegulatorIndex(), 0);
    EXPECT_EQ(d.speedRegulatorIndex(), 0);
    EXPECT_EQ(d.tuningCriteria(), (List{"пок-ль колебательности", "симметричный оптимум"}));
    EXPECT_EQ(d.tuningIndex(), 1);
}

TEST(SetupDialog, DefaultsAreAppliedOnceEvenWhenTheFirstOpeningIsCancelled) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaultsIfPending(s.config, working.SetupDefaultsPending);
    {
        // Destroyed without accept(), as when the dialog is cancelled.
        SetupDialog d(s.config);
        d.check(SetupPair::CurLoop, false);
        d.tick();  // taken over live; Cancel does not undo it
    }
    EXPECT_EQ(s.config.CurLoopOn, 0);
    ApplySetupDefaultsIfPending(s.config, working.SetupDefaultsPending);  // the second opening
    // The default is on, so a second application would show here as 1.
    EXPECT_EQ(s.config.CurLoopOn, 0);
}

struct ListCase {
    const char* name;
    // The configuration as the dialog finds it; storedTune is the criterion index held before
    // opening.
    std::int16_t curLoop, curReg, speedReg, storedTune;
    List entries;
    int selected;
    // Differs from storedTune where the stored index does not fit the list: a stored 1 with a
    // single entry becomes 0.
    std::int16_t tuneAfterOk;
};

class TuningList : public ::testing::TestWithParam<ListCase> {};

TEST_P(TuningList, OffersTheCriteriaOfTheChosenRegulators) {
    const ListCase& c = GetParam();
    DriveState s = FirstOpening();
    // Overwrites four of the defaults, so the cases differ in nothing else.
    s.config.CurLoopOn = c.curLoop;
    s.config.CurRegKind = c.curReg;
    s.config.SpeedRegKind = c.speedReg;
    s.config.SpeedTuneKind = c.storedTune;
    SetupDialog d(s.config);
    EXPECT_EQ(d.tuningCriteria(), c.entries);
    EXPECT_EQ(d.tuningIndex(), c.selected);
    d.accept();
    EXPECT_EQ(s.config.SpeedTuneKind, c.tuneAfterOk);
}

// The regulators decide the list. With no current loop, or with a P speed regulator, one entry is
// left. A PI speed regulator brings the first criterion, joined by a second that depends on the
// current regulator: P and PI add different ones, the relay adds none.
INSTANTIATE_TEST_SUITE_P(
    Configurations, TuningList,
    ::testing::Values(ListCase{"NoCurrentLoop", 0, kPI, kPI, 0, {"модульный оптимум"}, 0, 0},
                      ListCase{"PCurrentPSpeed", 1, kP, kP, 0, {"модульный оптимум"}, 0, 0},
                      ListCase{"PICurrentPSpeed", 1, kPI, kP, 1, {"модульный оптимум"}, 0, 0},
                      ListCase{"PCurrentPISpeed",
                               1,
                               kP,
                               kPI,
                               1,
                               {"пок-ль колебательности", "модульный оптимум"},
                               1,
                               1},
                      ListCase{"PICurrentPISpeed",
                               1,
                               kPI,
                               kPI,
                               0,
                               {"пок-ль колебательности", "симметричный оптимум"},
                               0,
                               0},
                      ListCase{"RelayPSpeed", 1, kRelay, kP, 0, {"модульный оптимум"}, 0, 0},
                      ListCase{
                          "RelayPISpeed", 1, kRelay, kPI, 1, {"пок-ль колебательности"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupDialog, SwitchingTheCurrentLoopOffActsAtTheNextTick) {
    DriveState s = FirstOpening();
    SetupDialog d(s.config);
    d.check(SetupPair::CurLoop, false);
    EXPECT_TRUE(d.isEnabled(SetupPair::CurLimit));  // not yet
    d.tick();
    EXPECT_FALSE(d.isEnabled(SetupPair::CurLimit));
    // The list is rebuilt in the same tick. Both regulators are still PI, so it is the missing
    // loop alone that shortens it.
    EXPECT_EQ(d.tuningCriteria(), List{"модульный оптимум"});
    EXPECT_EQ(s.config.CurLoopOn, 0);
    EXPECT_EQ(s.config.SpeedTuneKind, 1);  // written by the list, even before OK
}

TEST(SetupDialog, ChangingTheCurrentRegulatorKeepsTheStoredCriterionSelected) {
    DriveState s = FirstOpening();
    SetupDialog d(s.config);
    d.selectTuning(0);  // read only at OK
    d.selectCurrentRegulator(kP);
    EXPECT_EQ(s.config.CurRegKind, kP);
    EXPECT_EQ(d.tuningCriteria(), (List{"пок-ль колебательности", "модульный оптимум"}));
    // The rebuilt list takes its selection from the config, so the 0 picked above is dropped.
    // Index 1 now stands for another criterion than before the change.
    EXPECT_EQ(d.tuningIndex(), 1);
}

TEST(SetupDialog, DisabledSpeedLimitingKeepsWhatItShows) {
    DriveState s = FirstOpening();
    // The position loop is off by default, which disables this control. It must still show the
    // stored 1 and write it back at accept().
    s.config.SpeedLimitOn = 1;
    SetupDialog d(s.config);
    EXPECT_FALSE(d.isEnabled(SetupPair::SpeedLimit));
    EXPECT_TRUE(d.isOn(SetupPair::SpeedLimit));
    d.accept();
    EXPECT_EQ(s.config.SpeedLimitOn, 1);
}

TEST(SetupDialog, PositionLoopSwitchEnablesSpeedLimitingAndOkStoresEveryControl) {
    DriveState s = FirstOpening();
    SetupDialog d(s.config);
    d.check(SetupPair::PosLoop, true);
    // Speed limiting becomes available only once the position switch has been taken over.
    d.tick();
    EXPECT_TRUE(d.isEnabled(SetupPair::SpeedLimit));
    d.check(SetupPair::SpeedLimit, true);
    d.check(SetupPair::ElasticLoad, true);
    d.check(SetupPair::ExtTorque, false);
    // Leaves one criterion in the list, so accept() stores 0 although the dialog opened on 1.
    d.selectSpeedRegulator(kP);
    d.accept();
    const LoopConfig& c = s.config;
    EXPECT_EQ(c.PosLoopOn, 1);
    EXPECT_EQ(c.SpeedLimitOn, 1);
    EXPECT_EQ(c.ElasticLoadOn, 1);
    EXPECT_EQ(c.ExtTorqueOn, 0);
    EXPECT_EQ(c.SpeedRegKind, kP);
    EXPECT_EQ(c.SpeedTuneKind, 0);  // the only entry
}

}  // namespace
}  // namespace keldan
