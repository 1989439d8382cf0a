/*
 * Plays a person's part in a command's dialogs from queues of prepared answers. Questions, forms
 * and setup dialogs each draw on a queue of their own, so a script fixes the order within a kind
 * but not between kinds. Messages are recorded as they arrive, and an empty queue answers false
 * and adds to the count of unscripted requests.
 */
#include "support/ScriptedConversation.h"

#include "commands/FormCheck.h"
#include "commands/SetupDialog.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace keldan::testing {

ScriptedConversation& ScriptedConversation::ok(
    std::initializer_list<std::pair<ControlId, std::string>> typed, int choice) {
    // The list's own storage ends with the caller's statement, while the answer runs later, so the
    // entries are copied for the lambda to keep.
    std::vector<std::pair<ControlId, std::string>> entries(typed);
    fills_.push_back([entries, choice](Form& form) {
        for (const auto& [id, text] : entries) {
            FormField* f = form.field(id);
            if (f == nullptr) {
                ADD_FAILURE() << "dialog " << form.id << " has no field " << id;
                continue;
            }
            if (!f->enabled) ADD_FAILURE() << "field " << id << " of " << form.id << " is disabled";
            f->text = text;
        }
        // The default of -1 leaves the dialog's own selection as it is.
        if (choice >= 0) {
            if (!form.choice)
                ADD_FAILURE() << "dialog " << form.id << " has no choice";
            else
                form.choice->selected = choice;
        }
        // A wrong field id fails the test but still presses OK, so the command runs on.
        return true;
    });
    return *this;
}

ScriptedConversation& ScriptedConversation::cancel() {
    fills_.push_back([](Form&) { return false; });
    return *this;
}

bool ScriptedConversation::ask(std::string_view caption, std::string_view text) {
    messages.push_back({Kind::Ask, std::string(caption), std::string(text)});
    if (answers_.empty()) {
        ++unscripted;
        return false;
    }
    const bool a = answers_.front();
    answers_.pop_front();
    return a;
}

void ScriptedConversation::tell(std::string_view caption, std::string_view text) {
    messages.push_back({Kind::Tell, std::string(caption), std::string(text)});
}

void ScriptedConversation::warn(std::string_view caption, std::string_view text) {
    messages.push_back({Kind::Warn, std::string(caption), std::string(text)});
}

// As the window's dialog does: an OK with a field that is not one number shows the warning and
// leaves the dialog open with what was typed, for the next answer to mend; only an accepted
// dialog gives its texts back.
bool ScriptedConversation::fill(Form& form) {
    shown.push_back(form);
    // Answers edit this copy. The original stays unchanged for FirstRefusedField to compare with,
    // and a Cancel after a refused OK leaves the caller's form as it was.
    Form open = form;
    for (;;) {
        if (fills_.empty()) {
            ++unscripted;
            return false;
        }
        auto a = std::move(fills_.front());
        fills_.pop_front();
        if (!a(open)) return false;
        const std::optional<RefusedField> refused = FirstRefusedField(form, open);
        if (!refused) break;
        warn(LoadString(str::Attention), refused->message);
        // The loop goes round with the refused texts still in `open`, so one dialog can use up
        // several answers while `shown` holds it once.
        refusedFields.push_back(refused->fieldId);
    }
    form = std::move(open);
    return true;
}

bool ScriptedConversation::setup(SetupDialog& dialog) {
    if (setups_.empty()) {
        ++unscripted;
        return false;
    }
    auto a = std::move(setups_.front());
    setups_.pop_front();
    return a(dialog);
}

bool ScriptedConversation::progress(double fraction) {
    progressReports.push_back(fraction);
    return !stopProgress_;
}

std::vector<ScriptedConversation::Message> ScriptedConversation::of(Kind kind) const {
    std::vector<Message> out;
    for (const auto& m : messages)
        if (m.kind == kind) out.push_back(m);
    return out;
}

}  // namespace keldan::testing
