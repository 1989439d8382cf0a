#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>

namespace keldan {

// A number that names one kind of thing: a menu command, a dialog, a control of a dialog, a
// drive parameter, a text of the string table. The numbers of different kinds overlap (1001 is
// the setup command, the resistance Ra and the first radio button of a choice), so each kind has
// its own type, made from a number only on purpose and never mixed with another kind or with a
// plain int.
template <typename Kind>
struct Id {
    int value = 0;

    constexpr Id() = default;
    constexpr explicit Id(int v) : value(v) {}

    friend constexpr bool operator==(Id, Id) = default;
    friend constexpr auto operator<=>(Id, Id) = default;
    friend std::ostream& operator<<(std::ostream& out, Id id) { return out << id.value; }
};

using CommandId = Id<struct CommandKind>;
using DialogId = Id<struct DialogKind>;
using ControlId = Id<struct ControlKind>;
using ParamId = Id<struct ParamKind>;
using TextId = Id<struct TextKind>;

}  // namespace keldan

template <typename Kind>
struct std::hash<keldan::Id<Kind>> {
    std::size_t operator()(keldan::Id<Kind> id) const noexcept {
        return std::hash<int>{}(id.value);
    }
};
