#include "commands/RegulatorTuning.h"

#include <string>
#include <variant>

#include "commands/PositionTuning.h"
#include "commands/RelayDialog.h"
#include "commands/TuningText.h"
#include "core/CurrentSpeedTuning.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

std::string resultMessage(const DriveState& s) {
    const LoopConfig& c = s.config;
    const RegulatorSettings& r = s.regs;
    std::string text;
    if (!c.CurLoopOn) {
        AppendText(text, 1255);
        if (c.SpeedRegKind == kP) {
            AppendText(text, 1256);
            AppendValue(text, 1257, r.Kpc);
        } else {
            AppendText(text, 1258);
            AppendValue(text, 1259, r.Kpc);
            AppendValue(text, 1260, r.Tc);
        }
        return text;
    }
    if (c.CurRegKind == kP) {
        AppendText(text, 1264);
        AppendValue(text, 1265, r.Kpt);
    } else if (c.CurRegKind == kPI) {
        AppendText(text, 1266);
        AppendValue(text, 1267, r.Kpt);
        AppendValue(text, 1268, r.Tt);
    } else {
        AppendText(text, 1261);
        AppendText(text, 1262);
        AppendText(text, 1263);
    }
    if (c.SpeedRegKind == kP) {
        AppendText(text, 1269);
        AppendValue(text, 1270, r.Kpc);
    } else {
        AppendText(text, 1271);
        AppendValue(text, 1272, r.Kpc);
        AppendValue(text, 1273, r.Tc);
    }
    return text;
}

}  // namespace

std::int16_t TuneRegulators(DriveState& state, Conversation& talk) {
    if (!talk.ask(Text(str::Attention), Text(str::AskTuning))) return 0;

    std::string inertia;
    AppendValue(inertia, 1253, state.params.J);
    AppendValue(inertia, 1254, state.params.Tm);
    talk.tell(Text(str::Information), inertia);

    // The design runs on a copy and lands in one piece, so refused data change nothing.
    DriveState work = state;
    const RuleResult<float> wn = LoadNaturalFrequency(work.params, work.config);
    if (const Refusal* refused = std::get_if<Refusal>(&wn)) {
        RefuseTuning(talk, *refused);
        return 0;
    }
    work.design.Wn = std::get<float>(wn);

    if (work.config.CurLoopOn && work.config.CurRegKind == kRelay) {
        Form relay = MakeRelayForm(work);
        if (!talk.fill(relay)) {
            state.design.Wn = work.design.Wn;
            return 0;
        }
        ApplyRelayForm(relay, work);
    }
    const RuleResult<CurrentSpeedSettings> tuned = TuneCurrentAndSpeedLoops(work);
    if (const Refusal* refused = std::get_if<Refusal>(&tuned)) {
        RefuseTuning(talk, *refused);
        return 0;
    }
    const CurrentSpeedSettings& settings = std::get<CurrentSpeedSettings>(tuned);
    work.regs = settings.regs;
    work.gains = settings.gains;
    work.design.Wcs = settings.Wcs;
    state = work;

    talk.tell(Text(str::Information), resultMessage(state));

    if (state.config.PosLoopOn && TunePositionLoop(state, talk) == 0) return 0;

    talk.tell(Text(str::Information), Text(str::TuningDone));
    return 1;
}

}  // namespace keldan
