#include "batch/BatchMain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "batch/Study.h"
#include "batch/StudyFile.h"
#include "batch/StudyRunner.h"

namespace keldan::batch {
namespace {

constexpr const char* kUsage =
    "Использование: keldan-batch [--report ФАЙЛ] [--csv ФАЙЛ] [--quiet] ИССЛЕДОВАНИЕ.json\n"
    "  --report ФАЙЛ  файл результатов (по умолчанию keldan.res в текущем каталоге)\n"
    "  --csv ФАЙЛ     таблица последнего варианта в формате CSV\n"
    "  --quiet        не печатать сообщения расчета\n";

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    const bool aExists = ::stat(a.c_str(), &sa) == 0;
    const bool bExists = ::stat(b.c_str(), &sb) == 0;
    if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (aExists != bExists) return false;
    std::error_code ea, eb;
    const auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb ? pa == pb : a == b;
}

bool ResultsFileWritable(const std::string& path, std::string& error) {
    // An existing file is opened as the save will open it, without creating or changing it.
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    // An absent one must be creatable: its directory exists and takes new files.
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    RunOptions options;
    std::string studyPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--report" || arg == "--csv") && i + 1 < argc) {
            (arg == "--report" ? options.reportPath : options.csvPath.emplace()) = argv[++i];
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return kStudyDone;
        } else if (!arg.empty() && arg[0] != '-' && studyPath.empty()) {
            studyPath = arg;
        } else {
            err << "Неизвестный параметр командной строки: " << arg << "\n" << kUsage;
            return kBadStudy;
        }
    }
    if (studyPath.empty()) {
        err << kUsage;
        return kBadStudy;
    }
    std::string error;
    if (options.csvPath && SameFile(options.reportPath, *options.csvPath)) {
        err << "Файл результатов и файл CSV -- один и тот же файл: " << *options.csvPath << "\n";
        return kBadStudy;
    }
    const auto text = ReadStudyFile(studyPath, error);
    if (!text) {
        err << studyPath << ": " << error << "\n";
        return kBadStudy;
    }
    const auto study = ParseStudy(*text, error);
    if (!study || !CheckStudyAgainstDialogs(*study, error)) {
        err << studyPath << ": " << error << "\n";
        return kBadStudy;
    }
    // Found now rather than after the first variant has run.
    if (!ResultsFileWritable(options.reportPath, error)) {
        err << "Файл результатов '" << options.reportPath
            << "' нельзя открыть для записи: " << error << ". Исследование не начато.\n";
        return kBadStudy;
    }
    DriveState state = MakeStartupState();
    return RunStudy(*study, state, options, out, err);
}

}  // namespace keldan::batch
