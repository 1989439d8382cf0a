/*
 * Checks a study before it is run by answering the setup dialog for each variant in turn and then
 * looking for parameters typed into fields which that setup leaves closed. The first fault ends
 * the check, with its message in `error`.
 */
#include "batch/StudyCheck.h"

#include "batch/SetupAnswers.h"
#include "commands/ParamsDialog.h"
#include "commands/WorkingState.h"
#include "resources/StringTable.h"

namespace keldan::batch {

bool CheckStudyAgainstDialogs(const Study& study, std::string& error) {
    // State and session outlive the loop, so whatever one variant's setup changes in them is what
    // the next variant starts from.
    DriveState s = MakeStartupState();
    ShellWorkingState session;
    for (size_t i = 0; i < study.variants.size(); ++i) {
        const Variant& v = study.variants[i];
        const std::string prefix =
            study.variants.size() > 1 ? KELDAN_TR("вариант ") + std::to_string(i + 1) + ": " : "";
        if (!AnswerSetupDialog(s.config, session.SetupDefaultsPending, v, error)) {
            error = prefix + error;
            return false;
        }
        // Built after the setup is answered, because the configuration decides which fields are
        // open.
        const Form params = MakeParamsForm(s);
        for (int p = 0; p < kParamCount; ++p) {
            if (!v.params[p]) continue;
            if (!params.fields[p].enabled) {
                error = prefix + KELDAN_TR("ключ params.") +
                        std::string(kParamsInTabOrder[p]->key) + KELDAN_TR(": поле \"") +
                        std::string(Translated(std::string_view(params.fields[p].label))) +
                        KELDAN_TR("\" закрыто для ввода в этой настройке.");
                return false;
            }
        }
    }
    return true;
}

}  // namespace keldan::batch
