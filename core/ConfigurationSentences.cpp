/*
 * Turns the loop configuration into an ordered list of sentences, one helper for each part, all
 * appending to the same vector. The order of the calls is therefore the order the reader sees. A
 * loop that is off gives its own sentence and ends its helper early, so the kinds and limits
 * stored for it are not read.
 */
#include "core/ConfigurationSentences.h"

#include "core/TuningCriterion.h"

namespace keldan {
namespace {

using S = ConfigSentence;

void currentLoop(const LoopConfig& c, std::vector<S>& out) {
    if (!c.CurLoopOn) {
        out.push_back(S::NoCurrentLoop);
        return;
    }
    // A kind other than P and PI is told as a relay here, while the tuning sentence tests for the
    // relay by name: the two agree just for kinds in range.
    if (c.CurRegKind == kP)
        out.push_back(S::CurrentRegP);
    else if (c.CurRegKind == kPI)
        out.push_back(S::CurrentRegPI);
    else
        out.push_back(S::CurrentRegRelay);
    out.push_back(!c.CurLimitOn ? S::NoCurrentLimit : S::CurrentLimit);
}

// Five separate tests, not a chain: with the kinds in their ranges exactly one of them holds.
void speedTuning(const LoopConfig& c, std::vector<S>& out) {
    if (!c.CurLoopOn) {
        out.push_back(S::ModularOptimumWithoutCurrentLoop);
        return;
    }
    // The same criterion function picks the rule in the tuning itself, so the sentence names the
    // rule that is applied.
    const bool oscillation = SpeedLoopCriterion(c) == TuningCriterion::OscillationIndex;
    if (c.CurRegKind == kP && c.SpeedRegKind == kP) out.push_back(S::ModularOptimum);
    if (c.CurRegKind == kPI && c.SpeedRegKind == kP) out.push_back(S::ModularOptimum);
    if (c.CurRegKind == kRelay) out.push_back(S::RelayOscillationIndex);
    if (c.CurRegKind == kP && c.SpeedRegKind == kPI)
        out.push_back(oscillation ? S::PCurrentOscillationIndex : S::PCurrentModularOptimum);
    if (c.CurRegKind == kPI && c.SpeedRegKind == kPI)
        out.push_back(oscillation ? S::PiCurrentOscillationIndex : S::PiCurrentSymmetricOptimum);
}

void positionLoop(const LoopConfig& c, std::vector<S>& out) {
    if (!c.PosLoopOn) {
        out.push_back(S::NoPositionLoop);
        out.push_back(S::SpeedReference);
        return;
    }
    out.push_back(c.PosRegKind == kPI ? S::PositionRegPI : S::PositionRegP);
    out.push_back(!c.SpeedLimitOn ? S::NoSpeedLimit : S::SpeedLimit);
    out.push_back(S::PositionGearRatio);
    out.push_back(S::PositionReference);
}

void load(const LoopConfig& c, std::vector<S>& out) {
    if (!c.ElasticLoadOn) {
        out.push_back(S::RigidLoad);
        return;
    }
    out.push_back(S::ElasticLoad);
    if (!c.PosLoopOn) out.push_back(S::LoadGearRatio);
    out.push_back(S::Stiffness);
    out.push_back(S::Losses);
}

}  // namespace

std::vector<ConfigSentence> DescribeConfiguration(const LoopConfig& c) {
    std::vector<S> out;
    // The longest list has 12 entries: 2 for the current loop, 1 speed regulator, 1 tuning, 4
    // position loop, 3 elastic load, 1 torque. The vector thus never reallocates.
    out.reserve(14);
    currentLoop(c, out);
    out.push_back(c.SpeedRegKind == kP ? S::SpeedRegP : S::SpeedRegPI);
    speedTuning(c, out);
    positionLoop(c, out);
    load(c, out);
    out.push_back(!c.ExtTorqueOn ? S::NoExternalTorque : S::ExternalTorque);
    return out;
}

}  // namespace keldan
