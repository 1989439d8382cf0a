// Whole sweep points: `keldan-batch --threads 1 --sweep Jn=0.01:0.2:400` over the start-up
// study and over the position-loop study (its two variants: a position loop, then an elastic load
// around it), the whole process from start to exit, beside today's runner when
// KELDAN_BASELINE_BATCH names one (scripts/bench.sh interleaves the repetitions, so that a busy
// moment of the machine hits both alike). One thread: the figure is a point's own cost, not the
// machine's core count. The set-up checks that both give a row for every point with the same
// status; their figures are held to each other by the tests, not here (a later runner may
// mend a figure on purpose).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 400;
constexpr const char* kAxis = "Jn=0.01:0.2:400";

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "keldan-sweep-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

// One sweep of `study` by `runner` into `csv`; its exit status.
int RunSweep(const std::string& runner, const std::string& study, const fs::path& csv) {
    const std::string out = csv.string();
    const char* argv[] = {runner.c_str(), "--quiet",     "--threads", "1",           "--sweep",
                          kAxis,          "--sweep-csv", out.c_str(), study.c_str(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, runner.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each row's swept value and status (its first two cells): what any runner must agree on.
std::vector<std::string> RowHeads(const fs::path& csv) {
    std::ifstream in(csv);
    std::vector<std::string> heads;
    std::string line;
    std::getline(in, line);  // the header names the columns of its own runner
    while (std::getline(in, line)) {
        const std::size_t first = line.find(',');
        heads.push_back(line.substr(0, line.find(',', first + 1)));
    }
    return heads;
}

void Sweep(benchmark::State& state, const std::string& runner, const char* study,
           const char* name) {
    const std::string file = std::string(KELDAN_EXAMPLES_DIR) + "/" + study;
    const fs::path csv = WorkDir() / (std::string(name) + ".csv");
    if (RunSweep(runner, file, csv) != 0) {
        state.SkipWithError(("the runner failed: " + runner).c_str());
        return;
    }
    static std::vector<std::string> startup, position;
    std::vector<std::string>& reference =
        std::string(study).find("position") == 0 ? position : startup;
    const std::vector<std::string> heads = RowHeads(csv);
    if (heads.size() != std::size_t(kPoints)) {
        state.SkipWithError("the sweep has not a row for every point");
        return;
    }
    if (reference.empty()) reference = heads;
    if (heads != reference) {
        state.SkipWithError("the runners' rows differ in their points or statuses");
        return;
    }
    for (auto _ : state) {
        if (RunSweep(runner, file, csv) != 0) state.SkipWithError("a sweep failed");
    }
    state.counters["per_point"] = benchmark::Counter(
        kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Today's runner, or the benchmark is skipped with the reason.
const char* Today(benchmark::State& state) {
    const char* today = std::getenv("KELDAN_BASELINE_BATCH");
    if (today == nullptr || *today == '\0') {
        state.SkipWithError("KELDAN_BASELINE_BATCH names no runner to compare with");
        return nullptr;
    }
    return today;
}

void BM_SweepPoints_Startup_Ours(benchmark::State& state) {
    Sweep(state, KELDAN_BATCH_EXE, "startup-study.json", "startup-ours");
}
void BM_SweepPoints_Startup_Today(benchmark::State& state) {
    if (const char* today = Today(state))
        Sweep(state, today, "startup-study.json", "startup-today");
}
void BM_SweepPoints_PositionLoop_Ours(benchmark::State& state) {
    Sweep(state, KELDAN_BATCH_EXE, "position-loop-study.json", "position-ours");
}
void BM_SweepPoints_PositionLoop_Today(benchmark::State& state) {
    if (const char* today = Today(state))
        Sweep(state, today, "position-loop-study.json", "position-today");
}

BENCHMARK(BM_SweepPoints_Startup_Ours)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepPoints_Startup_Today)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepPoints_PositionLoop_Ours)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepPoints_PositionLoop_Today)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
