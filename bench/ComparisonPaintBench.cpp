// The comparison window's redraw at 1920x1080: 10 kept runs of the elastic position drive
// (hundreds of steps a trace column), 4 variables on stacked plots, every curve folded again for
// the range shown and the whole plot painted, as a zoom or a pan does it. A frame is 16 ms.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "Agreeing.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "core/RunTrace.h"
#include "core/TransientFigures.h"
#include "ui/ComparisonWindow.h"

namespace keldan {
namespace {

using bench::Agreeing;

const RunStore& TenRuns() {
    static const RunStore store = [] {
        RunStore runs;
        for (int i = 0; i < 10; ++i) {
            DriveState s = MakeStartupState();
            ShellWorkingState working;
            ApplySetupDefaults(s.config);
            Agreeing talk;
            if (TuneRegulators(s, s, working.Choice, talk) != 1) std::abort();
            s.config.PosLoopOn = 1;
            s.config.ElasticLoadOn = 1;
            s.regs.Kpp = 5.0f;
            s.regs.InvTp = 4.0f;
            s.integration.IntTime = 0.2f;
            s.integration.IntParam = 300;
            s.params.Jn = 0.0461f * float(1 + i);
            UpdateDerivedQuantities(s.params);
            StepPlan plan;
            if (PlanSteps(s, IntegrationMethod::Trapezoid, plan) != PlanRefusal::None) std::abort();
            TransientRecorder figures;
            RunTrace trace;
            figures.attachTrace(&trace);
            figures.prepare(s, plan);
            ResultTable table{};
            IntegrateRowsObserved(s, IntegrationMethod::Trapezoid, plan, table, nullptr, figures);
            runs.keep(s, IntegrationMethod::Trapezoid, 1, figures.figures(), trace.trace());
        }
        return runs;
    }();
    return store;
}

// arg: 0 the whole runs shown, 1 zoomed into a tenth of them.
void BM_ComparisonRedraw_10Runs4Variables1920x1080(benchmark::State& state) {
    ui::ComparisonWindow window(TenRuns());
    window.choose({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 3, 4, 7});
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();
    if (state.range(0) == 1) window.showTime(0.09, 0.11);
    long points = 0;
    // Besides the mean a frame takes, the slowest one: a frame is late when any one is.
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.redraw();
        window.plot()->replot(QCustomPlot::rpImmediateRefresh);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
    }
    state.counters["worst_ms"] = worst;
    for (int i = 0; i < window.plot()->graphCount(); ++i)
        points += window.plot()->graph(i)->dataCount();
    state.counters["curves"] = window.plot()->graphCount();
    state.counters["points"] = double(points);
    state.counters["plot_w"] = window.plot()->width();
}
BENCHMARK(BM_ComparisonRedraw_10Runs4Variables1920x1080)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keldan
