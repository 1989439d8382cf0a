#pragma once

#include <string_view>

#include "model/Form.h"

namespace keldan {

// What a command may ask of the person at the screen. The window answers with modal dialogs and
// message boxes, the batch runner from a study file, the tests from a script. Texts are UTF-8
// with the string table's own line ends ("\r\n", sometimes "\n\r").
class Conversation {
  public:
    virtual ~Conversation() = default;
    virtual bool ask(std::string_view caption, std::string_view text) = 0;   // Yes = true
    virtual void tell(std::string_view caption, std::string_view text) = 0;  // OK
    virtual void warn(std::string_view caption, std::string_view text) = 0;  // OK, exclamation
    virtual bool fill(Form& form) = 0;  // OK = true (form holds the answers), Cancel = false
    // A long calculation says how far it has got (0..1); false asks it to stop.
    virtual bool progress(double /*fraction*/) { return true; }
};

}  // namespace keldan
