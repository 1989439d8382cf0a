#include "batch/BatchMain.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "batch/Study.h"
#include "batch/StudyRunner.h"

namespace keldan::batch {
namespace {

constexpr const char* kUsage =
    "Использование: keldan-batch [--report ФАЙЛ] [--csv ФАЙЛ] [--quiet] ИССЛЕДОВАНИЕ.json\n"
    "  --report ФАЙЛ  файл результатов (по умолчанию keldan.res в текущем каталоге)\n"
    "  --csv ФАЙЛ     таблица последнего варианта в формате CSV\n"
    "  --quiet        не печатать сообщения расчета\n";

}  // namespace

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
    std::error_code ec;
    if (std::filesystem::is_directory(studyPath, ec)) {
        err << studyPath << ": это каталог, а не файл исследования.\n";
        return kBadStudy;
    }
    std::ifstream in(studyPath, std::ios::binary);
    if (!in.is_open()) {
        err << studyPath << ": файл исследования не открыт.\n";
        return kBadStudy;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto study = ParseStudy(text.str(), error);
    if (!study || !CheckStudyAgainstDialogs(*study, error)) {
        err << studyPath << ": " << error << "\n";
        return kBadStudy;
    }
    DriveState state = MakeStartupState();
    return RunStudy(*study, state, options, out, err);
}

}  // namespace keldan::batch
