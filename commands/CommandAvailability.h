#pragma once

#include <array>
#include <optional>

#include "core/DriveState.h"

namespace keldan {

// Command ids of the main menu and its keys.
namespace cmd {
inline constexpr int HelpIndex = 512, HelpOnHelp = 513, About = 514, Exit = 515;
inline constexpr int Setup = 1001, Params = 1002, CurrentValues = 1003, Tuning = 1004,
                     Adjust = 1005, Integration = 1011, Save = 1020;
// The drive as it is built: the options beyond the ideal model, last of the input popup.
inline constexpr int Realism = 1940;
inline constexpr int GraphFirst = 1031;  // + ResultVar
// The analysis popup: the figures of the last run, the frequency responses of the tuned loops.
inline constexpr int TransientFigures = 1041, FrequencyResponse = 1042;
}  // namespace cmd

// The results menu numbers its items 1021-1027 and 1029 in menu order, so id 1029 is variable 5
// and ids 1026, 1027 are variables 6 and 7; the graph items are simply 1031 + variable.
int ResultItemId(int var);
int GraphItemId(int var);
std::optional<int> ResultVarOfResultItem(int id);
std::optional<int> ResultVarOfGraphItem(int id);

// Which menu commands can be chosen. Only a command that succeeded changes anything, and only
// the setup command grays items: a new description invalidates the tuning and the table, a new
// tuning or integration leaves what an earlier run produced available. The frequency responses
// follow the tuning, the transient figures the integration.
class CommandAvailability {
  public:
    CommandAvailability();  // as the program starts: setup, exit, help and the about box

    // False for an id that is not a menu command.
    bool isEnabled(int id) const;

    void afterSetup();
    void afterParams();
    void afterTuning();
    // The four variables every drive produces, the reference-side ones of a position loop, and
    // the load's own ones of an elastic load.
    void afterIntegration(const LoopConfig& config);

    // Every command of the menu, in menu order.
    static constexpr int kCommandCount = 30;
    static const std::array<int, kCommandCount>& commands();

  private:
    void set(int id, bool on);
    std::array<bool, kCommandCount> enabled_{};
};

}  // namespace keldan
