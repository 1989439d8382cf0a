#pragma once

#include <initializer_list>
#include <set>
#include <vector>

#include "commands/CommandAvailability.h"

namespace keldan::testing {

using Ids = std::set<CommandId>;

// What is available in every state, a study or none.
// The realism options belong to no step of a study and are open from the start.
inline const Ids kAlways = {cmd::Setup,     cmd::Realism,    cmd::Exit,
                            cmd::HelpIndex, cmd::HelpOnHelp, cmd::About};

inline Ids With(Ids base, std::initializer_list<CommandId> more) {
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

// What is available after each successful command of a study of the family, in the order a
// study goes: F3, F4, F6, F8.
enum class StudyStep { Setup, Params, Tuning, Integration };

inline Ids AvailableAfter(StudyStep step, const Family& f) {
    Ids ids = With(kAlways, {cmd::Params});
    if (step == StudyStep::Setup) return ids;
    ids.insert({cmd::CurrentValues, cmd::Tuning});
    if (step == StudyStep::Params) return ids;
    ids.insert({cmd::Adjust, cmd::Integration, cmd::FrequencyResponse});
    if (step == StudyStep::Tuning) return ids;
    ids.insert({cmd::Save, cmd::TransientFigures});
    for (int v : f.producedVars) ids.insert({ResultItemId(v), GraphItemId(v)});
    return ids;
}

}  // namespace keldan::testing
