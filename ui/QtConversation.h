#pragma once

#include "commands/Conversation.h"

class QWidget;

namespace keldan::ui {

// The commands' conversation with the person at the screen: message boxes captioned as the
// commands give them, the generic form dialog, the setup dialog, and a progress dialog with
// Cancel for long runs. Every window it opens is modal and owned by `owner`.
class QtConversation : public Conversation {
  public:
    explicit QtConversation(QWidget* owner);
    ~QtConversation() override;

    bool ask(std::string_view caption, std::string_view text) override;
    void tell(std::string_view caption, std::string_view text) override;
    void warn(std::string_view caption, std::string_view text) override;
    bool fill(Form& form) override;
    bool setup(SetupDialog& dialog) override;
    bool progress(double fraction) override;

    // Closes the progress dialog of a calculation that has ended; the shell calls it when a
    // command returns (the next message or dialog closes it too).
    void endProgress();

  private:
    struct Progress;
    QWidget* owner_;
    Progress* progress_ = nullptr;
};

}  // namespace keldan::ui
