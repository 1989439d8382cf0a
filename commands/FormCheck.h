#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/Form.h"
#include "core/NumberText.h"

namespace keldan {

// A number field whose text OK may not store, and the warning that says so.
struct RefusedField {
    ControlId fieldId;
    FieldRefusal why = FieldRefusal::None;
    std::string message;  // names the field by its label and quotes the text
};

// The first field, in the dialog's order, whose text the person changed (from `opened`, the
// form as the dialog showed it) to something that is not one number; nothing when OK may store
// `answered`. Every conversation checks an accepted form with it and keeps the dialog open on a
// refused field, so a dialog stores all its fields or none. A field left as it was shown is not
// the person's text: it stores what it showed, as it always did (a value the dialog could not
// show as a number stays as it was, for the command to refuse by name). Fields closed for input
// are never checked.
std::optional<RefusedField> FirstRefusedField(const Form& opened, const Form& answered);

// Why a text is refused, as a phrase to follow "текст '…' не принят: ".
std::string_view RefusalReason(FieldRefusal why);

// The text as a message quotes it: control characters as spaces, and a very long text cut
// (at a character's boundary) with "..." after it, so the message stays readable.
std::string QuotedFieldText(std::string_view text);

}  // namespace keldan
