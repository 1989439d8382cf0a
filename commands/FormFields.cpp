/*
 * Converts between stored numbers and the text of dialog fields, and builds radio pairs.
 */
#include "commands/FormFields.h"

#include <utility>

#include "core/NumberText.h"

namespace keldan {

FormField NumberField(ControlId id, std::string label, std::string unit, float value,
                      bool enabled) {
    return FormField{id, std::move(label), std::move(unit), FormatField(value), enabled};
}

void ReadNumber(const Form& form, ControlId id, float& target) {
    const FormField* f = form.field(id);
    // An id the form lacks is skipped silently and the caller's value stands; a disabled field is
    // still read.
    if (f == nullptr) return;
    const FieldReading r = ReadField(f->text);
    if (r.stored()) target = r.value;
}

FormChoice TwoWayChoice(std::string heading, ControlId firstId, std::string first,
                        ControlId secondId, std::string second, int selected) {
    // Any nonzero selection becomes 1: 2 or -1 opens on the second button.
    return FormChoice{std::move(heading), firstId,           std::move(first),
                      secondId,           std::move(second), selected != 0 ? 1 : 0};
}

}  // namespace keldan
