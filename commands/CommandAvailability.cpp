#include "commands/CommandAvailability.h"

#include <algorithm>

namespace keldan {
namespace {

constexpr std::array<int, kResultVarCount> kResultItemIds = {1021, 1022, 1023, 1024,
                                                             1025, 1029, 1026, 1027};

constexpr std::array<int, CommandAvailability::kCommandCount> kCommands = {
    cmd::Save,
    cmd::Exit,
    cmd::Setup,
    cmd::Params,
    cmd::CurrentValues,
    cmd::Tuning,
    cmd::Adjust,
    cmd::Realism,
    cmd::Integration,
    1021,
    1022,
    1023,
    1024,
    1025,
    1029,
    1026,
    1027,
    1031,
    1032,
    1033,
    1034,
    1035,
    1036,
    1037,
    1038,
    cmd::TransientFigures,
    cmd::FrequencyResponse,
    cmd::HelpIndex,
    cmd::HelpOnHelp,
    cmd::About,
};

int IndexOf(int id) {
    const auto* it = std::find(kCommands.begin(), kCommands.end(), id);
    return it == kCommands.end() ? -1 : static_cast<int>(it - kCommands.begin());
}

bool ValidVar(int var) {
    return var >= 0 && var < kResultVarCount;
}

}  // namespace

int ResultItemId(int var) {
    return ValidVar(var) ? kResultItemIds[var] : 0;
}

int GraphItemId(int var) {
    return ValidVar(var) ? cmd::GraphFirst + var : 0;
}

std::optional<int> ResultVarOfResultItem(int id) {
    const auto* it = std::find(kResultItemIds.begin(), kResultItemIds.end(), id);
    if (it == kResultItemIds.end()) return std::nullopt;
    return static_cast<int>(it - kResultItemIds.begin());
}

std::optional<int> ResultVarOfGraphItem(int id) {
    const int var = id - cmd::GraphFirst;
    if (!ValidVar(var)) return std::nullopt;
    return var;
}

CommandAvailability::CommandAvailability() {
    // The options of the drive as it is built belong to no step of a study: open at any time.
    for (int id :
         {cmd::Setup, cmd::Realism, cmd::Exit, cmd::HelpIndex, cmd::HelpOnHelp, cmd::About}) {
        set(id, true);
    }
}

const std::array<int, CommandAvailability::kCommandCount>& CommandAvailability::commands() {
    return kCommands;
}

bool CommandAvailability::isEnabled(int id) const {
    const int i = IndexOf(id);
    return i >= 0 && enabled_[i];
}

void CommandAvailability::set(int id, bool on) {
    const int i = IndexOf(id);
    if (i >= 0) enabled_[i] = on;
}

void CommandAvailability::afterSetup() {
    set(cmd::Params, true);
    for (int id : {cmd::CurrentValues, cmd::Tuning, cmd::Adjust, cmd::Integration, cmd::Save,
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
    if (config.ElasticLoadOn) {
        produce(6);
        produce(7);
    }
}

}  // namespace keldan
