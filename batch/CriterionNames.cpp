#include "batch/CriterionNames.h"

#include "core/TuningCriterion.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

// The study file's names of the speed loop's criteria, stable whatever list holds them: the
// dialog's entries are its own texts, and an entry's index changes with the configuration.
struct OfferedCriterion {
    TuningCriterion criterion;
    TextId text;  // the dialog's entry
};
constexpr OfferedCriterion kCriteria[] = {
    {TuningCriterion::ModularOptimum, str::TuneModularOptimum},
    {TuningCriterion::SymmetricOptimum, str::TuneSymmetricOptimum},
    {TuningCriterion::OscillationIndex, str::TuneOscillationIndex},
};

}  // namespace

const char* CriterionNameOf(std::string_view entry) {
    for (const OfferedCriterion& c : kCriteria)
        if (LoadString(c.text) == entry) return CriterionKey(c.criterion).data();
    return "";
}

std::string SpeedCriterionNames() {
    std::string names;
    for (const OfferedCriterion& c : kCriteria)
        names += std::string(names.empty() ? "" : ", ") + std::string(CriterionKey(c.criterion));
    return names;
}

}  // namespace keldan::batch
