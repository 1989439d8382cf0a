#pragma once

#include <vector>

#include "core/DriveState.h"

namespace keldan {

// The loop configuration told as sentences, in the order the current values dialog lists them
// and the report's configuration paragraph prints them. Each face has its own texts for a
// sentence (the dialog the string table's, the report its own); the choice of sentences is made
// here once, so the two cannot disagree.
enum class ConfigSentence {
    NoCurrentLoop,
    CurrentRegP,
    CurrentRegPI,
    CurrentRegRelay,
    NoCurrentLimit,
    CurrentLimit,  // with Upt
    SpeedRegP,
    SpeedRegPI,
    ModularOptimumWithoutCurrentLoop,
    ModularOptimum,
    RelayOscillationIndex,     // with Msk
    PCurrentOscillationIndex,  // with Msk
    PCurrentModularOptimum,
    PiCurrentOscillationIndex,  // with Msk
    PiCurrentSymmetricOptimum,
    NoPositionLoop,
    SpeedReference,  // with Upc
    PositionRegPI,
    PositionRegP,
    NoSpeedLimit,
    SpeedLimit,
    PositionGearRatio,  // with Ired
    PositionReference,  // with Upp
    RigidLoad,
    ElasticLoad,
    LoadGearRatio,  // with Ired; only without a position loop, which gives it already
    Stiffness,      // with Cn
    Losses,         // with Xn
    NoExternalTorque,
    ExternalTorque,  // with Mv
};

std::vector<ConfigSentence> DescribeConfiguration(const LoopConfig& c);

}  // namespace keldan
