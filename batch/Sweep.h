#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Study.h"

namespace keldan::batch {

// One swept parameter of the parameters dialog and its values, as "--sweep NAME=FROM:TO:COUNT"
// or "NAME=FROM:TO:COUNT:log" gives them: COUNT values from FROM to TO, evenly spaced, or evenly
// on a logarithmic scale (FROM and TO then of one sign and not 0).
struct SweepAxis {
    int param = 0;     // in the parameters dialog's tab order
    int realism = -1;  // or, when not -1 (param then -1), an option of the drive as built
    std::string name;
    std::vector<double> values;
};

// The most points one axis may have, and the whole grid: a million runs of a study are hours
// of work already, and every point keeps its row until the sweep ends.
inline constexpr long kMaxSweepCount = 1000000;
inline constexpr long kMaxSweepPoints = 1000000;
// The most threads a sweep runs on: more than any machine's cores, fewer than the system gives.
inline constexpr int kMaxSweepThreads = 1024;

// Every value of the axis must be one a field of the parameters dialog stores: a finite number
// within the float range that does not round to 0 unless it is 0.
std::optional<SweepAxis> ParseSweepAxis(const std::string& text, std::string& error);

// Whether the grid of the axes has at most kMaxSweepPoints points; a message when not.
bool SweepGridWithinCap(const std::vector<SweepAxis>& axes, std::string& error);

// Every point of the grid the axes span, the first axis the slowest to change.
std::vector<std::vector<double>> SweepPoints(const std::vector<SweepAxis>& axes);

// How many points the grid has, and the values of point `index` (0-based) in that order, without
// holding the others.
std::size_t SweepPointCount(const std::vector<SweepAxis>& axes);
std::vector<double> SweepPoint(const std::vector<SweepAxis>& axes, std::size_t index);

// "--shard K/N": the K-th of N contiguous parts of the points (1 <= K <= N), each as near an
// N-th of them as whole points allow; the parts' rows, K = 1 to N one after another, are the
// whole sweep's rows.
struct SweepShard {
    long part = 1;   // K
    long parts = 1;  // N
};

std::optional<SweepShard> ParseSweepShard(const std::string& text, std::string& error);

// The points [first, last) of a shard of `points` points.
std::pair<std::size_t, std::size_t> ShardRange(std::size_t points, SweepShard shard);

// Receives the sweep's text a piece at a time (the header, then each row with its line end);
// false stops the sweep (a reader that went away).
using SweepSink = std::function<bool(std::string_view)>;
// Told, on the thread that gives the rows out, how many of the run's points are done of all.
using SweepProgress = std::function<void(std::size_t done, std::size_t total)>;

// Runs the study once per point of the shard, each point in its own drive state and
// conversation, on `threads` threads, and gives the CSV to `sink` as it goes: the header, then
// one row per point in the points' order, each as soon as it and every row before it are done.
// At most a small window of rows per thread waits for an earlier one, so memory stays flat
// however many points there are. False when the sink refused a piece.
bool RunSweep(const Study& study, const std::vector<SweepAxis>& axes, int threads, SweepShard shard,
              const SweepSink& sink, const SweepProgress& progress = {});

// The study with one point's values typed into the parameters dialog of every variant.
Study StudyAtPoint(const Study& study, const std::vector<SweepAxis>& axes,
                   const std::vector<double>& point);

// RunSweep into the file at `path`. A regular file (or a new one) is written beside as a
// temporary file that replaces it only when whole, so a failure leaves the earlier CSV; a FIFO or
// a device (/dev/stdout) is written in place. False with the system's reason.
bool WriteSweepFile(const Study& study, const std::vector<SweepAxis>& axes, int threads,
                    SweepShard shard, const std::string& path, std::string& error,
                    const SweepProgress& progress = {});

// The whole sweep's CSV as one text (RunSweep's pieces joined): a header, then one row per point
// in the points' order: the swept values, "ok" or "отказ" with the reason, the regulator
// settings and the figures (the last variant's). A point whose commands refuse keeps its row; no
// report is written.
std::string SweepCsv(const Study& study, const std::vector<SweepAxis>& axes, int threads,
                     SweepShard shard = {});

// The threads a sweep uses unless told: one per core, at most kMaxSweepThreads.
int DefaultSweepThreads();

}  // namespace keldan::batch
