// What keldan-batch writes: outputs that name each other or the study, outputs that are a pipe, a
// device or standard output, a full device, and outputs replaced only when whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchMain.h"
#include "commands/SystemReason.h"
#include "support/BatchMainCall.h"
#include "support/BatchRun.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;
using testing::CallBatchMain;

using testing::ReadBytes;

// The kind of what a path names: S_IFREG, S_IFCHR, S_IFIFO …; 0 when nothing is there.
mode_t KindOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

ino_t InodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The four outputs written whole: how each is asked for, and how its text begins.
struct OutputKind {
    const char* option;
    const char* begins;
};
constexpr OutputKind kWholeOutputs[] = {
    {"--csv", "t,w,Ia,Ua,Urt,Urs,phi,wLoad,phiLoad\n"},
    {"--figures", "[\n"},
    {"--bode", "variant,loop,response,w,magDb,phaseDeg\n"},
    {"--sweep-csv", "Jn,status,reason,Kpt,"},
};

// Reads a FIFO on a thread of its own while a run writes to it. Opened without waiting for a
// writer; finish() ends the reading even when nothing ever wrote to it (a run that replaced the
// FIFO instead), by coming and going as a writer through the descriptor.
class FifoReader {
  public:
    explicit FifoReader(const fs::path& fifo)
        : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ >= 0) thread_ = std::thread([this] { read(); });
    }
    ~FifoReader() { finish(); }
    bool opened() const { return fd_ >= 0; }
    std::string finish() {
        if (thread_.joinable()) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            const int w = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) ::close(w);
            thread_.join();
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return text_;
    }

  private:
    void read() {
        char buf[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                text_.append(buf, static_cast<size_t>(n));
            } else if (n == 0 && (p.revents & POLLHUP)) {
                return;  // the writer has closed it
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            }
        }
    }

    int fd_;
    std::thread thread_;
    std::string text_;
};

class BatchOutputs : public testing::BatchRunTest {
  protected:
    BatchOutputs() : BatchRunTest("keldan-outputs") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BatchRunTest::SetUp());
        study_ = write("s.json", "{}");
    }
    // A run of the study that writes `target` through `option`, and nothing else but the
    // results file k.res (a sweep of two points for the sweep's rows).
    int runWriting(const std::string& option, const fs::path& target) {
        if (option == "--sweep-csv")
            return run({"--sweep", "Jn=0.01:0.02:2", option, target.string(), study_.string()});
        return run({study_.string(), "--report", (dir_ / "k.res").string(), option, target.string(),
                    "--quiet"});
    }
    // A character device made here, so that a run that replaced it harms no device of the system.
    fs::path device(const std::string& name, unsigned minor) {
        const fs::path p = dir_ / name;
        if (::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) != 0) return {};
        return p;
    }
    size_t regularFiles() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) n += e.is_regular_file();
        return n;
    }

    fs::path study_;
};

// Every pair of the study and the four outputs of a study run, named by one spelling or another
// of one file, is refused before anything runs: nothing is written, the file stays as it was.
TEST_F(BatchOutputs, OutputNamingAnotherOutputOrTheStudyIsRefused) {
    const std::string kept = "{}";
    const fs::path same = write("same.json", kept);
    fs::create_hard_link(same, dir_ / "hard.json");
    fs::create_symlink(same, dir_ / "soft.json");
    fs::create_directory(dir_ / "sub");
    struct Spelling {
        const char* name;
        fs::path first, second;
        bool exists;
    };
    const Spelling spellings[] = {
        {"one path", same, same, true},
        {"a hard link", same, dir_ / "hard.json", true},
        {"a symbolic link", dir_ / "soft.json", same, true},
        {"a file not there yet", dir_ / "new.out", dir_ / "sub/../new.out", false},
    };
    // In the order the refusal names them.
    const std::vector<std::string> names = {"study", "--report", "--csv", "--figures", "--bode"};
    for (size_t a = 0; a < names.size(); ++a) {
        for (size_t b = a + 1; b < names.size(); ++b) {
            for (const Spelling& s : spellings) {
                if (names[a] == "study" && !s.exists) continue;  // a study must be there
                SCOPED_TRACE(names[a] + " / " + names[b] + ", " + s.name);
                std::vector<std::string> args = {"--quiet"};
                std::string study = study_.string();
                for (size_t k : {a, b}) {
                    const std::string path = (k == a ? s.first : s.second).string();
                    if (names[k] == "study") {
                        study = path;
                    } else {
                        args.push_back(names[k]);
                        args.push_back(path);
                    }
                }
                if (names[a] != "--report" && names[b] != "--report") {
                    args.push_back("--report");
                    args.push_back((dir_ / "k.res").string());
                }
                args.push_back(study);
                EXPECT_EQ(run(args), 2);
                const std::string said =
                    names[a] == "study"
                        ? names[b] + " называет файл исследования: "
                        : names[a] + " и " + names[b] + " называют один и тот же файл: ";
                EXPECT_EQ(err_.str().rfind(said, 0), 0u) << err_.str();
                EXPECT_EQ(out_.str(), "");
                EXPECT_EQ(ReadBytes(same), kept);
                EXPECT_FALSE(fs::exists(dir_ / "k.res")) << "the study ran";
                EXPECT_FALSE(fs::exists(dir_ / "new.out"));
            }
        }
    }
    // The rows of a sweep and the study; the results file by default and an output.
    for (const fs::path& rows : {same, dir_ / "hard.json"}) {
        EXPECT_EQ(run({"--sweep", "Jn=0.01:0.02:2", "--sweep-csv", rows.string(), same.string()}),
                  2);
        EXPECT_EQ(err_.str().rfind("--sweep-csv называет файл исследования: ", 0), 0u)
            << err_.str();
        EXPECT_EQ(ReadBytes(same), kept);
    }
    EXPECT_EQ(run({"--csv", "keldan.res", "--quiet", study_.string()}), 2);
    EXPECT_EQ(err_.str().rfind("--report (по умолчанию) и --csv называют один и тот же файл: ", 0),
              0u)
        << err_.str();
}

// A pipe and a device are written in place and stay what they were; no file is left beside.
TEST_F(BatchOutputs, PipeAndDeviceTargetsAreWrittenInPlace) {
    const fs::path null = device("mynull", 3);
    if (null.empty()) GTEST_SKIP() << "no character device can be made here";
    for (const OutputKind& k : kWholeOutputs) {
        SCOPED_TRACE(k.option);
        EXPECT_EQ(runWriting(k.option, null), 0) << err_.str();
        EXPECT_EQ(KindOf(null), S_IFCHR) << "the device was replaced";

        const fs::path fifo = dir_ / "fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        FifoReader reader(fifo);
        ASSERT_TRUE(reader.opened());
        EXPECT_EQ(runWriting(k.option, fifo), 0) << err_.str();
        EXPECT_EQ(KindOf(fifo), S_IFIFO) << "the FIFO was replaced";
        const std::string read = reader.finish();
        EXPECT_EQ(read.rfind(k.begins, 0), 0u) << read.substr(0, 80);
        EXPECT_EQ(read.back(), '\n');
        fs::remove(fifo);
        fs::remove(dir_ / "k.res");
        EXPECT_EQ(regularFiles(), 1u) << "a file was left beside";  // s.json
    }
}

// A device that is full fails the run (exit 1) with its reason, and stays a device.
TEST_F(BatchOutputs, FullDeviceIsAFailure) {
    const fs::path full = device("myfull", 7);
    if (full.empty()) GTEST_SKIP() << "no character device can be made here";
    for (const OutputKind& k : kWholeOutputs) {
        SCOPED_TRACE(k.option);
        EXPECT_EQ(runWriting(k.option, full), 1);
        EXPECT_EQ(err_.str(),
                  "Файл '" + full.string() + "' не записан: " + SystemReasonText(ENOSPC) + ".\n");
        EXPECT_EQ(KindOf(full), S_IFCHR);
    }
}

// Under a file-size limit that the new text passes, the earlier file stays whole and no
// temporary file is left: the figures, the responses and the rows replace it only when whole.
TEST_F(BatchOutputs, OutputsAreReplacedOnlyWhenWhole) {
    for (const OutputKind& k : kWholeOutputs) {
        SCOPED_TRACE(k.option);
        const std::string earlier = "earlier output\n";
        const fs::path target = write("out", earlier);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{1500, 1500};  // less than any of the four texts
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
            std::ostringstream out, err;
            const std::string s = study_.string(), t = target.string();
            const bool isSweep = std::string(k.option) == "--sweep-csv";
            const int rc =
                isSweep
                    ? CallBatchMain({"--sweep", "Jn=0.01:0.02:3", k.option, t, s}, out, err)
                    : CallBatchMain({s, "--report", "/dev/null", k.option, t, "--quiet"}, out, err);
            ::_exit(rc == 1 && err.str() ==
                                   "Файл '" + t + "' не записан: " + SystemReasonText(EFBIG) + ".\n"
                        ? 0
                        : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(ReadBytes(target), earlier);
        EXPECT_EQ(regularFiles(), 2u) << "a temporary file was left";  // s.json and out

        // Without the limit the new text replaces the earlier one.
        EXPECT_EQ(runWriting(k.option, target), 0) << err_.str();
        EXPECT_EQ(ReadBytes(target).rfind(k.begins, 0), 0u);
        fs::remove(dir_ / "k.res");
    }
}

// As a person who is not root, in a directory open to all: an output whose file may not be
// written is refused, not replaced by a new file beside it.
TEST_F(BatchOutputs, ReadOnlyOutputIsNotReplaced) {
    ::chmod(dir_.c_str(), 0777);
    ::chmod(study_.c_str(), 0644);
    const std::string earlier = "earlier output\n";
    const fs::path target = write("locked.csv", earlier);
    ::chmod(target.c_str(), 0444);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        std::ostringstream out, err;
        const std::string s = study_.string(), t = target.string();
        const std::string r = (dir_ / "k.res").string();
        const int rc = CallBatchMain({s, "--report", r, "--csv", t, "--quiet"}, out, err);
        ::_exit(rc == 1 && err.str() ==
                               "Файл '" + t + "' не открыт: " + SystemReasonText(EACCES) + ".\n"
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    EXPECT_EQ(ReadBytes(target), earlier);
    EXPECT_EQ(KindOf(target), S_IFREG);
}

// keldan-batch itself, its standard output `out` and its working directory `dir`.
int RunBatch(const std::vector<std::string>& args, int out, const fs::path& dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, 1);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        testing::ExecBatch(args);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// /dev/stdout names whatever standard output is: a file the shell made is written after the
// messages and kept (not replaced, which would cut the runner off from it), a pipe gets the
// text, a full device fails the run.
TEST_F(BatchOutputs, StandardOutputAsAnOutput) {
    const std::string report = (dir_ / "k.res").string();
    const fs::path shell = dir_ / "shell.out";
    const int file = ::open(shell.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    const ino_t before = InodeOf(shell);
    EXPECT_EQ(RunBatch({study_.string(), "--report", report, "--csv", "/dev/stdout"}, file, dir_),
              0);
    ::close(file);
    EXPECT_EQ(InodeOf(shell), before) << "the shell's file was replaced";
    const std::string text = ReadBytes(shell);
    EXPECT_EQ(text.rfind("[Внимание]\n", 0), 0u);
    const auto saved = text.find("Записан файл результатов: " + report + "\n\n");
    ASSERT_NE(saved, std::string::npos) << text;
    EXPECT_EQ(text.find("t,w,Ia,Ua,Urt,Urs,phi,wLoad,phiLoad\n"),
              saved + std::string("Записан файл результатов: " + report + "\n\n").size());

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    std::string read;
    std::thread reader([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) read.append(buf, n);
    });
    const int rc = RunBatch(
        {study_.string(), "--report", report, "--csv", "/dev/stdout", "--quiet"}, pipe[1], dir_);
    ::close(pipe[1]);
    reader.join();
    ::close(pipe[0]);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(read.rfind("t,w,Ia,Ua,Urt,Urs,phi,wLoad,phiLoad\n", 0), 0u) << read.substr(0, 80);
    EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 101);

    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(RunBatch({study_.string(), "--report", report, "--csv", "/dev/stdout", "--quiet"},
                       full, dir_),
              1);
    EXPECT_EQ(RunBatch({"--sweep", "Jn=0.01:0.02:2", study_.string()}, full, dir_), 1);
    ::close(full);
    EXPECT_EQ(regularFiles(), 3u) << "a file was left beside";  // s.json, k.res, shell.out
}

// The confirmation of each section names the results file it went to.
TEST_F(BatchOutputs, ConfirmationNamesTheResultsFileWritten) {
    fs::create_directory(dir_ / "sub");
    const fs::path report = dir_ / "sub" / ".." / "k.res";
    ASSERT_EQ(run({study_.string(), "--report", report.string()}), 0) << err_.str();
    EXPECT_NE(out_.str().find("[Информация]\nРезультаты сохранены в файле 'Keldan.res'.\n\n"
                              "Записан файл результатов: " +
                              (dir_ / "k.res").string() + "\n\n"),
              std::string::npos)
        << out_.str();
}

}  // namespace
}  // namespace keldan::batch
