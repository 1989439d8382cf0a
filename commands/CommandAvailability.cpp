/*
 * Keeps one enabled flag per menu command and translates between result variables and the ids of
 * their menu items. The after... methods are the transitions: setup closes what depends on a
 * tuning or a run, and parameters, tuning and integration each open further commands without
 * closing any. They do not check the order in which they are called, so the caller must invoke
 * each one only once its command has succeeded.
 */
#include "commands/CommandAvailability.h"

#include <algorithm>

namespace keldan {
namespace {

// The position is the result variable, and both directions of the translation read this one array.
// Id 1029 therefore stands at position 5, ahead of 1026 and 1027.
constexpr std::array<CommandId, kResultVarCount> kResultItemIds = {
    CommandId{1021}, CommandId{1022}, CommandId{1023}, CommandId{1024},
    CommandId{1025}, CommandId{1029}, CommandId{1026}, CommandId{1027}};

// The position here is also the index into enabled_. An id missing from this list can never be
// enabled, because set ignores it and isEnabled answers false.
constexpr std::array<CommandId, CommandAvailability::kCommandCount> kCommands = {
    cmd::Save,
    cmd::Exit,
    cmd::Setup,
    cmd::Params,
    cmd::CurrentValues,
    cmd::Tuning,
    cmd::Adjust,
    cmd::Realism,
    cmd::Integration,
    CommandId{1021},
    CommandId{1022},
    CommandId{1023},
    CommandId{1024},
    CommandId{1025},
    CommandId{1029},
    CommandId{1026},
    CommandId{1027},
    CommandId{1031},
    CommandId{1032},
    CommandId{1033},
    CommandId{1034},
    CommandId{1035},
    CommandId{1036},
    CommandId{1037},
    CommandId{1038},
    cmd::TransientFigures,
    cmd::FrequencyResponse,
    cmd::HelpIndex,
    cmd::HelpOnHelp,
    cmd::About,
};

int IndexOf(CommandId id) {
    const auto* it = std::find(kCommands.begin(), kCommands.end(), id);
    return it == kCommands.end() ? -1 : static_cast<int>(it - kCommands.begin());
}

bool ValidVar(int var) {
    return var >= 0 && var < kResultVarCount;
}

}  // namespace

CommandId ResultItemId(int var) {
    return ValidVar(var) ? kResultItemIds[var] : CommandId{};
}

CommandId GraphItemId(int var) {
    return ValidVar(var) ? CommandId{cmd::GraphFirst.value + var} : CommandId{};
}

std::optional<int> ResultVarOfResultItem(CommandId id) {
    const auto* it = std::find(kResultItemIds.begin(), kResultItemIds.end(), id);
    if (it == kResultItemIds.end()) return std::nullopt;
    return static_cast<int>(it - kResultItemIds.begin());
}

// The range check follows the subtraction, so ids on both sides are refused: 1038 gives 7, while
// 1039 gives 8 and no variable.
std::optional<int> ResultVarOfGraphItem(CommandId id) {
    const int var = id.value - cmd::GraphFirst.value;
    if (!ValidVar(var)) return std::nullopt;
    return var;
}

// The flags start out false through the member's initializer, so only the commands named here are
// open at first.
CommandAvailability::CommandAvailability() {
    // The options of the drive as it is built belong to no step of a study: open at any time.
    for (CommandId id :
         {cmd::Setup, cmd::Realism, cmd::Exit, cmd::HelpIndex, cmd::HelpOnHelp, cmd::About}) {
        set(id, true);
    }
}

const std::array<CommandId, CommandAvailability::kCommandCount>& CommandAvailability::commands() {
    return kCommands;
}

bool CommandAvailability::isEnabled(CommandId id) const {
    const int i = IndexOf(id);
    return i >= 0 && enabled_[i];
}

void CommandAvailability::set(CommandId id, bool on) {
    const int i = IndexOf(id);
    if (i >= 0) enabled_[i] = on;
}

// Setup, exit, realism and the help commands are left untouched and so stay open. Parameters open
// here, while tuning stays closed until afterParams.
void CommandAvailability::afterSetup() {
    set(cmd::Params, true);
    for (CommandId id : {cmd::CurrentValues, cmd::Tuning, cmd::Adjust, cmd::Integration, cmd::Save,
                         cmd::TransientFigures, cmd::FrequencyResponse}) {
        set(id, false);
    }
    for (int v = 0; v < kResultVarCount; ++v) {
        set(ResultItemId(v), false);
        set(GraphItemId(v), false);
    }
}

void CommandAvailability::afterParams() {
    set(cmd::CurrentValues, true);
    set(cmd::Tuning, true);
}

void CommandAvailability::afterTuning() {
    set(cmd::Adjust, true);
    set(cmd::Integration, true);
    set(cmd::FrequencyResponse, true);
}

// Needs the configuration the run was made with, since that decides which variables have results.
// It only opens items: after a run with a position loop, a later one without it leaves variables 0
// and 5 open until the next setup.
void CommandAvailability::afterIntegration(const LoopConfig& config) {
    set(cmd::Save, true);
    set(cmd::TransientFigures, true);
    auto produce = [this](int var) {
        set(ResultItemId(var), true);
        set(GraphItemId(var), true);
    };
    for (int v = 1; v <= 4; ++v) produce(v);
    if (config.PosLoopOn) {
        produce(0);
        produce(5);
    }
    // Variables 6 and 7 are result items 1026 and 1027, and graph items 1037 and 1038.
    if (config.ElasticLoadOn) {
        produce(6);
        produce(7);
    }
}

}  // namespace keldan
