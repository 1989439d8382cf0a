#pragma once

#include <iosfwd>
#include <set>
#include <string>

#include "batch/Study.h"
#include "commands/Conversation.h"

namespace keldan::batch {

// Answers the commands of one variant as the person at the screen would: Yes to the tuning's
// question, each dialog filled from the variant and accepted, and every message box printed
// (unless quiet). A position-loop dialog asked for a second time means the design warned and went
// back: the variant's next tuning attempt answers from there on. With no attempt left the
// design could not be met with the answers given: the dialog is cancelled instead of looping,
// and the design's last warning becomes the reason the study stops.
class StudyConversation : public Conversation {
  public:
    StudyConversation(const Variant& variant, std::ostream& out, bool quiet)
        : variant_(variant), out_(out), quiet_(quiet), tuning_(*variant.tuningAttempt(0)) {}

    bool ask(std::string_view caption, std::string_view text) override;
    void tell(std::string_view caption, std::string_view text) override;
    void warn(std::string_view caption, std::string_view text) override;
    bool fill(Form& form) override;
    bool setup(SetupDialog& dialog) override;

    // Why the last command was refused or cancelled, in the program's words.
    const std::string& reason() const { return reason_; }
    // The setup answers asked for what the dialog cannot offer: a fault of the study file.
    bool studyFault() const { return studyFault_; }

  private:
    void print(std::string_view caption, std::string_view text);
    bool typeAnswers(Form& form);
    bool type(Form& form, ControlId fieldId, const TypedNumber& text);
    bool fillPosition(Form& form);

    const Variant& variant_;
    std::ostream& out_;
    bool quiet_;
    std::string lastWarning_;
    std::string reason_;
    std::set<DialogId> positionDialogsShown_;  // in the current attempt
    size_t attempt_ = 0;
    TuningAnswers tuning_;  // the current attempt's answers
    bool studyFault_ = false;
};

}  // namespace keldan::batch
