#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "commands/Conversation.h"

namespace keldan::testing {

// Answers a command the way a person at the screen would, from a script, and records every
// message and every dialog it was shown. When the script runs out it says No and Cancel, so a
// command that asks more than expected ends instead of looping; `unscripted` counts those. An
// OK that leaves a field's text not one number is refused as the window refuses it: the warning
// is recorded and the next answer works the same dialog.
class ScriptedConversation : public Conversation {
  public:
    enum class Kind { Ask, Tell, Warn };
    struct Message {
        Kind kind;
        std::string caption;
        std::string text;
    };
    using FormAnswer = std::function<bool(Form&)>;
    using SetupAnswer = std::function<bool(SetupDialog&)>;

    ScriptedConversation& yes() { return answer(true); }
    ScriptedConversation& no() { return answer(false); }
    ScriptedConversation& answer(bool a) {
        answers_.push_back(a);
        return *this;
    }
    // Accepts the next dialog, first typing the given texts into fields by id and, when
    // `choice` >= 0, selecting that radio button.
    ScriptedConversation& ok(std::initializer_list<std::pair<ControlId, std::string>> typed = {},
                             int choice = -1);
    ScriptedConversation& okChoice(int choice) { return ok({}, choice); }
    ScriptedConversation& cancel();
    ScriptedConversation& then(FormAnswer a) {
        fills_.push_back(std::move(a));
        return *this;
    }
    // Works the next setup dialog; true closes it with OK.
    ScriptedConversation& setupWith(SetupAnswer a) {
        setups_.push_back(std::move(a));
        return *this;
    }
    // Stops the next long calculation at its first progress report.
    ScriptedConversation& stopAtProgress() {
        stopProgress_ = true;
        return *this;
    }

    bool ask(std::string_view caption, std::string_view text) override;
    void tell(std::string_view caption, std::string_view text) override;
    void warn(std::string_view caption, std::string_view text) override;
    bool fill(Form& form) override;
    bool setup(SetupDialog& dialog) override;
    bool progress(double fraction) override;

    std::vector<Message> messages;
    std::vector<Form> shown;  // each dialog as it opened
    std::vector<double> progressReports;
    std::vector<ControlId> refusedFields;  // the field each refused OK selected, in order
    int unscripted = 0;

    // Messages of one kind, in order.
    std::vector<Message> of(Kind kind) const;
    bool scriptDone() const { return answers_.empty() && fills_.empty(); }

  private:
    std::deque<bool> answers_;
    std::deque<FormAnswer> fills_;
    std::deque<SetupAnswer> setups_;
    bool stopProgress_ = false;
};

}  // namespace keldan::testing
