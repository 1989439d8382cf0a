// Commands, dialogs, controls, parameters and texts are numbered in overlapping ranges (1001 is
// the setup command, the resistance Ra's field and the first radio button of a choice), so each
// kind of number has a type of its own. These checks fail as soon as someone gives one of them an
// implicit conversion: from a plain int, to a plain int, or to another kind.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <unordered_set>

#include "commands/CommandAvailability.h"
#include "commands/Form.h"
#include "commands/FormFields.h"
#include "commands/HelpTopics.h"
#include "commands/MainMenu.h"
#include "commands/Shell.h"
#include "core/ParamLabels.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

template <typename A, typename B>
constexpr bool kMixes = std::is_convertible_v<A, B> || std::is_constructible_v<B, A>;

template <typename Kind>
constexpr bool kStandsApart =
    !std::is_convertible_v<int, Kind> && !std::is_convertible_v<Kind, int> &&
    std::is_constructible_v<Kind, int> && !std::is_constructible_v<int, Kind>;

static_assert(kStandsApart<CommandId>);
static_assert(kStandsApart<DialogId>);
static_assert(kStandsApart<ControlId>);
static_assert(kStandsApart<ParamId>);
static_assert(kStandsApart<TextId>);

static_assert(!kMixes<CommandId, DialogId> && !kMixes<DialogId, CommandId>);
static_assert(!kMixes<CommandId, ControlId> && !kMixes<ControlId, CommandId>);
static_assert(!kMixes<CommandId, ParamId> && !kMixes<ParamId, CommandId>);
static_assert(!kMixes<DialogId, ControlId> && !kMixes<ControlId, DialogId>);
static_assert(!kMixes<DialogId, ParamId> && !kMixes<ParamId, DialogId>);
static_assert(!kMixes<ControlId, ParamId> && !kMixes<ParamId, ControlId>);
static_assert(!kMixes<CommandId, TextId> && !kMixes<TextId, CommandId>);
static_assert(!kMixes<DialogId, TextId> && !kMixes<TextId, DialogId>);
static_assert(!kMixes<ControlId, TextId> && !kMixes<TextId, ControlId>);
static_assert(!kMixes<ParamId, TextId> && !kMixes<TextId, ParamId>);

// What takes a command takes nothing else.
static_assert(std::is_invocable_v<decltype(&Shell::run), Shell&, CommandId>);
static_assert(!std::is_invocable_v<decltype(&Shell::run), Shell&, int>);
static_assert(!std::is_invocable_v<decltype(&Shell::run), Shell&, ControlId>);
static_assert(!std::is_invocable_v<decltype(&CommandAvailability::isEnabled),
                                   const CommandAvailability&, int>);
static_assert(std::is_same_v<decltype(MenuItem::id), CommandId>);

// A form is found by its dialog, a field by its control; a parameter names a field only through
// the parameters dialog's own numbering.
static_assert(std::is_same_v<decltype(Form::id), DialogId>);
static_assert(std::is_same_v<decltype(FormField::id), ControlId>);
static_assert(std::is_same_v<decltype(ParamLabel::id), ParamId>);
static_assert(std::is_invocable_v<decltype(&ReadNumber), const Form&, ControlId, float&>);
static_assert(!std::is_invocable_v<decltype(&ReadNumber), const Form&, ParamId, float&>);
static_assert(!std::is_invocable_v<decltype(&ReadNumber), const Form&, int, float&>);
static_assert(std::is_invocable_v<decltype(&HelpTopicOfDialog), DialogId>);
static_assert(!std::is_invocable_v<decltype(&HelpTopicOfDialog), CommandId>);
static_assert(!std::is_invocable_v<decltype(&HelpTopicOfCommand), DialogId>);

// A text is found by its own number only: neither a plain int nor a command's number reaches the
// string table (1001 is a command, never a text).
template <typename T>
constexpr bool kLoadsText = requires(T id) {
    LoadString(id);
};
template <typename T>
constexpr bool kLoadsTextIn = requires(T id) {
    LoadString(id, TextLanguage::Russian);
};
static_assert(kLoadsText<TextId> && !kLoadsText<int> && !kLoadsText<CommandId>);
static_assert(kLoadsTextIn<TextId> && !kLoadsTextIn<int> && !kLoadsTextIn<CommandId>);
static_assert(std::is_same_v<std::remove_cv_t<decltype(str::Attention)>, TextId>);
static_assert(std::is_same_v<std::remove_cv_t<decltype(str::UnitAngle)>, TextId>);

TEST(IdKinds, EqualNumbersOfOneKindCompareAndHashAlike) {
    EXPECT_EQ(CommandId{1001}, cmd::Setup);
    EXPECT_NE(CommandId{1002}, cmd::Setup);
    EXPECT_LT(cmd::Setup, cmd::Params);
    EXPECT_EQ(CommandId{}.value, 0);
    const std::unordered_set<CommandId> ids = {cmd::Setup, CommandId{1001}, cmd::Params};
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(std::hash<CommandId>{}(cmd::Setup), std::hash<CommandId>{}(CommandId{1001}));
}

}  // namespace
}  // namespace keldan
