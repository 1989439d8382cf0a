#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/Study.h"

namespace keldan::batch {

// One swept parameter of the parameters dialog and its values, as "--sweep NAME=FROM:TO:COUNT"
// or "NAME=FROM:TO:COUNT:log" gives them: COUNT values from FROM to TO, evenly spaced, or evenly
// on a logarithmic scale (FROM and TO then of one sign and not 0).
struct SweepAxis {
    int param = 0;  // in the parameters dialog's tab order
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

// The study with one point's values typed into the parameters dialog of every variant.
Study StudyAtPoint(const Study& study, const std::vector<SweepAxis>& axes,
                   const std::vector<double>& point);

// Runs the study once per point, each point in its own drive state and conversation, on
// `threads` threads, and gives the CSV: a header, then one row per point in the points' order:
// the swept values, "ok" or "отказ" with the reason, the regulator settings and the figures
// (the last variant's). A point whose commands refuse keeps its row; no report is written.
// `progress`, when given, is told from the threads how many points are done of all.
std::string SweepCsv(const Study& study, const std::vector<SweepAxis>& axes, int threads,
                     const std::function<void(std::size_t done, std::size_t total)>& progress = {});

// The threads a sweep uses unless told: one per core, at most kMaxSweepThreads.
int DefaultSweepThreads();

}  // namespace keldan::batch
