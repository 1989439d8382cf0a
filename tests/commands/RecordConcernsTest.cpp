// What each dialog reads and writes, by its signature: a dialog that stores into one part of the
// drive record takes only that part, so these checks fail when a signature widens again to the
// whole record (a part cannot bind where the whole is asked for).
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "commands/AdjustDialog.h"
#include "commands/CurrentValuesDialog.h"
#include "commands/IntegrationCommand.h"
#include "commands/IntegrationDialog.h"
#include "commands/ParamsDialog.h"
#include "commands/PositionDialogs.h"
#include "commands/PositionTuning.h"
#include "commands/RealismDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/RelayDialog.h"
#include "commands/SaveReport.h"
#include "commands/SetupCommand.h"
#include "commands/SetupDialog.h"
#include "commands/Shell.h"
#include "core/ParamLabels.h"
#include "core/PositionRules.h"

namespace keldan {
namespace {

// The description alone: the parameters dialog reads the configuration, stores the parameters.
static_assert(std::is_invocable_v<decltype(&MakeParamsForm), const DriveDescription&>);
static_assert(std::is_invocable_v<decltype(&ApplyParamsForm), const Form&, DriveDescription&>);
static_assert(std::is_invocable_v<decltype(&RunParamsCommand), DriveDescription&, Conversation&>);
static_assert(std::is_constructible_v<SetupDialog, LoopConfig&>);
static_assert(!std::is_constructible_v<SetupDialog, DriveTuning&>);

// The tuning alone: the adjustment, the relay band and the position design's values.
static_assert(std::is_invocable_v<decltype(&ApplyAdjustForm), const Form&, DriveTuning&>);
static_assert(std::is_invocable_v<decltype(&ApplyRelayForm), const Form&, DriveTuning&>);
static_assert(std::is_invocable_v<decltype(&ApplyQualityFactorForm), const Form&, DriveTuning&>);
static_assert(std::is_invocable_v<decltype(&ApplyDynamicErrorForm), const Form&, DriveTuning&>);
static_assert(std::is_invocable_v<decltype(&ApplyCrossoverForm), const Form&, DriveTuning&>);
static_assert(std::is_invocable_v<decltype(&ApplyOscillationIndexForm), const Form&, DriveTuning&>);
static_assert(!std::is_invocable_v<decltype(&ApplyAdjustForm), const Form&, DriveDescription&>);

// The two-way answers go into the shell's shared Choice only.
static_assert(std::is_invocable_v<decltype(&ApplyPositionModeForm), const Form&, std::int16_t&>);
static_assert(std::is_invocable_v<decltype(&ApplyAdditionalDataForm), const Form&, std::int16_t&>);
static_assert(!std::is_invocable_v<decltype(&ApplyPositionModeForm), const Form&, DriveTuning&>);
static_assert(!std::is_invocable_v<decltype(&ApplyAdditionalDataForm), const Form&, DriveTuning&>);
static_assert(std::is_invocable_v<decltype(&ApplyIntegrationForm), const Form&,
                                  IntegrationSettings&, std::int16_t&>);

// What the graph shows belongs to the shell, not to the drive: no command can change it.
template <typename T>
constexpr bool kHoldsPlotVar = requires(T t) {
    t.PlotVar;
};
template <typename T>
constexpr bool kHoldsMarkRow = requires(T t) {
    t.MarkRow;
};
static_assert(kHoldsPlotVar<GraphSelection> && kHoldsMarkRow<GraphSelection>);
static_assert(!kHoldsPlotVar<DriveState> && !kHoldsMarkRow<DriveState>);
static_assert(
    std::is_same_v<decltype(std::declval<const Shell&>().graph()), const GraphSelection&>);

// Saving reads the record and counts only the section number on: the save takes exactly these.
using SaveToPath = bool (*)(const DriveState&, std::int32_t&, Conversation&, const std::string&,
                            bool);
[[maybe_unused]] constexpr SaveToPath kSaveToPath = &SaveReport;

// Looking changes nothing.
static_assert(
    std::is_invocable_v<decltype(&RunCurrentValuesCommand), const DriveState&, Conversation&>);

// The commands the menu runs take the parts they write as & and the rest as const&, and the
// shell's working state field by field: none of them takes the whole record mutable.
static_assert(std::is_invocable_v<decltype(&TuneRegulators), DriveDescription&, DriveTuning&,
                                  std::int16_t&, Conversation&>);
static_assert(!std::is_invocable_v<decltype(&TuneRegulators), DriveDescription&, const DriveTuning&,
                                   std::int16_t&, Conversation&>);
static_assert(std::is_invocable_v<decltype(&TunePositionLoop), DriveDescription&, DriveTuning&,
                                  std::int16_t&, Conversation&>);
static_assert(std::is_invocable_v<decltype(&RunAdjustCommand), const DriveDescription&,
                                  DriveTuning&, Conversation&>);
static_assert(!std::is_invocable_v<decltype(&RunAdjustCommand), const DriveDescription&,
                                   const DriveTuning&, Conversation&>);
static_assert(
    std::is_invocable_v<decltype(&RunSetupCommand), LoopConfig&, std::int16_t&, Conversation&>);
static_assert(std::is_invocable_v<decltype(&RunRealismCommand), DriveDescription&, Conversation&>);
static_assert(
    !std::is_invocable_v<decltype(&RunRealismCommand), const DriveDescription&, Conversation&>);
template <typename Drive, typename Tuning, typename Run>
constexpr bool kIntegrates = requires(Drive d, Tuning t, Run r, std::int16_t& c, Conversation& k) {
    RunIntegration(d, t, r, c, k);
};
static_assert(kIntegrates<const DriveDescription&, const DriveTuning&, DriveRun&>);
static_assert(!kIntegrates<const DriveDescription&, const DriveTuning&, const DriveRun&>);
static_assert(std::is_invocable_v<decltype(&PositionLoopSettings::StoreIn),
                                  const PositionLoopSettings&, DriveTuning&, LoopConfig&>);
static_assert(
    std::is_invocable_v<decltype(&MakeIntegrationForm), const IntegrationSettings&, std::int16_t>);

// The working state is the shell's: the drive record holds none of it, and only the shell (or
// the batch runner's session beside its record) keeps it.
template <typename T>
constexpr bool kHoldsWorkingState = requires(T t) {
    t.Choice;
    t.VariantNo;
    t.SetupDefaultsPending;
};
static_assert(kHoldsWorkingState<ShellWorkingState>);
static_assert(!kHoldsWorkingState<DriveState>);
static_assert(!std::is_base_of_v<ShellWorkingState, DriveState>);
static_assert(
    std::is_same_v<decltype(std::declval<const Shell&>().working()), const ShellWorkingState&>);

// The parts work on their own, without a whole record around them.
TEST(RecordConcerns, TheParametersDialogStoresIntoABareDescription) {
    DriveDescription d = MakeStartupState();
    d.config.ExtTorqueOn = false;
    Form f = MakeParamsForm(d);
    f.field(param::Jd.control())->text = "0.02";
    ApplyParamsForm(f, d);
    EXPECT_EQ(d.params.Jd, 0.02f);
    EXPECT_EQ(d.params.J, float(double(0.02f) + d.params.Jn));  // the derived ones follow
    EXPECT_EQ(d.params.Mv, 0.0f);                               // no external torque
}

// A session starts with the first buttons answered, the first report section next and the
// setup defaults still to apply.
TEST(RecordConcerns, TheWorkingStateStartsAsASessionDoes) {
    const ShellWorkingState working;
    EXPECT_EQ(working.Choice, 0);
    EXPECT_EQ(working.VariantNo, 1);
    EXPECT_EQ(working.SetupDefaultsPending, 1);
}

TEST(RecordConcerns, TheIntegrationDialogStoresTheMethodWhereItIsGiven) {
    DriveState s = MakeStartupState();
    Form f = MakeIntegrationForm(s.integration, 0);
    f.choice->selected = 1;
    f.field(kIntTimeField)->text = "0.1";
    IntegrationSettings settings;
    std::int16_t method = 0;
    ApplyIntegrationForm(f, settings, method);
    EXPECT_EQ(method, 1);
    EXPECT_EQ(settings.IntTime, 0.1f);
    EXPECT_EQ(s.integration.IntTime, 0.05f);  // the record it was made from is untouched
}

}  // namespace
}  // namespace keldan
