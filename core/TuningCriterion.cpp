#include "core/TuningCriterion.h"

#include "resources/StringTable.h"

namespace keldan {

// With a PI speed regulator over a P or PI current loop the setup dialog offers the oscillation
// index at index 0 and an optimum at index 1; the tuning falls back on the modular optimum over
// a P current loop and on the oscillation index over a PI one. Every other configuration has one
// criterion whatever the index says.
TuningCriterion SpeedLoopCriterion(const LoopConfig& c) {
    const bool speedP = c.SpeedRegKind == kP;
    if (!c.CurLoopOn) return TuningCriterion::ModularOptimum;
    if (c.CurRegKind == kP) {
        if (speedP) return TuningCriterion::ModularOptimum;
        return c.SpeedTuneKind == 0 ? TuningCriterion::OscillationIndex
                                    : TuningCriterion::ModularOptimum;
    }
    if (c.CurRegKind == kPI) {
        if (speedP) return TuningCriterion::ModularOptimum;
        return c.SpeedTuneKind == 1 ? TuningCriterion::SymmetricOptimum
                                    : TuningCriterion::OscillationIndex;
    }
    return speedP ? TuningCriterion::Crossover : TuningCriterion::OscillationIndex;
}

std::string_view CriterionName(TuningCriterion c, TextLanguage language) {
    switch (c) {
        case TuningCriterion::None:
            break;
        case TuningCriterion::ModularOptimum:
            return LoadString(str::CriterionModularOptimum, language);
        case TuningCriterion::SymmetricOptimum:
            return LoadString(str::CriterionSymmetricOptimum, language);
        case TuningCriterion::OscillationIndex:
            return LoadString(str::CriterionOscillationIndex, language);
        case TuningCriterion::Crossover:
            return LoadString(str::CriterionCrossover, language);
        case TuningCriterion::QualityFactor:
            return LoadString(str::CriterionQualityFactor, language);
        case TuningCriterion::CrossoverAndOscillationIndex:
            return LoadString(str::CriterionCrossoverAndOscillationIndex, language);
    }
    return {};
}

std::string_view CriterionKey(TuningCriterion c) {
    switch (c) {
        case TuningCriterion::None:
            break;
        case TuningCriterion::ModularOptimum:
            return "modular";
        case TuningCriterion::SymmetricOptimum:
            return "symmetric";
        case TuningCriterion::OscillationIndex:
            return "oscillation";
        case TuningCriterion::Crossover:
            return "crossover";
        case TuningCriterion::QualityFactor:
            return "quality";
        case TuningCriterion::CrossoverAndOscillationIndex:
            return "crossover-oscillation";
    }
    return {};
}

}  // namespace keldan
