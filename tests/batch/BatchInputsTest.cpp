// What keldan-batch reads and writes besides the study: paths that are no regular file, files
// too large to be a study, the results file and the CSV named twice or unwritable, a CSV write
// that fails, and a standard output that is closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchMain.h"
#include "batch/Study.h"
#include "batch/StudyFile.h"
#include "commands/SystemReason.h"
#include "report/Cp866.h"
#include "support/BatchRun.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;

class BatchInputs : public testing::BatchRunTest {
  protected:
    BatchInputs() : BatchRunTest("keldan-inputs") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BatchRunTest::SetUp());
        scratch_.letOthersEnter();
        study_ = write("s.json", "{}");
    }

    fs::path study_;
};

// Each path must be refused at once, with exit 2, before any variant runs.
TEST_F(BatchInputs, StudyPathThatIsNoRegularFileOrTooLargeIsRefused) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path large = dir_ / "large.json";
    {
        // Sparse: a study file only one byte over the limit, taking no disk.
        const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxStudyFileBytes) + 1), 0);
        ::close(fd);
    }
    struct Case {
        fs::path path;
        std::string message;
    };
    const std::string enoent = SystemReasonText(ENOENT);
    const Case cases[] = {
        {fifo, "это не обычный файл (канал, устройство или сокет), а не файл исследования."},
        {"/dev/zero", "это не обычный файл (канал, устройство или сокет), а не файл исследования."},
        {"/dev/null", "это не обычный файл (канал, устройство или сокет), а не файл исследования."},
        {dir_, "это каталог, а не файл исследования."},
        {large, "файл исследования больше 64 МБ."},
        {dir_ / "missing.json", "файл исследования не открыт: " + enoent + "."},
    };
    const fs::path report = dir_ / "k.res";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(run({c.path.string(), "--report", report.string(), "--quiet"}), 2);
        EXPECT_EQ(err_.str(), c.path.string() + ": " + c.message + "\n");
    }
    EXPECT_FALSE(fs::exists(report));
}

// The limit itself is still a study file: a file of exactly the limit is read (and is no JSON).
TEST_F(BatchInputs, StudyFileOfExactlyTheLimitIsRead) {
    const fs::path limit = write("limit.json", std::string(kMaxStudyFileBytes, ' '));
    std::string error;
    const auto text = ReadStudyFile(limit.string(), error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->size(), kMaxStudyFileBytes);
}

std::string Status(const fs::path& path, const char* key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return line.substr(std::string(key).size());
    return {};
}

// A 50 MB list of numbers is refused at its first element, and its parse holds no more than
// the text: the parsed list is not kept.
TEST_F(BatchInputs, FiftyMegabyteListOfNumbersTakesLittleMemory) {
    std::string text = "[";
    text.reserve(50u << 20);
    while (text.size() < (50u << 20)) text += "1.5e3,2,";
    text += "3]";
    const fs::path big = write("numbers.json", text);
    text.clear();
    text.shrink_to_fit();

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const long before = std::atol(Status("/proc/self/status", "VmRSS:").c_str());
        std::string error;
        const auto study = ReadStudyFile(big.string(), error);
        const bool parsed = study && ParseStudy(*study, error).has_value();
        const long peak = std::atol(Status("/proc/self/status", "VmHWM:").c_str());
        const std::string said = std::to_string(peak - before) + " " + (parsed ? "" : error);
        (void)!::write(fds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    const long grewKb = std::atol(said.c_str());
    RecordProperty("peak_growth_kb", static_cast<int>(grewKb));
    EXPECT_EQ(said.substr(said.find(' ') + 1),
              "вариант 1: вариант должен быть объектом с группами.");
    // The text is read once (50 MB); a parse that kept the list would take some 900 MB more.
    EXPECT_LT(grewKb, 120L * 1024) << "peak resident memory grew by " << grewKb << " kB";
}

TEST_F(BatchInputs, ResultsFileAndCsvNamedTwiceAreRefused) {
    const fs::path report = dir_ / "k.res";
    const std::string earlier = "earlier sections\r\n";
    std::ofstream(report, std::ios::binary) << earlier;
    fs::create_hard_link(report, dir_ / "hard.res");
    fs::create_symlink(report, dir_ / "soft.res");
    fs::create_directory(dir_ / "sub");
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {report.string(), report.string()},
        {report.string(), (dir_ / "sub/../k.res").string()},
        {report.string(), (dir_ / "hard.res").string()},
        {(dir_ / "soft.res").string(), report.string()},
        // Neither exists yet: the same path spelled two ways.
        {(dir_ / "new.res").string(), (dir_ / "./new.res").string()},
    };
    for (const auto& [r, c] : pairs) {
        SCOPED_TRACE(r + " / " + c);
        EXPECT_EQ(run({study_.string(), "--report", r, "--csv", c, "--quiet"}), 2);
        EXPECT_EQ(err_.str(), "--report и --csv называют один и тот же файл: " + c +
                                  ". Исследование не начато.\n");
    }
    EXPECT_TRUE(ReadBytes(report) == earlier);
    EXPECT_FALSE(fs::exists(dir_ / "new.res"));
    EXPECT_TRUE(SameFile(report.string(), (dir_ / "hard.res").string()));
    EXPECT_FALSE(SameFile(report.string(), (dir_ / "other.res").string()));
}

// The results file is tried before the study runs: no variant is computed for nothing.
TEST_F(BatchInputs, UnwritableResultsFileIsFoundBeforeTheStudyRuns) {
    fs::create_directory(dir_ / "isdir.res");
    const fs::path csv = dir_ / "t.csv";
    struct Case {
        fs::path report;
        int reason;
    };
    const Case cases[] = {
        {dir_ / "missing/k.res", ENOENT},
        {dir_ / "isdir.res", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report.string());
        EXPECT_EQ(run({study_.string(), "--report", c.report.string(), "--csv", csv.string()}), 2);
        EXPECT_EQ(err_.str(), "Файл результатов '" + c.report.string() +
                                  "' нельзя открыть для записи: " + SystemReasonText(c.reason) +
                                  ". Исследование не начато.\n");
        EXPECT_EQ(out_.str(), "") << "the study ran";
        EXPECT_FALSE(fs::exists(csv));
    }
}

// As a person who is not root: a read-only directory takes no new results file.
TEST_F(BatchInputs, ReadOnlyDirectoryIsFoundBeforeTheStudyRuns) {
    const fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    ::chmod(study_.c_str(), 0644);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        std::ostringstream out, err;
        const std::string report = (locked / "k.res").string();
        const char* argv[] = {"keldan-batch", study_.c_str(), "--report", report.c_str()};
        const int rc = BatchMain(4, argv, out, err);
        const std::string said = std::to_string(rc) + "|" + out.str() + "|" + err.str();
        (void)!::write(fds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not drop root";
    EXPECT_EQ(said, "2||Файл результатов '" + (locked / "k.res").string() +
                        "' нельзя открыть для записи: " + SystemReasonText(EACCES) +
                        ". Исследование не начато.\n");
    ::chmod(locked.c_str(), 0755);
}

// The CSV is replaced only when the new one is whole: under a file-size limit that the new
// table passes, the old CSV stays, and no temporary file is left beside it.
TEST_F(BatchInputs, FailedCsvWriteLeavesTheOldCsv) {
    const fs::path csv = dir_ / "t.csv";
    const std::string old = "t,w\n1,2\n";
    std::ofstream(csv, std::ios::binary) << old;
    const fs::path report = dir_ / "k.res";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4000, 4000};  // the section fits in a new results file; the CSV does not
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
        std::ostringstream out, err;
        const char* argv[] = {"keldan-batch", study_.c_str(), "--report", "/dev/null",
                              "--csv",        csv.c_str(),    "--quiet"};
        const int rc = BatchMain(7, argv, out, err);
        ::_exit(rc == 1 && err.str() == "Файл '" + csv.string() +
                                            "' не записан: " + SystemReasonText(EFBIG) + ".\n"
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(ReadBytes(csv) == old);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 2u) << "a temporary file was left";  // s.json and t.csv

    // Without the limit the new table replaces the old one.
    EXPECT_EQ(run({study_.string(), "--report", report.string(), "--csv", csv.string(), "--quiet"}),
              0);
    EXPECT_EQ(ReadBytes(csv).rfind("t,w,Ia,Ua,Urt,Urs,phi,wLoad,phiLoad\n", 0), 0u);
}

// Runs keldan-batch with its standard output a pipe that the reader closes after `keep` bytes.
struct PipeEnd {
    int exitCode = -1;
    int signal = 0;
    std::string err;
};

PipeEnd RunWithClosedOutput(const std::vector<std::string>& args, size_t keep) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        ::close(err[0]);
        ::close(err[1]);
        testing::ExecBatch(args);
    }
    ::close(out[1]);
    ::close(err[1]);
    std::vector<char> taken(keep);
    size_t got = 0;
    while (got < keep) {
        const ssize_t n = ::read(out[0], taken.data() + got, keep - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(out[0]);
    PipeEnd end;
    char buf[512];
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) end.err.append(buf, n);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

TEST_F(BatchInputs, ClosedStandardOutputEndsTheRunQuietlyAfterTheSectionsWritten) {
    // Some 0.9 KB of messages a variant: 200 variants fill the pipe's 64 KB long before the
    // end, so the run must meet the closed end however fast it is.
    std::string list = "[{}";
    for (int i = 1; i < 200; ++i) list += ", {}";
    const fs::path study = write("list.json", list + "]");
    const fs::path report = dir_ / "k.res";
    const PipeEnd end = RunWithClosedOutput({study.string(), "--report", report.string()}, 100);
    EXPECT_EQ(end.signal, 0) << "killed by signal " << end.signal;
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.err, "");
    const std::string bytes = ReadBytes(report);
    const std::string heading = std::string(31, ' ') + EncodeCp866("Bapиaнт").value();
    size_t sections = 0;
    for (size_t at = bytes.find(heading); at != std::string::npos; at = bytes.find(heading, at + 1))
        ++sections;
    EXPECT_GE(sections, 1u);
    EXPECT_LT(sections, 200u) << "the run went on with nobody reading";
    RecordProperty("sections_before_the_end", static_cast<int>(sections));
}

}  // namespace
}  // namespace keldan::batch
