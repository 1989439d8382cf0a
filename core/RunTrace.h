#pragma once

#include <array>
#include <cstddef>
#include <cstring>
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
// taken at the step's end time as the rows take it. Prepare() reserves all it needs and finds
// the components the configuration's columns show; sample() allocates nothing and does a few
// comparisons per state component; a column's close stores its extremes straight into each
// component's own row of numbers. The values are the model's state; the rows' scaling through
// the gear is applied by trace(), which otherwise only copies.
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
    // Components 4j .. 4j+3; past the state the last component stands in again. A lane inside
    // the state is one load.
    KELDAN_INLINE_STEP static Lane LaneOf(const StateVector& x, int j) {
        const int i = kLaneWidth * j;
        if (i + kLaneWidth <= kStateSize) {
            Lane v;
            std::memcpy(&v, x.data() + i, sizeof v);
            return v;
        }
        const auto at = [&](int k) { return x[k < kStateSize ? k : kStateSize - 1]; };
        return Lane{at(i), at(i + 1), at(i + 2), at(i + 3)};
    }
    using Lanes = std::array<Lane, kLaneCount>;
    void openColumn(float t, const StateVector& base);

    DriveState state_{};  // its configuration and gear ratio scale the columns
    long stepsPerColumn_ = 1;
    long left_ = 0;
    long steps_ = 0;
    Lanes low_{}, high_{};  // the open column's extremes
    // The state components the result columns are made of, each kept as its own row of numbers
    // (by column of the trace), so that a column closes with a few stores and the trace is read
    // out by copying.
    struct Kept {
        int component = 0;
        std::vector<float> first, low, high;  // the closed columns' extremes; all columns' first
    };
    std::array<Kept, kTracedValues> kept_{};
    int keptCount_ = 0;
    std::array<int, kTracedValues> keptOf_{};  // the result column's kept component
    // The same, read by the closing of a column without going through the vectors.
    std::array<int, kTracedValues> componentOf_{};
    std::array<float*, kTracedValues> firstAt_{}, lowAt_{}, highAt_{};
    std::array<bool, kTracedValues> produced_{}, geared_{};
    std::vector<float> t_;
    std::size_t count_ = 0;
};

}  // namespace keldan
