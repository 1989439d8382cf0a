/*
 * Prepared runs are integrated here, singly or two in one loop. The pair entry first checks that
 * both runs can share a loop; if so, the shape, scheme and observer become template arguments of
 * that loop. Otherwise the runs go one after the other. Either way each run's results land in its
 * own record.
 */
#include "core/PreparedRun.h"

#include <tuple>
#include <type_traits>

#include "core/ModelShape.h"
#include "core/PairedRuns.h"

namespace keldan {
namespace {

// Whether the two configurations run the same instance of the run loop.
bool SameShape(const LoopConfig& a, const LoopConfig& b) {
    // The shapes are types, so both configurations are expanded and the types compared.
    return WithModelShape(a, [&](auto shapeA) {
        return WithModelShape(
            b, [&](auto shapeB) { return std::is_same_v<decltype(shapeA), decltype(shapeB)>; });
    });
}

#if KELDAN_RUN_PAIRS
template <class Observer>
void IntegrateTogether(PreparedRun& a, PreparedRun& b, Observer& watchA, Observer& watchB) {
    // The shape and the method are read from the first run alone, so the caller must have checked
    // that the second agrees.
    WithModelShape(a.state.config, [&](auto shape) {
        using Shape = decltype(shape);
        auto together = [&]<class Scheme>() {
            std::tie(a.outcome, b.outcome) = detail::IntegratePair<Shape, Scheme, Observer>(
                a.state, a.model, a.plan, a.table, a.progress, watchA, b.state, b.model, b.plan,
                b.table, b.progress, watchB);
        };
        if (a.method == IntegrationMethod::RungeKutta4)
            together.template operator()<detail::RungeKutta4Scheme>();
        else
            together.template operator()<detail::TrapezoidScheme>();
    });
}
#endif

}  // namespace

void IntegratePrepared(PreparedRun& run) {
    if (run.figures != nullptr)
        run.outcome = IntegrateRowsObserved(run.state, run.model, run.method, run.plan, run.table,
                                            run.progress, *run.figures);
    else
        run.outcome =
            IntegrateRows(run.state, run.model, run.method, run.plan, run.table, run.progress);
}

void IntegratePreparedPair(PreparedRun& a, PreparedRun& b) {
#if KELDAN_RUN_PAIRS
    // Two continuous runs of one shape and scheme, both watched by a recorder alone or both by
    // nobody, go as one run of pairs; any others one after the other.
    const bool watched = a.figures != nullptr;
    // The order matters: the recorders are dereferenced only after both are known to be present.
    const bool together = a.method == b.method && a.plan.samplingSteps == 0 &&
                          b.plan.samplingSteps == 0 && watched == (b.figures != nullptr) &&
                          (!watched || (!a.figures->traced() && !b.figures->traced())) &&
                          SameShape(a.state.config, b.state.config);
    if (together && watched) {
        IntegrateTogether(a, b, *a.figures, *b.figures);
        return;
    }
    if (together) {
        // One object serves both runs, since the paired loop never samples an observer of this
        // type.
        NoStepObserver none;
        IntegrateTogether(a, b, none, none);
        return;
    }
#endif
    IntegratePrepared(a);
    IntegratePrepared(b);
}

}  // namespace keldan
