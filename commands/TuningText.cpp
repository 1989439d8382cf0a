/*
 * Builds message texts by appending to the caller's string, so the order of calls is the order of
 * the text.
 */
#include "commands/TuningText.h"

#include <string>

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {

void AppendText(std::string& message, TextId id) {
    message += LoadString(id);
}

void AppendValue(std::string& message, TextId id, double value) {
    // The std::string gives FormatC a terminated format that lives through the call.
    const std::string format(LoadString(id));
    message += FormatC(format.c_str(), value);
}

void RefuseTuning(Conversation& talk, const Refusal& refusal) {
    std::string text = RefusalText(refusal);
    AppendText(text, str::TuningImpossible);
    talk.warn(LoadString(str::Attention), text);
}

}  // namespace keldan
