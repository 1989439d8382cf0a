#pragma once

#include <string_view>

#include "core/DriveState.h"
#include "resources/StringTable.h"

namespace keldan {

// What a loop's regulator was tuned to. The drive record keeps the speed loop's choice as
// SpeedTuneKind, an index into the setup dialog's list, whose entries depend on the regulators;
// SpeedLoopCriterion reads that index, and nothing else does.
enum class TuningCriterion {
    None,                          // a relay current regulator: set by its band
    ModularOptimum,                // the current loop, and the speed loop in most configurations
    SymmetricOptimum,              // PI speed over a PI current loop
    OscillationIndex,              // Msk
    Crossover,                     // P speed over a relay current loop: the entered band
    QualityFactor,                 // a P position regulator: Dobr
    CrossoverAndOscillationIndex,  // a PI position regulator: Wcp and Mp
};

// The speed loop's criterion for a configuration, as the tuning applies it.
TuningCriterion SpeedLoopCriterion(const LoopConfig& c);

// The criterion in the program's words ("модульный оптимум" ...), empty for None.
std::string_view CriterionName(TuningCriterion c, TextLanguage language = CurrentTextLanguage());

// The criterion's name in a study file ("modular" ...), empty for None.
std::string_view CriterionKey(TuningCriterion c);

}  // namespace keldan
