#pragma once

#include <initializer_list>
#include <set>
#include <vector>

#include "commands/CommandAvailability.h"

namespace keldan::testing {

using Ids = std::set<int>;

// What is available in every state, a study or none.
// The realism options belong to no step of a study and are open from the start.
inline const Ids kAlways = {cmd::Setup,     cmd::Realism,    cmd::Exit,
                            cmd::HelpIndex, cmd::HelpOnHelp, cmd::About};

inline Ids With(Ids base, std::initializer_list<int> more) {
    base.insert(more);
    return base;
}

// A configuration family, by its two loop switches, and what its integration makes available.
struct Family {
    const char* name;
    bool posLoop, elastic;
    std::vector<int> producedVars;  // the variables whose items an integration makes available
};

// The four families, named for the test cases that go through each.
inline const Family kFamilies[] = {
    {"RigidNoPosition", false, false, {1, 2, 3, 4}},
    {"PositionLoop", true, false, {0, 1, 2, 3, 4, 5}},
    {"ElasticNoPosition", false, true, {1, 2, 3, 4, 6, 7}},
    {"ElasticWithPosition", true, true, {0, 1, 2, 3, 4, 5, 6, 7}},
};

}  // namespace keldan::testing
