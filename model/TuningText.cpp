/*
 * Builds message text from string-table entries looked up by id.
 */
#include "model/TuningText.h"

#include "model/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {

std::string_view Text(int id) {
    return LoadString(id);
}

void AppendText(std::string& message, int id) {
    message += LoadString(id);
}

void AppendValue(std::string& message, int id, double value) {
    // The copy supplies the terminating null that c_str() promises and a string_view does not.
    const std::string format(LoadString(id));
    message += FormatC(format.c_str(), value);
}

}  // namespace keldan
