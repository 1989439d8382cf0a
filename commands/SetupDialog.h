#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/DriveState.h"

namespace keldan {

// The configuration a run of the program offers first: current loop with PI current and PI
// speed regulators tuned to the symmetric optimum, external torque on, rigid load, no position
// loop and no limiting; PosRegKind is not touched.
void ApplySetupDefaults(LoopConfig& config);
// The setup command applies them once, on its first use, whether that dialog is then confirmed
// or cancelled: while `pending` (the shell's SetupDefaultsPending), which it then clears.
void ApplySetupDefaultsIfPending(LoopConfig& config, std::int16_t& pending);

// The On/Off pairs of the setup dialog.
enum class SetupPair { PosLoop, CurLoop, ExtTorque, ElasticLoad, CurLimit, SpeedLimit };
inline constexpr int kSetupPairCount = 6;

// Dialog 1102 while it is open. It works on the configuration directly, as the person sees it:
// a change of regulator in a list is written at once, and the loop switches are taken over by
// the half-second timer; Cancel undoes none of that, only OK reads every control.
class SetupDialog {
  public:
    explicit SetupDialog(LoopConfig& config);

    // What the dialog shows.
    bool isOn(SetupPair p) const { return pairs_[index(p)].on; }
    bool isEnabled(SetupPair p) const { return pairs_[index(p)].enabled; }
    const std::vector<std::string_view>& currentRegulators() const { return currentList_; }
    const std::vector<std::string_view>& speedRegulators() const { return speedList_; }
    const std::vector<std::string_view>& tuningCriteria() const { return tuningList_; }
    int currentRegulatorIndex() const { return currentIndex_; }
    int speedRegulatorIndex() const { return speedIndex_; }
    int tuningIndex() const { return tuningIndex_; }  // -1: nothing selected

    // What the person does.
    void check(SetupPair p, bool on) { pairs_[index(p)].on = on; }
    void selectCurrentRegulator(int i);
    void selectSpeedRegulator(int i);
    void selectTuning(int i);
    void tick();    // the 500 ms timer
    void accept();  // OK

    static constexpr int kTimerMs = 500;

  private:
    struct Pair {
        bool on = false;
        bool enabled = true;
    };
    static int index(SetupPair p) { return static_cast<int>(p); }
    void fillTuningList();

    LoopConfig& config_;
    std::array<Pair, kSetupPairCount> pairs_{};
    std::vector<std::string_view> currentList_, speedList_, tuningList_;
    int currentIndex_ = -1, speedIndex_ = -1, tuningIndex_ = -1;
};

}  // namespace keldan
