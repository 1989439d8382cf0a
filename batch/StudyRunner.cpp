#include "batch/StudyRunner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "batch/StudyConversation.h"
#include "commands/AdjustDialog.h"
#include "commands/IntegrationCommand.h"
#include "commands/ParamsDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SaveReport.h"
#include "commands/SetupCommand.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "report/ReportFile.h"

namespace keldan::batch {
namespace {

// The table's columns in the CSV's order: time first.
constexpr int kCsvColumns[kResultColumns] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr const char* kCsvHeader = "t,w,Ia,Ua,Urt,Urs,phi,wLoad,phiLoad\n";

// Every variant in turn; `saved` tells whether a section went into the results file.
int RunVariants(const Study& study, DriveState& state, const RunOptions& options, std::ostream& out,
                std::ostream& err, bool& saved) {
    for (size_t i = 0; i < study.variants.size(); ++i) {
        const Variant& v = study.variants[i];
        StudyConversation talk(v, out, options.quiet);
        const std::string variant =
            study.variants.size() > 1 ? "вариант " + std::to_string(i + 1) + ": " : "";
        auto refused = [&](const char* command) {
            err << variant << command << ": " << talk.reason() << "\n";
            return kCommandRefused;
        };
        if (RunSetupCommand(state, talk) == 0) {
            err << variant << talk.reason() << "\n";
            return talk.studyFault() ? kBadStudy : kCommandRefused;
        }
        if (RunParamsCommand(state, talk) == 0) return refused("ввод параметров");
        if (TuneRegulators(state, talk) == 0) return refused("расчет настройки");
        if (v.adjust && RunAdjustCommand(state, talk) == 0)
            return refused("подстройка регуляторов");
        if (RunIntegration(state, talk) == 0) return refused("интегрирование");
        // The sections go to the system's cache one by one and to the disk once, at the end.
        if (!SaveReport(state, talk, options.reportPath, false))
            return refused("сохранение результатов");
        saved = true;
    }
    if (options.csvPath) {
        std::string error;
        if (!WriteTableCsv(state.table, *options.csvPath, error)) {
            err << error << "\n";
            return kCommandRefused;
        }
    }
    return kStudyDone;
}

}  // namespace

int RunStudy(const Study& study, DriveState& state, const RunOptions& options, std::ostream& out,
             std::ostream& err) {
    bool saved = false;
    const int code = RunVariants(study, state, options, out, err, saved);
    if (!saved) return code;
    if (const int error = SyncFile(options.reportPath); error != 0) {
        err << "Файл результатов '" << options.reportPath
            << "' не записан на диск: " << std::strerror(error) << ".\n";
        return code == kStudyDone ? kCommandRefused : code;
    }
    return code;
}

bool WriteTableCsv(const ResultTable& table, const std::string& path, std::string& error) {
    std::string text = kCsvHeader;
    for (const ResultRow& row : table) {
        for (int c = 0; c < kResultColumns; ++c) {
            if (c) text += ',';
            text += FormatC("%.9g", static_cast<double>(row.column(kCsvColumns[c])));
        }
        text += '\n';
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = "Файл '" + path + "' не открыт: " + std::strerror(errno) + ".";
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error =
            "Файл '" + path + "' не записан: " + std::strerror(written ? errno : writeErrno) + ".";
        return false;
    }
    return true;
}

}  // namespace keldan::batch
