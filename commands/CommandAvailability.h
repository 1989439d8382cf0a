#pragma once

#include <array>
#include <optional>

#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// Command ids of the main menu and its keys.
namespace cmd {
inline constexpr CommandId HelpIndex{512}, HelpOnHelp{513}, About{514}, Exit{515};
inline constexpr CommandId Setup{1001}, Params{1002}, CurrentValues{1003}, Tuning{1004},
    Adjust{1005}, Integration{1011}, Save{1020};
// The drive as it is built: the options beyond the ideal model, last of the input popup.
inline constexpr CommandId Realism{1940};
inline constexpr CommandId GraphFirst{1031};  // + ResultVar
// The analysis popup: the figures of the last run, the frequency responses of the tuned loops.
inline constexpr CommandId TransientFigures{1041}, FrequencyResponse{1042};
}  // namespace cmd

// The results menu numbers its items 1021-1027 and 1029 in menu order, so id 1029 is variable 5
// and ids 1026, 1027 are variables 6 and 7; the graph items are simply 1031 + variable.
CommandId ResultItemId(int var);
CommandId GraphItemId(int var);
std::optional<int> ResultVarOfResultItem(CommandId id);
std::optional<int> ResultVarOfGraphItem(CommandId id);

// Which menu commands can be chosen. Only a command that succeeded changes anything, and only
// the setup command grays items: a new description invalidates the tuning and the table, a new
// tuning or integration leaves what an earlier run produced available. The frequency responses
// follow the tuning, the transient figures the integration.
class CommandAvailability {
  public:
    CommandAvailability();  // as the program starts: setup, exit, help and the about box

    // False for an id that is not a menu command.
    bool isEnabled(CommandId id) const;

    void afterSetup();
    void afterParams();
    void afterTuning();
    // The four variables every drive produces, the reference-side ones of a position loop, and
    // the load's own ones of an elastic load.
    void afterIntegration(const LoopConfig& config);

    // Every command of the menu, in menu order.
    static constexpr int kCommandCount = 30;
    static const std::array<CommandId, kCommandCount>& commands();

  private:
    void set(CommandId id, bool on);
    std::array<bool, kCommandCount> enabled_{};
};

}  // namespace keldan
