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
    // The rows' own store says which columns the configuration writes, from which component
    // and whether through the gear: a column it leaves alone keeps the marker, and a component
    // of 1 shows up as itself or as 1/Ired.
    constexpr float kUnwritten = std::numeric_limits<float>::lowest();
    const float Ired = state_.params.Ired;
    std::array<int, kTracedValues> component{};
    produced_ = {};
    geared_ = {};
    for (int i = 0; i < kStateSize; ++i) {
        ResultRow probe;
        for (int c = 0; c < kTracedValues; ++c) probe.column(c) = kUnwritten;
        StateVector unit{};
        unit[i] = 1;
        detail::StoreRow(state_, unit, 0, probe);
        for (int c = 0; c < kTracedValues; ++c) {
            if (probe.column(c) == kUnwritten) continue;
            produced_[c] = true;
            if (probe.column(c) != 0) {
                component[c] = i;
                geared_[c] = probe.column(c) != 1.0f || Ired == 1.0f;
            }
        }
    }
    // Each component once, however many columns show it.
    keptCount_ = 0;
    for (int c = 0; c < kTracedValues; ++c) {
        if (!produced_[c]) continue;
        int k = 0;
        while (k < keptCount_ && kept_[k].component != component[c]) ++k;
        if (k == keptCount_) {
            Kept& kept = kept_[keptCount_++];
            kept.component = component[c];
            kept.first.resize(kTraceColumns);
            kept.low.resize(kTraceColumns);
            kept.high.resize(kTraceColumns);
        }
        componentOf_[k] = kept_[k].component;
        firstAt_[k] = kept_[k].first.data();
        lowAt_[k] = kept_[k].low.data();
        highAt_[k] = kept_[k].high.data();
        keptOf_[c] = k;
    }
}

// Rare: once per column. A run that takes more steps than planned goes on in its last column.
void RunTrace::openColumn(float t, const StateVector& base) {
    if (count_ == t_.size()) {
        left_ = std::numeric_limits<long>::max();
        return;
    }
    // The lanes hold the components in order, four to a lane.
    const auto* low = reinterpret_cast<const float*>(low_.data());
    const auto* high = reinterpret_cast<const float*>(high_.data());
    const std::size_t k = count_;
    const int n = keptCount_;
    if (k > 0) {
        for (int u = 0; u < n; ++u) {
            lowAt_[u][k - 1] = low[componentOf_[u]];
            highAt_[u][k - 1] = high[componentOf_[u]];
        }
    }
    t_[k] = t;
    for (int u = 0; u < n; ++u) firstAt_[u][k] = base[componentOf_[u]];
    for (int j = 0; j < kLaneCount; ++j) low_[j] = high_[j] = LaneOf(base, j);
    ++count_;
    left_ = stepsPerColumn_;
}

DenseTrace RunTrace::trace() const {
    DenseTrace out;
    out.steps = steps_;
    out.produced = produced_;
    const std::size_t n = count_;
    out.t.assign(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == 0) return out;
    // The open column is the last one: the trace may be read while the run goes on.
    const auto closed = static_cast<std::ptrdiff_t>(n - 1);
    const float Ired = state_.params.Ired;
    for (int c = 0; c < kTracedValues; ++c) {
        if (!produced_[c]) continue;
        const Kept& kept = kept_[keptOf_[c]];
        const int i = kept.component;
        std::vector<float>& f = out.first[c];
        std::vector<float>& lo = out.low[c];
        std::vector<float>& hi = out.high[c];
        f.assign(kept.first.begin(), kept.first.begin() + closed + 1);
        lo.reserve(n);
        hi.reserve(n);
        lo.assign(kept.low.begin(), kept.low.begin() + closed);
        hi.assign(kept.high.begin(), kept.high.begin() + closed);
        lo.push_back(low_[i / kLaneWidth][i % kLaneWidth]);
        hi.push_back(high_[i / kLaneWidth][i % kLaneWidth]);
        // As the rows scale a value through the gear: in double, rounded once. A negative gear
        // ratio turns the smallest state into the largest value; a ratio of 1 changes nothing.
        if (geared_[c] && Ired != 1.0f) {
            const double ratio = Ired;
            for (std::size_t k = 0; k < n; ++k) {
                f[k] = StoreFloat(double(f[k]) / ratio);
                const float a = StoreFloat(double(lo[k]) / ratio);
                const float b = StoreFloat(double(hi[k]) / ratio);
                lo[k] = std::min(a, b);
                hi[k] = std::max(a, b);
            }
        }
    }
    return out;
}

}  // namespace keldan
