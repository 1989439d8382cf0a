// A results file that is a FIFO with a reader (a pipe into another program): the runner's check
// before the run and its saves are one writer, so the reader sees every section and the end of
// file only after them, and the run succeeds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "batch/BatchMain.h"
#include "report/Cp866.h"
#include "support/BatchMainCall.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;
using testing::CallBatchMain;

// Whether the thread `tid` of this process waits inside open(): a reader opening a FIFO waits
// there until a writer comes.
bool WaitsInOpen(pid_t tid) {
    std::ifstream syscall("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return syscall >> number && number == SYS_openat;
}

TEST(ResultsFifo, AReaderGetsEverySectionOfTheRunAndTheEndOnlyAfterIt) {
    const fs::path dir = fs::temp_directory_path() / ("keldan-fifo-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fifo = dir / "results.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path study = dir / "study.json";
    std::ofstream(study) << R"([{"params": {"Ra": 2}}, {"params": {"Ra": 3}}])";

    // The reader opens the FIFO as `cat` would and reads until the end of file.
    std::atomic<pid_t> readerTid{0};
    std::future<std::string> read = std::async(std::launch::async, [&] {
        readerTid = static_cast<pid_t>(::syscall(SYS_gettid));
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        std::string got;
        char buffer[65536];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<size_t>(n));
        if (fd >= 0) ::close(fd);
        return got;
    });
    while (readerTid == 0 || !WaitsInOpen(readerTid)) ::usleep(1000);

    std::ostringstream out, err;
    const std::string path = fifo.string(), studyPath = study.string();
    EXPECT_EQ(CallBatchMain({"--quiet", "--report", path, studyPath}, out, err), 0) << err.str();
    const std::string got = read.get();
    const std::string heading = std::string(31, ' ') + EncodeCp866("Bapиaнт").value();
    EXPECT_NE(got.find(heading + "   1\r\n"), std::string::npos);
    EXPECT_NE(got.find(heading + "   2\r\n"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace keldan::batch
