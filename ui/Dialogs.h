#pragma once

#include <functional>
#include <string_view>

#include "commands/Form.h"
#include "core/DriveState.h"

class QWidget;

namespace keldan::ui {

// Any dialog given as a Form, in the program's dialog look: true after OK, with the texts the
// person left in the fields. An OK with a field that is not one number shows `warn`'s message
// box over the dialog and keeps it open (FormDialog).
bool RunFormDialog(QWidget* owner, Form& form,
                   const std::function<void(QWidget* over, std::string_view caption,
                                            std::string_view text)>& warn);

// The results table of ResultVar `var` (opened modal, returns when it is closed). While it is
// open it sends the selected row, or -1, to `markRow` five times a second; MarkRow := -1 when it
// closes is the caller's part.
void OpenResultsTable(QWidget* owner, const DriveState& state, int var,
                      const std::function<void(int row)>& markRow);

// The about box, modal to the application.
void ShowAboutBox(QWidget* owner);

}  // namespace keldan::ui
