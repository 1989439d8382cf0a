#pragma once

#include <cstdint>

#include "core/DivisorCheck.h"
#include "core/DriveState.h"

namespace keldan {

// What a design step of the position regulator stores.
struct PositionLoopSettings {
    TuningGains gains;
    RegulatorSettings regs;
    PositionDesign design;
    std::int16_t PosRegKind = 0;

    static PositionLoopSettings Of(const DriveState& s);
    // The design's values go into the tuning, the regulator's kind into the configuration.
    void StoreIn(DriveTuning& tuning, LoopConfig& config) const;
};

enum class PositionVerdict {
    Designed,      // a regulator: settings complete
    Rejected,      // the figures fail the separation or range test: settings hold what was computed
    Refused,       // a value the step would divide by is zero or not finite, or a value it would
                   // store overflows, or a setting's rule does not hold: nothing is stored
    RefusedIndex,  // the oscillation index typed is not above 1: nothing is stored, and the
                   // person chooses the design data again
};

struct PositionStep {
    PositionVerdict verdict = PositionVerdict::Refused;
    PositionLoopSettings settings;
    Refusal refusal;  // for Refused and RefusedIndex
};

// Each rule reads the drive record with the step's dialog answers applied.

// P regulator for the quality factor Dobr, once Dobr is clear of the inner loops.
PositionStep DesignForQualityFactor(const DriveState& s);
// P regulator for the quality factor Vmax/Epos that the allowed dynamic error demands.
PositionStep DesignForDynamicError(const DriveState& s);
// PI regulator for the crossover Wcp; the oscillation index it gives must lie in ]1, 1.3].
PositionStep DesignForCrossover(const DriveState& s);
// PI regulator for the oscillation index Mp; the crossover it gives must be clear of the inner
// loops. An index not above 1 is refused; one that gives no real time constant otherwise leaves
// Tp, InvTp and Wcp as they were.
PositionStep DesignForOscillationIndex(const DriveState& s);

}  // namespace keldan
