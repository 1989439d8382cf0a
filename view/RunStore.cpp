/*
 * Turns each finished integration into a numbered record and keeps the newest ones for comparison.
 * Settings are snapshotted and compared with the preceding run's to make the label's change text,
 * and a record can later be expanded into a drive state or looked up by number.
 */
#include "view/RunStore.h"

#include <string>
#include <utility>

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// With five changes and `named` at 3, three are joined by commas and the format receives the
// remaining 2.
std::string ChangeText(const std::vector<std::string>& changes, std::size_t named) {
    if (changes.empty()) return std::string(LoadString(str::RunUnchanged));
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < named; ++i) {
        if (i > 0) text += ", ";
        text += changes[i];
    }
    if (changes.size() > named) {
        const std::string format(LoadString(str::RunMoreChanges));
        text += FormatC(format.c_str(), static_cast<int>(changes.size() - named));
    }
    return text;
}

}  // namespace

std::string KeptRun::label() const {
    const std::string format(LoadString(str::RunLabel));
    return FormatC(format.c_str(), number, static_cast<int>(variant)) + change;
}

// Members of the drive state not assigned here keep their defaults.
DriveState KeptRun::state() const {
    DriveState s;
    s.params = settings.params;
    s.realism = settings.realism;
    s.config = settings.config;
    s.regs = settings.regs;
    s.design = settings.design;
    s.integration = settings.integration;
    s.gains = gains;
    return s;
}

const KeptRun& RunStore::keep(const DriveState& state, IntegrationMethod method,
                              std::int32_t variantNo, const TransientFigures& figures,
                              DenseTrace trace) {
    KeptRun run;
    run.number = ++counted_;
    run.variant = variantNo;
    run.settings = SettingsOfRun(state, method);
    run.gains = state.gains;
    // This must precede the update of `previous_`, or the run would be compared with itself.
    run.change = previous_ ? ChangeText(ChangesBetween(*previous_, run.settings), kChangesNamed)
                           : std::string(LoadString(str::RunFirst));
    run.figures = figures;
    run.trace = std::move(trace);
    previous_ = run.settings;
    // Dropping the oldest first keeps the size within kCapacity; numbers are not reused, so `find`
    // returns null for a dropped run.
    if (runs_.size() == kCapacity) runs_.pop_front();
    runs_.push_back(std::move(run));
    return runs_.back();
}

const KeptRun* RunStore::find(int number) const {
    for (const KeptRun& r : runs_)
        if (r.number == number) return &r;
    return nullptr;
}

}  // namespace keldan
