#pragma once

#include <memory>
#include <optional>

#include "batch/Study.h"
#include "batch/StudyConversation.h"
#include "commands/Conversation.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan::batch {

// The window's conversation seen by a study: every dialog goes on to the person at the screen,
// and what they accepted in the last tuning, adjustment and integration is kept as a study's
// answers. A position design that warned and opened its dialogs again starts a new attempt, by
// the same rule by which a study's attempts answer it. A study opened in the window gives each
// dialog its answers as the initial values the person then confirms or changes.
class StudyRecorder : public Conversation {
  public:
    explicit StudyRecorder(Conversation& person) : person_(person) {}

    // Around each menu command of the window.
    void beginCommand(CommandId id);
    void endCommand(CommandId id, bool done);

    // A study opened: its last variant's answers become the dialogs' initial values, and the
    // study stands as the window's own until a command changes the drive.
    void opened(const Study& study);

    // The study the window holds: the opened one while nothing was changed since, otherwise one
    // variant of the configuration and parameters in `state` and the answers last given
    // (`working`: the shell's, which says whether the setup defaults are still due).
    Study study(const DriveState& state, const ShellWorkingState& working) const;

    bool ask(std::string_view caption, std::string_view text) override;
    void tell(std::string_view caption, std::string_view text) override;
    void warn(std::string_view caption, std::string_view text) override;
    bool fill(Form& form) override;
    bool setup(SetupDialog& dialog) override;
    bool progress(double fraction) override;

  private:
    void record(const Form& form);
    void recordPosition(const Form& form);

    Conversation& person_;
    CommandId command_;
    // What the running command was answered, kept once it is done.
    Variant pending_;
    std::set<DialogId> positionShown_;
    // The answers given, as one variant: the tuning's attempts, the adjustment, the integration.
    Variant answers_;
    bool tuned_ = false;
    std::optional<Study> opened_;
    // The opened study's initial values for the running command's dialogs.
    Variant initial_;
    std::unique_ptr<StudyConversation> prefill_;
};

// The variant that sets up the configuration and types the parameters that `state` holds, each
// parameter the dialog lets one edit in its shortest text that reads back as the same value.
// While the shell's setup defaults are still due, the configuration is left to them.
Variant VariantOfState(const DriveState& state, const ShellWorkingState& working);

}  // namespace keldan::batch
