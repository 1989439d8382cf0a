/*
 * Runs the whole tuning conversation: it asks for consent, shows the inertia figures, designs the
 * current and speed loops, reports them, and then hands over to the position design if there is a
 * position loop. The current and speed part is computed on a working copy, while the position part
 * reads and writes the caller's tuning directly, so the first must be stored before the second
 * starts. A result of 0 means the tuning did not run to its end, not that nothing was stored.
 */
#include "commands/RegulatorTuning.h"

#include <optional>
#include <string>
#include <variant>

#include "commands/PositionTuning.h"
#include "commands/RelayDialog.h"
#include "commands/TuningText.h"
#include "core/CurrentSpeedTuning.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// Builds the report from the same configuration flags that describe the loops. Without a current
// loop it returns early, with only the speed regulator to describe.
std::string resultMessage(const DriveState& s) {
    const LoopConfig& c = s.config;
    const RegulatorSettings& r = s.regs;
    std::string text;
    if (!c.CurLoopOn) {
        AppendText(text, str::NoCurrentLoop);
        if (c.SpeedRegKind == kP) {
            AppendText(text, str::NoCurSpeedRegP);
            AppendValue(text, str::NoCurSpeedRegPGain, r.Kpc);
        } else {
            AppendText(text, str::NoCurSpeedRegPI);
            AppendValue(text, str::NoCurSpeedRegPIGain, r.Kpc);
            AppendValue(text, str::NoCurSpeedRegPITc, r.Tc);
        }
        return text;
    }
    if (c.CurRegKind == kP) {
        AppendText(text, str::CurRegPTuned);
        AppendValue(text, str::CurRegPGain, r.Kpt);
    } else if (c.CurRegKind == kPI) {
        AppendText(text, str::CurRegPITuned);
        AppendValue(text, str::CurRegPIGain, r.Kpt);
        AppendValue(text, str::CurRegPITt, r.Tt);
    } else {
        // Reached for any kind other than P and PI; it prints no numbers, only fixed texts.
        AppendText(text, str::CurRegRelayTuned);
        AppendText(text, str::CurRegRelayNoGain);
        AppendText(text, str::CurRegRelayNoTimeConstant);
    }
    if (c.SpeedRegKind == kP) {
        AppendText(text, str::SpeedRegPTuned);
        AppendValue(text, str::SpeedRegPGain, r.Kpc);
    } else {
        AppendText(text, str::SpeedRegPITuned);
        AppendValue(text, str::SpeedRegPIGain, r.Kpc);
        AppendValue(text, str::SpeedRegPITc, r.Tc);
    }
    return text;
}

}  // namespace

std::int16_t TuneRegulators(DriveDescription& drive, DriveTuning& tuning, std::int16_t& choice,
                            Conversation& talk) {
    if (!talk.ask(LoadString(str::Attention), LoadString(str::AskTuning))) return 0;

    // J and Tm are shown before the design starts: where they are undefined the design is
    // refused first, naming what was typed, so that no message shows them.
    if (const std::optional<Refusal> refused = CheckMechanicalTimeConstant(drive.params)) {
        RefuseTuning(talk, *refused);
        return 0;
    }
    std::string inertia;
    AppendValue(inertia, str::InertiaJ, drive.params.J);
    AppendValue(inertia, str::TimeConstantTm, drive.params.Tm);
    talk.tell(LoadString(str::Information), inertia);

    // The design runs on a copy and lands in one piece, so refused data change nothing.
    DriveState work{drive, tuning, {}};
    // The rule returns either a number or a Refusal, so the refusal has to be ruled out before
    // std::get<float>, which would throw on the other alternative.
    const RuleResult<float> wn = LoadNaturalFrequency(work.params, work.config);
    if (const Refusal* refused = std::get_if<Refusal>(&wn)) {
        RefuseTuning(talk, *refused);
        return 0;
    }
    // Wn goes into the copy before the relay form and the loop design, as both are given the copy.
    work.design.Wn = std::get<float>(wn);

    if (work.config.CurLoopOn && work.config.CurRegKind == kRelay) {
        Form relay = MakeRelayForm(work);
        if (!talk.fill(relay)) {
            // Cancelling the relay dialog still stores Wn, and nothing else; the refusals before
            // and after this point leave the tuning untouched.
            tuning.design.Wn = work.design.Wn;
            return 0;
        }
        // The relay answers go into the copy only, so they are lost if the design below is
        // refused.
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
    // Assigns only the tuning part of the copy; the description in drive is not written here.
    tuning = work;

    talk.tell(LoadString(str::Information), resultMessage(work));

    // TunePositionLoop needs the new Wcs already in tuning: its warning prints Wcs / 3 as a bound,
    // so Wcs = 30 gives 10. If it returns 0, the current and speed settings stored above remain,
    // and only the closing message is skipped.
    if (drive.config.PosLoopOn && TunePositionLoop(drive, tuning, choice, talk) == 0) return 0;

    talk.tell(LoadString(str::Information), LoadString(str::TuningDone));
    return 1;
}

}  // namespace keldan
