#include "commands/SaveReport.h"

#include "commands/SystemReason.h"
#include "core/NumberText.h"
#include "report/ReportFile.h"
#include "report/ReportSection.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// The save's warning for a failure: the file's name, then the system's reason.
int failureText(const AppendOutcome& outcome) {
    switch (outcome.failure) {
        case AppendOutcome::Failure::Open:
            return str::ReportNotOpened;
        case AppendOutcome::Failure::Write:
            return outcome.restored ? str::ReportNotWritten : str::ReportPartlyWritten;
        default:
            return str::ReportNotClosed;
    }
}

}  // namespace

bool SaveReport(DriveState& state, Conversation& talk, const std::string& path, bool sync) {
    // The whole section is built first, so the file receives it in one write or not at all.
    const std::string section = BuildReportSection(state, state.VariantNo);
    const AppendOutcome outcome = AppendWhole(path, section, sync);
    if (outcome.tornBytesRemoved > 0) {
        const std::string format(LoadString(str::TornSectionRemoved));
        talk.warn(LoadString(str::Attention),
                  FormatC(format.c_str(), path.c_str(), outcome.tornBytesRemoved));
    }
    if (!outcome.ok()) {
        const std::string format(LoadString(failureText(outcome)));
        talk.warn(LoadString(str::Attention),
                  FormatC(format.c_str(), path.c_str(), SystemReasonText(outcome.error).c_str()));
        return false;
    }
    ++state.VariantNo;
    talk.tell(LoadString(str::Information), LoadString(str::ReportSaved));
    return true;
}

}  // namespace keldan
