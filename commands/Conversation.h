#pragma once

#include <string_view>

#include "commands/Form.h"
#include "core/RunProgress.h"

namespace keldan {

class SetupDialog;

// What a command may ask of the person at the screen. The window answers with modal dialogs and
// message boxes, the batch runner from a study file, the tests from a script. Texts are UTF-8
// with the string table's own line ends ("\r\n", sometimes "\n\r").
class Conversation : public RunProgress {
  public:
    virtual ~Conversation() = default;
    virtual bool ask(std::string_view caption, std::string_view text) = 0;   // Yes = true
    virtual void tell(std::string_view caption, std::string_view text) = 0;  // OK
    virtual void warn(std::string_view caption, std::string_view text) = 0;  // OK, exclamation
    virtual bool fill(Form& form) = 0;  // OK = true (form holds the answers), Cancel = false
    // The live setup dialog: the person works its controls (they write the configuration as
    // they go) and closes it; true for OK. The command reads the controls on OK.
    virtual bool setup(SetupDialog& dialog) = 0;
};

}  // namespace keldan
