/*
 * Plays a variant's setup answers into a SetupDialog in the order its controls depend on:
 * switches, a tick, regulators, then the tuning criterion. The criterion is looked up in the list
 * the dialog holds at that moment, and a miss becomes a message that spells out that list. Only
 * AnswerSetupDialog applies the pending defaults and accepts the dialog.
 */
#include "batch/SetupAnswers.h"

#include "batch/CriterionNames.h"
#include "commands/SetupDialog.h"

namespace keldan::batch {
namespace {

constexpr std::pair<SetupKey, SetupPair> kPairs[] = {
    {kPosLoopOn, SetupPair::PosLoop},     {kCurLoopOn, SetupPair::CurLoop},
    {kExtTorqueOn, SetupPair::ExtTorque}, {kElasticLoadOn, SetupPair::ElasticLoad},
    {kCurLimitOn, SetupPair::CurLimit},   {kSpeedLimitOn, SetupPair::SpeedLimit},
};

// Where the open dialog's list has the criterion asked for, -1 when it does not.
int AskedIndex(const SetupDialog& dialog, const Variant& v) {
    // Needs speedTuneName or setup[kSpeedTuneKind] to be set, as AnswerSetup checks; the index is
    // dereferenced unchecked when there is no name. A name takes precedence over an index.
    const auto& list = dialog.tuningCriteria();
    if (v.speedTuneName) {
        for (size_t i = 0; i < list.size(); ++i)
            if (*v.speedTuneName == CriterionNameOf(list[i])) return static_cast<int>(i);
        return -1;
    }
    const int i = *v.setup[kSpeedTuneKind];
    return i >= 0 && static_cast<size_t>(i) < list.size() ? i : -1;
}

std::string NotOffered(const SetupDialog& dialog, const Variant& v) {
    const auto& list = dialog.tuningCriteria();
    std::string error = KELDAN_TR("ключ setup.SpeedTuneKind: ");
    if (v.speedTuneName)
        error += KELDAN_TR("критерия \"") + *v.speedTuneName + KELDAN_TR("\" нет в списке; ");
    error += KELDAN_TR("в этой настройке список критериев");
    if (list.empty()) return error + KELDAN_TR(" пуст.");
    error += KELDAN_TR(" содержит только");
    for (size_t i = 0; i < list.size(); ++i)
        error += (i ? ", " : " ") + std::to_string(i) + " \"" + CriterionNameOf(list[i]) + "\" (" +
                 std::string(list[i]) + ")";
    return error + ".";
}

}  // namespace

bool AnswerSetupDialog(LoopConfig& config, std::int16_t& setupDefaultsPending, const Variant& v,
                       std::string& error) {
    ApplySetupDefaultsIfPending(config, setupDefaultsPending);
    SetupDialog dialog(config);
    // A refusal returns before accept(), but the pending defaults have been applied by then.
    if (!AnswerSetup(dialog, v, error)) return false;
    dialog.accept();
    return true;
}

bool AnswerSetup(SetupDialog& dialog, const Variant& v, std::string& error) {
    // A switch the variant leaves out is not touched, so it stays as the dialog opened with it.
    for (const auto& [key, pair] : kPairs)
        if (v.setup[key]) dialog.check(pair, *v.setup[key] != 0);
    dialog.tick();
    if (v.setup[kCurRegKind]) dialog.selectCurrentRegulator(*v.setup[kCurRegKind]);
    if (v.setup[kSpeedRegKind]) dialog.selectSpeedRegulator(*v.setup[kSpeedRegKind]);
    if (v.setup[kSpeedTuneKind] || v.speedTuneName) {
        // Looked up only after the switches and regulators are set, since the offered list depends
        // on the configuration.
        const int i = AskedIndex(dialog, v);
        if (i < 0) {
            error = NotOffered(dialog, v);
            return false;
        }
        dialog.selectTuning(i);
    }
    return true;
}

}  // namespace keldan::batch
