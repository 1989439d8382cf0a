#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "core/RunTrace.h"
#include "core/TransientFigures.h"
#include "view/RunSettings.h"

namespace keldan {

// One completed integration as the comparison window shows it.
struct KeptRun {
    int number = 0;            // since the program started, from 1
    std::int32_t variant = 0;  // the report section F2 would write it as
    std::string change;        // from the run before, or what says there is none
    RunSettings settings;
    TuningGains gains;  // the tuning's loop gains: the frequency grid and designs read them
    TransientFigures figures;
    DenseTrace trace;

    // "Прогон 3, вариант 1: Jn 0.0461 → 0.1"
    std::string label() const;
    // The drive as the run was made, as far as its loops' models and designs need it.
    DriveState state() const;
};

// The completed runs since the program started, the last kCapacity of them, oldest first.
class RunStore {
  public:
    static constexpr std::size_t kCapacity = 20;
    // The most changes a label names; the rest are counted.
    static constexpr std::size_t kChangesNamed = 3;

    // `variantNo`: the report section the run would be saved as, the shell's next one.
    const KeptRun& keep(const DriveState& state, IntegrationMethod method, std::int32_t variantNo,
                        const TransientFigures& figures, DenseTrace trace);

    const std::deque<KeptRun>& runs() const { return runs_; }
    // The run with this number, or null when it is no longer kept.
    const KeptRun* find(int number) const;

  private:
    std::deque<KeptRun> runs_;
    std::optional<RunSettings> previous_;
    int counted_ = 0;
};

}  // namespace keldan
