#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/Ids.h"

namespace keldan {

// A labelled number field of a dialog. `text` is what the field shows and, after OK, what the
// person left in it.
struct FormField {
    ControlId id;
    std::string label;
    std::string unit;
    std::string text;
    bool enabled = true;
};

// A pair of radio buttons; `selected` is 0 for the first, 1 for the second.
struct FormChoice {
    std::string heading;
    ControlId firstId;
    std::string first;
    ControlId secondId;
    std::string second;
    int selected = 0;
};

// The content of one modal dialog as plain data: built from DriveState when the dialog opens,
// applied back when it is accepted.
struct Form {
    DialogId id;
    std::string caption;
    std::vector<std::string> statics;
    std::vector<FormField> fields;
    std::optional<FormChoice> choice;
    std::vector<FormChoice> moreChoices;  // further radio pairs, shown under the first
    std::vector<std::string> lines;       // a read-only list of sentences under the fields

    FormField* field(ControlId fieldId) {
        for (auto& f : fields)
            if (f.id == fieldId) return &f;
        return nullptr;
    }
    const FormField* field(ControlId fieldId) const {
        for (const auto& f : fields)
            if (f.id == fieldId) return &f;
        return nullptr;
    }
};

}  // namespace keldan
