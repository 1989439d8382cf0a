#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/Study.h"
#include "batch/Sweep.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"

namespace keldan::batch {

// The study the window holds, as one variant of a study file: the configuration as the setup
// dialog has it, every parameter the configuration lets the person edit, the relay band, the
// position design's data and the integration's, each typed so that it reads back as the window's
// float. The regulators are tuned again at every point (a varied parameter changes the tuning);
// the position design is answered by the way its result was reached: a P regulator from its
// quality factor, a PI regulator from the dynamic error and the crossover.
Study StudyOfWindow(const DriveState& state, IntegrationMethod method);

// The parameters (tab order of the parameters dialog) whose fields the configuration opens.
std::vector<int> EditableParams(const DriveState& state);

// One axis from the texts of the variation dialog, by the sweep's own rules; a fault in the
// program's words when the texts do not make one.
std::optional<SweepAxis> VariationAxis(int param, const std::string& from, const std::string& to,
                                       const std::string& count, bool log, std::string& error);
// Whether the grid stays within the sweep's cap; the message when not.
bool VariationGridWithinCap(const std::vector<SweepAxis>& axes, std::string& error);

// One row of the sweep's CSV, read back for drawing.
struct VariationPoint {
    std::vector<double> values;  // the swept values
    bool ok = false;
    std::string reason;                        // why the point was refused
    std::vector<std::optional<double>> cells;  // after the reason, by column; empty: no figure
};

struct VariationTable {
    std::vector<std::string> figures;  // the columns after the reason
    std::vector<VariationPoint> points;
};

// Reads the CSV RunSweep writes for `axisCount` axes.
VariationTable ReadVariationCsv(std::string_view csv, std::size_t axisCount);

// A sweep run on its own threads while the window goes on: the rows come through RunSweep, the
// same code as the batch runner's --sweep, so the text gathered is that runner's CSV byte for
// byte. Cancel stops it after the rows in flight; a cancelled run has no result.
class VariationRun {
  public:
    VariationRun(Study study, std::vector<SweepAxis> axes, int threads);
    ~VariationRun();
    VariationRun(const VariationRun&) = delete;
    VariationRun& operator=(const VariationRun&) = delete;

    void cancel() { cancelled_ = true; }
    std::size_t total() const { return total_; }
    std::size_t done() const { return done_; }
    bool finished() const { return finished_; }
    // Finished with every row (not cancelled).
    bool complete() const { return complete_; }
    // Waits for the threads to end.
    void wait();
    // The CSV, once complete; empty otherwise.
    std::string csv() const;

  private:
    Study study_;
    std::vector<SweepAxis> axes_;
    std::size_t total_;
    std::atomic<std::size_t> done_{0};
    std::atomic<bool> cancelled_{false}, finished_{false}, complete_{false};
    mutable std::mutex mutex_;
    std::string csv_;
    std::thread thread_;
};

}  // namespace keldan::batch
