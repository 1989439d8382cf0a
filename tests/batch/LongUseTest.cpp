// A thousand whole studies in one process through keldan-batch's entry point, as a script that
// drives the runner all day would: every section well-formed, and the process does not grow.
// Leaks are LeakSanitizer's to find in the sanitizer build, at the end of this process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/BatchMain.h"
#include "support/BatchMainCall.h"
#include "support/SectionChecks.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELDAN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELDAN_UNDER_ASAN 1
#endif
#endif

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;
using testing::CallBatchMain;

// Resident pages of this process.
long ResidentPages() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident;
}

struct Kind {
    const char* study;
    int tables;
};

// The configurations a day of use goes through: each kind of loop and load, both schemes.
const Kind kKinds[] = {
    {"{}", 1},
    {R"({"integration": {"method": "rk4"}})", 1},
    {R"({"setup": {"PosLoopOn": 1}, "tuning": {"mode": "quality", "Dobr": 31.4}})", 2},
    {R"({"setup": {"ElasticLoadOn": 1, "ExtTorqueOn": 1}})", 2},
    {R"({"setup": {"PosLoopOn": 1, "ElasticLoadOn": 1}, "tuning": {"mode": "error",
        "Epos": 0.02, "Vmax": 2.5, "Amax": 1}})",
     3},
    {R"({"setup": {"CurRegKind": "relay"}, "tuning": {"Wcs": 700}, "adjust": {"Kpc": 40}})", 1},
};

TEST(LongUse, AThousandStudiesInOneProcessStayWellFormedAndDoNotGrow) {
    // In memory where there is a tmpfs: the test is of the process, not of the disk's syncs.
    std::error_code e;
    const fs::path base = fs::is_directory("/dev/shm", e) ? "/dev/shm" : fs::temp_directory_path();
    std::string pattern = (base / "keldan-long-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    std::vector<std::string> studies;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        studies.push_back((dir / ("s" + std::to_string(k) + ".json")).string());
        std::ofstream(studies.back(), std::ios::binary) << kKinds[k].study;
    }
    const std::string report = (dir / "keldan.res").string();
    const std::string csv = (dir / "last.csv").string();

    constexpr int kStudies = 1000;
    long after100 = 0;
    std::uintmax_t size = 0;
    for (int i = 0; i < kStudies; ++i) {
        const size_t k = static_cast<size_t>(i) % std::size(kKinds);
        std::ostringstream out, err;
        ASSERT_EQ(
            CallBatchMain({studies[k], "--report", report, "--csv", csv, "--quiet"}, out, err), 0)
            << "study " << i << ": " << err.str();
        // The section this study appended, read from where the file ended before.
        std::ifstream in(report, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(size));
        std::stringstream section;
        section << in.rdbuf();
        size += section.str().size();
        ASSERT_EQ(testing::SectionFault(section.str(), 1, kKinds[k].tables), "") << "study " << i;
        if (i + 1 == 100) after100 = ResidentPages();
    }
    const long after1000 = ResidentPages();
    RecordProperty("resident_pages_after_100", static_cast<int>(after100));
    RecordProperty("resident_pages_after_1000", static_cast<int>(after1000));
#ifndef KELDAN_UNDER_ASAN
    // AddressSanitizer keeps freed memory in quarantine, so growth means nothing there.
    EXPECT_LE(after1000 * 100, after100 * 105)
        << "resident pages grew from " << after100 << " to " << after1000;
#endif
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace keldan::batch
