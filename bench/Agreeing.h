#pragma once

#include <cstdlib>
#include <string_view>

#include "commands/Conversation.h"

namespace keldan::bench {

// The person at the screen for a benchmark: Yes to the tuning's question, OK to its messages and
// dialogs; a warning means the study went wrong, and the benchmark stops rather than measure it.
class Agreeing : public Conversation {
  public:
    bool ask(std::string_view, std::string_view) override { return true; }
    void tell(std::string_view, std::string_view) override {}
    void warn(std::string_view, std::string_view) override { std::abort(); }
    bool fill(Form&) override { return true; }
    bool setup(SetupDialog&) override { return true; }
};

}  // namespace keldan::bench
