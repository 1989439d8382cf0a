#include "batch/SetupAnswers.h"

#include "commands/SetupDialog.h"

namespace keldan::batch {
namespace {

constexpr std::pair<SetupKey, SetupPair> kPairs[] = {
    {kPosLoopOn, SetupPair::PosLoop},     {kCurLoopOn, SetupPair::CurLoop},
    {kExtTorqueOn, SetupPair::ExtTorque}, {kElasticLoadOn, SetupPair::ElasticLoad},
    {kCurLimitOn, SetupPair::CurLimit},   {kSpeedLimitOn, SetupPair::SpeedLimit},
};

}  // namespace

bool AnswerSetupDialog(DriveState& state, const Variant& v, std::string& error) {
    ApplySetupDefaultsIfPending(state);
    SetupDialog dialog(state);
    if (!AnswerSetup(dialog, v, error)) return false;
    dialog.accept();
    return true;
}

bool AnswerSetup(SetupDialog& dialog, const Variant& v, std::string& error) {
    for (const auto& [key, pair] : kPairs)
        if (v.setup[key]) dialog.check(pair, *v.setup[key] != 0);
    dialog.tick();
    if (v.setup[kCurRegKind]) dialog.selectCurrentRegulator(*v.setup[kCurRegKind]);
    if (v.setup[kSpeedRegKind]) dialog.selectSpeedRegulator(*v.setup[kSpeedRegKind]);
    if (const auto& tune = v.setup[kSpeedTuneKind]) {
        const auto& list = dialog.tuningCriteria();
        if (*tune < 0 || static_cast<size_t>(*tune) >= list.size()) {
            error = "ключ setup.SpeedTuneKind: в этой настройке список критериев";
            if (list.empty()) {
                error += " пуст.";
            } else {
                error += " содержит только";
                for (size_t i = 0; i < list.size(); ++i)
                    error +=
                        (i ? ", " : " ") + std::to_string(i) + " \"" + std::string(list[i]) + "\"";
                error += ".";
            }
            return false;
        }
        dialog.selectTuning(*tune);
    }
    return true;
}

}  // namespace keldan::batch
