#include "core/RunTrace.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/Rounding.h"

namespace keldan {

void RunTrace::prepare(const DriveState& state, const StepPlan& plan) {
    state_ = state;
    steps_ = plan.steps;
    stepsPerColumn_ = std::max(1L, (plan.steps + kTraceColumns - 1) / kTraceColumns);
    left_ = 0;
    count_ = 0;
    t_.resize(kTraceColumns);
    first_.resize(kTraceColumns);
    lowAll_.resize(kTraceColumns);
    highAll_.resize(kTraceColumns);
}

// Rare: once per column. A run that takes more steps than planned goes on in its last column.
void RunTrace::openColumn(float t, const StateVector& base) {
    if (count_ == t_.size()) {
        left_ = std::numeric_limits<long>::max();
        return;
    }
    if (count_ > 0) {
        lowAll_[count_ - 1] = low_;
        highAll_[count_ - 1] = high_;
    }
    t_[count_] = t;
    first_[count_] = base;
    for (int j = 0; j < kLaneCount; ++j) low_[j] = high_[j] = LaneOf(base, j);
    ++count_;
    left_ = stepsPerColumn_;
}

DenseTrace RunTrace::trace() const {
    DenseTrace out;
    out.steps = steps_;
    out.t.assign(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(count_));
    // The rows' own store says which columns the configuration writes, from which component
    // and whether through the gear: a column it leaves alone keeps the marker, and a component
    // of 1 shows up as itself or as 1/Ired.
    constexpr float kUnwritten = std::numeric_limits<float>::lowest();
    const float Ired = state_.params.Ired;
    std::array<int, kTracedValues> component{};
    std::array<bool, kTracedValues> geared{};
    for (int i = 0; i < kStateSize; ++i) {
        ResultRow probe;
        for (int c = 0; c < kTracedValues; ++c) probe.column(c) = kUnwritten;
        StateVector unit{};
        unit[i] = 1;
        detail::StoreRow(state_, unit, 0, probe);
        for (int c = 0; c < kTracedValues; ++c) {
            if (probe.column(c) == kUnwritten) continue;
            out.produced[c] = true;
            if (probe.column(c) != 0) {
                component[c] = i;
                geared[c] = probe.column(c) != 1.0f || Ired == 1.0f;
            }
        }
    }
    // The open column is the last one: the trace may be read while the run goes on.
    const auto extremes = [&](const std::vector<Lanes>& closed, const Lanes& open, std::size_t k,
                              int i) {
        const Lanes& lanes = k + 1 < count_ ? closed[k] : open;
        return lanes[i / kLaneWidth][i % kLaneWidth];
    };
    for (int c = 0; c < kTracedValues; ++c) {
        if (!out.produced[c]) continue;
        const int i = component[c];
        // As the rows scale a value through the gear: in double, rounded once.
        const auto scaled = [&](float v) { return geared[c] ? StoreFloat(double(v) / Ired) : v; };
        out.first[c].resize(count_);
        out.low[c].resize(count_);
        out.high[c].resize(count_);
        for (std::size_t k = 0; k < count_; ++k) {
            out.first[c][k] = scaled(first_[k][i]);
            const float a = scaled(extremes(lowAll_, low_, k, i));
            const float b = scaled(extremes(highAll_, high_, k, i));
            // A negative gear ratio turns the smallest state into the largest value.
            out.low[c][k] = std::min(a, b);
            out.high[c][k] = std::max(a, b);
        }
    }
    return out;
}

}  // namespace keldan
