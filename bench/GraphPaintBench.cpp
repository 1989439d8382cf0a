// Cost of one full paint of the graph view into a 1920 x 1080 image: the start-up study's motor
// speed with a row marked, so that every part of the view (frame, labels, title, curve, marker)
// is laid out and drawn; the same size with no variable, the frame alone; and the layout alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "Agreeing.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "ui/GraphWidget.h"
#include "view/GraphGeometry.h"

namespace keldan {
namespace {

using bench::Agreeing;

// The start-up study, tuned and integrated with the trapezoidal rule.
DriveState StartupStudy() {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    Agreeing talk;
    if (TuneRegulators(s, s, working.Choice, talk) != 1) std::abort();
    StepPlan plan;
    if (PlanSteps(s, IntegrationMethod::Trapezoid, plan) != PlanRefusal::None) std::abort();
    if (!IntegrateRows(s, IntegrationMethod::Trapezoid, plan, s.table, nullptr).completed)
        std::abort();
    return s;
}

void Paint(benchmark::State& bench, std::int16_t plotVar, std::int16_t markRow) {
    const DriveState s = StartupStudy();
    const GraphSelection shown{plotVar, markRow};
    const QSize size(1920, 1080);
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : bench) {
        QPainter painter(&image);
        ui::PaintGraph(painter, s.table, shown, size);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_GraphPaint_SpeedWithMarker(benchmark::State& bench) {
    Paint(bench, 4, 50);
}
void BM_GraphPaint_FrameOnly(benchmark::State& bench) {
    Paint(bench, -1, -1);
}

// The layout alone, without a painter: what a paint spends before it draws.
void BM_GraphGeometry_SpeedWithMarker(benchmark::State& bench) {
    const DriveState s = StartupStudy();
    const GraphSelection shown{4, 50};
    const GraphFont font{8, 16, [](std::string_view text) { return 8 * int(text.size()); }};
    for (auto _ : bench) {
        GraphGeometry g = ComputeGraphGeometry(s.table, shown, font, 1920, 1080);
        benchmark::DoNotOptimize(g);
    }
}

BENCHMARK(BM_GraphGeometry_SpeedWithMarker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphPaint_SpeedWithMarker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphPaint_FrameOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keldan

// Painting text needs an application object; the offscreen platform needs no display.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
