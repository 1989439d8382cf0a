#pragma once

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

// The most points one axis may have.
inline constexpr long kMaxSweepCount = 1000000;

std::optional<SweepAxis> ParseSweepAxis(const std::string& text, std::string& error);

// Every point of the grid the axes span, the first axis the slowest to change.
std::vector<std::vector<double>> SweepPoints(const std::vector<SweepAxis>& axes);

// The study with one point's values typed into the parameters dialog of every variant.
Study StudyAtPoint(const Study& study, const std::vector<SweepAxis>& axes,
                   const std::vector<double>& point);

// Runs the study once per point, each point in its own drive state and conversation, on
// `threads` threads, and gives the CSV: a header, then one row per point in the points' order:
// the swept values, "ok" or "отказ" with the reason, the regulator settings and the figures
// (the last variant's). A point whose commands refuse keeps its row; no report is written.
std::string SweepCsv(const Study& study, const std::vector<SweepAxis>& axes, int threads);

// The threads a sweep uses unless told: one per core.
int DefaultSweepThreads();

}  // namespace keldan::batch
