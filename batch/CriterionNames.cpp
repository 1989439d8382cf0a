#include "batch/CriterionNames.h"

#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

// The study file's names of the speed loop's criteria, stable whatever list holds them: the
// dialog's entries are its own texts, and an entry's index changes with the configuration.
struct CriterionName {
    const char* name;
    int text;  // the dialog's entry
};
constexpr CriterionName kCriteria[] = {
    {"modular", str::TuneModularOptimum},
    {"symmetric", str::TuneSymmetricOptimum},
    {"oscillation", str::TuneOscillationIndex},
};

}  // namespace

const char* CriterionNameOf(std::string_view entry) {
    for (const CriterionName& c : kCriteria)
        if (LoadString(c.text) == entry) return c.name;
    return "";
}

std::string SpeedCriterionNames() {
    std::string names;
    for (const CriterionName& c : kCriteria)
        names += std::string(names.empty() ? "" : ", ") + c.name;
    return names;
}

}  // namespace keldan::batch
