#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/DriveModel.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"
#include "core/ModelShape.h"

namespace keldan {

// A run's trace as it is kept: its steps grouped into at most kTraceColumns consecutive time
// columns, each with the time and the result columns' values of its first step and their
// smallest and largest values over all its steps. A short run has a column per step; a long one
// loses no peak, however narrow, since every step enters its column's extremes. Fewer
// columns than a wide screen has pixels: each costs the run a few instructions more at its
// start, and a plot folds the extremes of neighbours together anyway.
inline constexpr int kTraceColumns = 1024;
// The result columns a trace holds: every one but the time.
inline constexpr int kTracedValues = kTimeColumn;

struct DenseTrace {
    std::vector<float> t;  // each column's first step's time, s, ascending
    std::array<std::vector<float>, kTracedValues> first, low, high;
    std::array<bool, kTracedValues> produced{};  // the columns the configuration writes
    long steps = 0;

    std::size_t size() const { return t.size(); }
};

// Gathers the trace of one integration run from every step's base state (what the rows store),
// taken at the step's end time as the rows take it. Prepare() reserves all it needs; sample()
// allocates nothing and does a few comparisons per state component. The values are the
// model's state; the rows' scaling through the gear is applied once per column by trace().
class RunTrace {
  public:
    void prepare(const DriveState& state, const StepPlan& plan);

    template <class Shape>
    KELDAN_INLINE_STEP void sample(float t, const StateVector& base) {
        if (left_ == 0) openColumn(t, base);
        --left_;
        // Four components at a time: the run's loop is bound by the instructions it issues,
        // and a step adds here two wide comparisons per four components.
        constexpr int kLanes = (Shape::N + kLaneWidth - 1) / kLaneWidth;
        ForEachComponent<kLanes>([&](int j) KELDAN_INLINE_STEP {
            const Lane v = LaneOf(base, j);
            low_[j] = v < low_[j] ? v : low_[j];
            high_[j] = v > high_[j] ? v : high_[j];
        });
    }

    // The columns so far, scaled as the rows are.
    DenseTrace trace() const;

  private:
    static constexpr int kLaneWidth = 4;
    static constexpr int kLaneCount = (kStateSize + kLaneWidth - 1) / kLaneWidth;
    using Lane = float __attribute__((vector_size(kLaneWidth * sizeof(float))));
    // Components 4j .. 4j+3; past the state the last component stands in again.
    KELDAN_INLINE_STEP static Lane LaneOf(const StateVector& x, int j) {
        const auto at = [&](int i) { return x[i < kStateSize ? i : kStateSize - 1]; };
        const int i = kLaneWidth * j;
        return Lane{at(i), at(i + 1), at(i + 2), at(i + 3)};
    }
    using Lanes = std::array<Lane, kLaneCount>;
    void openColumn(float t, const StateVector& base);

    DriveState state_{};  // its configuration and gear ratio scale the columns
    long stepsPerColumn_ = 1;
    long left_ = 0;
    long steps_ = 0;
    Lanes low_{}, high_{};  // the open column's extremes
    std::vector<float> t_;
    std::vector<StateVector> first_;
    std::vector<Lanes> lowAll_, highAll_;  // the closed columns' extremes
    std::size_t count_ = 0;
};

}  // namespace keldan
