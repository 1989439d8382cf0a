// Throughput of the batch runner on a list of 1000 studies (the start-up study with its own Ra
// each), the whole process from start to exit with its keldan.res, beside today's runner when
// KELDAN_BASELINE_BATCH names one: both in the same run (scripts/bench.sh interleaves the
// repetitions, so that a busy moment of the machine hits both alike). The set-up checks that both
// write the same bytes; a runner that writes other bytes is reported as an error, not timed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStudies = 1000;

// The list and the results files live in a directory of their own for the whole benchmark run.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "keldan-batch-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        const fs::path d = pattern;
        std::ofstream list(d / "list.json");
        list << "[";
        for (int i = 0; i < kStudies; ++i)
            list << (i ? ",\n" : "") << R"({"params": {"Ra": )" << 1 + (i % 97) * 0.01 << "}}";
        list << "]\n";
        return d;
    }();
    return dir;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of `runner` over the list into a fresh results file; its exit status.
int RunBatch(const std::string& runner, const fs::path& results) {
    fs::remove(results);
    const std::string list = (WorkDir() / "list.json").string(), report = results.string();
    const char* argv[] = {runner.c_str(), "--quiet",    "--report",
                          report.c_str(), list.c_str(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, runner.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Batch(benchmark::State& state, const std::string& runner, const char* name) {
    const fs::path results = WorkDir() / (std::string(name) + ".res");
    if (RunBatch(runner, results) != 0) {
        state.SkipWithError(("the runner failed: " + runner).c_str());
        return;
    }
    // The first runner's file is the one the other is held to.
    static std::string reference;
    const std::string bytes = ReadBytes(results);
    if (reference.empty()) reference = bytes;
    if (bytes != reference) {
        state.SkipWithError("the runners' keldan.res differ");
        return;
    }
    for (auto _ : state) {
        if (RunBatch(runner, results) != 0) state.SkipWithError("a run failed");
    }
    state.counters["per_study"] = benchmark::Counter(
        kStudies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BatchStudies_Ours(benchmark::State& state) {
    Batch(state, KELDAN_BATCH_EXE, "ours");
}

void BM_BatchStudies_Today(benchmark::State& state) {
    const char* today = std::getenv("KELDAN_BASELINE_BATCH");
    if (today == nullptr || *today == '\0') {
        state.SkipWithError("KELDAN_BASELINE_BATCH names no runner to compare with");
        return;
    }
    Batch(state, today, "today");
}

BENCHMARK(BM_BatchStudies_Ours)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchStudies_Today)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
