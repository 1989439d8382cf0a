/*
 * Runs the position loop tuning against scripted dialog answers and checks the drive state, the
 * dialogs and the messages it leaves. Apart from the gain rule tests, which tune the inner loops
 * as well, a test starts from a drive tuned up to the position loop, queues answers, calls the
 * tuning and reads the results from the same state object. Mode leads to a quality factor or a
 * dynamic error; an error design that fails the separation test leads on to the PI designs by
 * crossover or oscillation index. Answers are used in the order queued, so a script must mirror
 * the dialog order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "commands/IntegrationCommand.h"
#include "commands/PositionDialogs.h"
#include "commands/PositionTuning.h"
#include "commands/RegulatorTuning.h"
#include "commands/TuningText.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"
#include "support/Bits.h"
#include "support/ScriptedConversation.h"
#include "support/TuningFixtures.h"

namespace keldan {
namespace {

using testing::AgreesToSixDigits;
using testing::AgreesWith;
using testing::BitsOf;
using testing::CurrentSpeedCase;
using testing::ScriptedConversation;
using testing::Shown;
using testing::TunedUpToPositionLoop;
using Kind = ScriptedConversation::Kind;
using Script = std::function<void(ScriptedConversation&)>;

constexpr float kInf = std::numeric_limits<float>::infinity();

// A regulator kind no design writes: whatever a test finds there was left alone.
constexpr std::int16_t kUntouchedKind = 7;

// The position regulator of an earlier design, which only a completed design may replace.
void GiveEarlierRegulator(DriveState& s) {
    // These figures are exact in binary, so they can be compared with plain equality afterwards,
    // and InvTp is 1/Tp as in a real design. The accepted gains in the tables below stay under
    // 2.5, so a surviving 7.5 shows that no design wrote Kpp.
    s.regs.Kpp = 7.5f;
    s.regs.Tp = 0.5f;
    s.regs.InvTp = 2.0f;
    s.config.PosRegKind = kUntouchedKind;
}

void ExpectEarlierRegulator(const DriveState& s) {
    EXPECT_EQ(s.regs.Kpp, 7.5f);
    EXPECT_EQ(s.regs.Tp, 0.5f);
    EXPECT_EQ(s.regs.InvTp, 2.0f);
    EXPECT_EQ(s.config.PosRegKind, kUntouchedKind);
}

// Script pieces, named by the dialogs they answer.
ScriptedConversation& ByQualityFactor(ScriptedConversation& t, const char* dobr) {
    // Answers two dialogs: the first button of the mode dialog, then the quality factor dialog
    // with the given text. The conversation is returned so that further answers can be chained, or
    // one piece nested in another.
    return t.okChoice(0).ok({{kQualityFactorField, dobr}});
}
// The P design by dynamic error with a speed of 1000 rad/s, whose quality factor breaks Wcs/3
// for every error used here, so the design goes on to the additional data.
ScriptedConversation& ToAdditionalData(ScriptedConversation& t, const char* epos,
                                       const char* amax) {
    // Even the largest error used here, 0.25, gives 1000/0.25 = 4000 against a bound of about 212,
    // and 0.02 gives 50000. The failed P design puts up a warning of its own, so tests of the PI
    // designs find that warning ahead of the message they are about.
    return t.okChoice(1).ok(
        {{kErrorField, epos}, {kMaxSpeedField, "1000"}, {kMaxAccelerationField, amax}});
}
// Carries on where ToAdditionalData stops: the first button of the additional data dialog, then
// the crossover. Queued without that prefix, the first button would answer the mode dialog
// instead.
ScriptedConversation& ByCrossover(ScriptedConversation& t, const char* wcp) {
    return t.okChoice(0).ok({{kCrossoverField, wcp}});
}
// Also needs ToAdditionalData before it, or a failed PI design that has returned to the additional
// data; the second button picks the design by index.
ScriptedConversation& ByOscillationIndex(ScriptedConversation& t, const char* mp) {
    return t.okChoice(1).ok({{kOscillationIndexField, mp}});
}

// The figures of the start-up drive as the messages print them.
constexpr const char* kWcsShown = "636.3762817";
// The bounds follow from the figures above and below: 636.3762817/3 = 212.1254272 and
// 102.8867493/2 = 51.4433746. If the start-up drive changes, the four strings have to change
// together.
constexpr const char* kWcsThirdShown = "212.1254272";
constexpr const char* kWnShown = "102.8867493";
constexpr const char* kWnHalfShown = "51.4433746";

std::string RigidSeparationWarning() {
    return Shown(str::SeparationWcs, kWcsShown) + Shown(str::SeparationWcsRule) +
           Shown(str::SeparationWcsBound, kWcsThirdShown) + Shown(str::SeparationReason);
}
// The elastic text is not the rigid one with lines added at its end: the Wn figure follows the Wcs
// figure, and the Wn rule and bound stand before the shared reason. Messages are compared as whole
// strings, so this order counts.
std::string ElasticSeparationWarning() {
    return Shown(str::SeparationWcs, kWcsShown) + Shown(str::SeparationWn, kWnShown) +
           Shown(str::SeparationWcsRule) + Shown(str::SeparationWcsBound, kWcsThirdShown) +
           Shown(str::SeparationWnRule) + Shown(str::SeparationWnBound, kWnHalfShown) +
           Shown(str::SeparationReason);
}

// --- P designs ---------------------------------------------------------------------------

struct PCase {
    const char* name;
    bool elastic;
    // Holds the answers up to the design; the test appends the closing Cancel itself.
    Script script;
    bool designed;
    float dobr;           // stored afterwards (NaN: not a number)
    const char* kpp;      // published, when designed
    DialogId nextDialog;  // after the warning, when not designed
};

class PositionPDesigns : public ::testing::TestWithParam<PCase> {};

// Checks both outcomes of a P design. Dobr is stored before the separation test, so it is expected
// in either case, while the regulator and its kind change only when the test passes. An accepted P
// design also has to clear the planted Tp and InvTp to 0, or a later reader would find the
// integral part of the earlier regulator.
TEST_P(PositionPDesigns, StoreTheQualityFactorAndDesignOnlyWhenItIsClearOfTheInnerLoops) {
    const PCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop(testing::kC2, c.elastic);
    ShellWorkingState working;
    GiveEarlierRegulator(s);
    ScriptedConversation talk;
    c.script(talk);
    talk.cancel();  // ends the loop a warning leads back into
    // One object serves as both state arguments, so whatever the tuning writes through either of
    // them is read back from s.
    const std::int16_t result = TunePositionLoop(s, s, working.Choice, talk);

    if (std::isnan(c.dobr))
        EXPECT_TRUE(std::isnan(s.design.Dobr));
    else
        EXPECT_EQ(s.design.Dobr, c.dobr);
    if (c.designed) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(AgreesWith(s.regs.Kpp, c.kpp));
        // Comparing bits tells 0 from -0, which compare equal as floats.
        EXPECT_EQ(BitsOf(s.regs.Tp), BitsOf(0.0f));
        EXPECT_EQ(BitsOf(s.regs.InvTp), BitsOf(0.0f));
        EXPECT_EQ(s.config.PosRegKind, kP);
        EXPECT_TRUE(
            AgreesToSixDigits(s.gains.PosLoopGain, double(s.gains.SpeedLoopGain) * s.design.Dobr));
        EXPECT_TRUE(talk.of(Kind::Warn).empty());
    } else {
        EXPECT_EQ(result, 0);
        ExpectEarlierRegulator(s);
        EXPECT_EQ(talk.of(Kind::Warn).size(), 1u);
        // Stops the test here if the last dialog had no buttons, because the selected button is
        // read through choice two lines on.
        ASSERT_TRUE(talk.shown.back().choice);
        EXPECT_EQ(talk.shown.back().id, c.nextDialog);
        EXPECT_EQ(talk.shown.back().choice->selected, 0);
    }
    EXPECT_TRUE(talk.scriptDone() != c.designed);  // a design leaves the closing Cancel unused
    EXPECT_EQ(talk.unscripted, 0);
}

// With the start-up drive the gain is 0.048 times the quality factor: 31.4 gives 1.5072, 50 gives
// 2.4 and 51 gives 2.448. The elastic cases sit on either side of Wn/2 = 51.44: 51 passes, while
// 60 fails although it is far below Wcs/3 = 212.1. A failed quality factor leads back to the mode
// dialog, a failed dynamic error on to the additional data.
INSTANTIATE_TEST_SUITE_P(
    PositionCases, PositionPDesigns,
    ::testing::Values(
        PCase{"QualityFactorOfStartup", false, [](auto& t) { ByQualityFactor(t, "31.4"); }, true,
              31.4f, "1.50720", DialogId{}},
        PCase{"DynamicErrorOfStartup", false, [](auto& t) { t.okChoice(1).ok(); }, true, 50.0f,
              "2.40000", DialogId{}},
        PCase{"QualityFactorBelowWnHalf", true, [](auto& t) { ByQualityFactor(t, "51"); }, true,
              51.0f, "2.44800", DialogId{}},
        PCase{"QualityFactorAboveWcsThird", false, [](auto& t) { ByQualityFactor(t, "250"); },
              false, 250.0f, nullptr, kPositionModeDialog},
        PCase{"QualityFactorAboveWnHalfBelowWcsThird", true,
              [](auto& t) { ByQualityFactor(t, "60"); }, false, 60.0f, nullptr,
              kPositionModeDialog},
        // a decimal comma is the same number
        PCase{"QualityFactorWithDecimalComma", false, [](auto& t) { ByQualityFactor(t, "31,4"); },
              true, 31.4f, "1.50720", DialogId{}},
        PCase{"DynamicErrorTooSmall", false,
              [](auto& t) {
                  // Only the error is typed; the speed stays at its start-up value of 1, so the
                  // quality factor is 1/0.0025 = 400, above the bound of 212.1.
                  t.okChoice(1).ok({{kErrorField, "0.0025"}});
              },
              false, 400.0f, nullptr, kAdditionalDataDialog}),
    [](const auto& info) { return std::string(info.param.name); });

// The bounds Wcs/3 and Wn/2 pass a quality factor equal to them and fail the next float.
struct BoundCase {
    const char* name;
    float Wcs, Wn;
    std::int16_t elastic;
    const char* dobr;
    bool passes;
};

class PositionSeparationBounds : public ::testing::TestWithParam<BoundCase> {};

// Replaces the tuned Wcs and Wn by figures whose bounds are exact floats, 300/3 = 100 and 100/2 =
// 50, so that equality can really be reached. It must happen after the fixture has tuned the inner
// loops, which would otherwise set their own figures.
TEST_P(PositionSeparationBounds, PassEqualityAndFailTheNextFloat) {
    const BoundCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    s.design.Wcs = c.Wcs;
    s.design.Wn = c.Wn;
    s.config.ElasticLoadOn = c.elastic;
    ScriptedConversation talk;
    ByQualityFactor(talk, c.dobr).cancel();
    EXPECT_EQ(TunePositionLoop(s, s, working.Choice, talk), c.passes ? 1 : 0);
    EXPECT_EQ(talk.of(Kind::Warn).size(), c.passes ? 0u : 1u);
}

// Near 100 neighbouring floats are about 0.0000076 apart and near 50 about 0.0000038, so the
// failing texts are read as the very next float above the bound. In the elastic cases Wcs/3 is
// 209.3, which leaves Wn/2 as the bound that decides. The last case shows 209 passing just below
// 628/3 = 209.33.
INSTANTIATE_TEST_SUITE_P(
    PositionCases, PositionSeparationBounds,
    ::testing::Values(BoundCase{"AtWcsThird", 300.0f, 1e38f, 0, "100", true},
                      BoundCase{"AboveWcsThird", 300.0f, 1e38f, 0, "100.000008", false},
                      BoundCase{"AtWnHalf", 628.0f, 100.0f, 1, "50", true},
                      BoundCase{"AboveWnHalf", 628.0f, 100.0f, 1, "50.0000038", false},
                      BoundCase{"RigidLoadNeverBinds", 628.0f, 1e38f, 0, "209", true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- PI designs --------------------------------------------------------------------------

struct CrossoverCase {
    const char* name;
    const char *epos, *amax, *wcp;
    bool accepted;
    const char* Mp;  // published, and the rest only when accepted
    const char* Tp = nullptr;
    const char* InvTp = nullptr;
    const char* Kpp = nullptr;
};

class PositionCrossoverDesigns : public ::testing::TestWithParam<CrossoverCase> {};

// Mp and the loop gain are computed and stored before the range test, so they are checked whether
// or not the design is accepted. Tp, InvTp, Kpp and the kind are written only after it: a rejected
// crossover must leave the whole earlier regulator, Tp included. That differs from the design by
// index, which stores Tp even when it is turned down.
TEST_P(PositionCrossoverDesigns, AcceptAnOscillationIndexInsideTheRange) {
    const CrossoverCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    GiveEarlierRegulator(s);
    ScriptedConversation talk;
    ToAdditionalData(talk, c.epos, c.amax);
    ByCrossover(talk, c.wcp).cancel();
    const std::int16_t result = TunePositionLoop(s, s, working.Choice, talk);

    EXPECT_TRUE(AgreesWith(s.design.Mp, c.Mp));
    EXPECT_TRUE(AgreesToSixDigits(s.gains.PosLoopGain,
                                  double(s.gains.SpeedLoopGain) * s.design.Amax / s.design.Epos))
        << "stored whatever follows";
    if (c.accepted) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(AgreesWith(s.regs.Tp, c.Tp));
        EXPECT_TRUE(AgreesWith(s.regs.InvTp, c.InvTp));
        EXPECT_TRUE(AgreesWith(s.regs.Kpp, c.Kpp));
        EXPECT_EQ(s.config.PosRegKind, kPI);
    } else {
        EXPECT_EQ(result, 0);
        ExpectEarlierRegulator(s);
        EXPECT_EQ(talk.shown.back().id, kAdditionalDataDialog);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PositionCases, PositionCrossoverDesigns,
    ::testing::Values(
        CrossoverCase{"StartupError", "0.02", "1", "31.4", true, "1.0534", "0.628", "1.5924",
                      "1.5072"},
        CrossoverCase{"JustAboveTheLowestCrossover", "0.02", "1", "14.73", true, "1.29945",
                      "0.294600", "3.39443", "0.707040"},
        CrossoverCase{"JustBelowTheLowestCrossover", "0.02", "1", "14.71", false, "1.30051"},
        CrossoverCase{"SquareBelowAmaxOverEpos", "0.02", "1", "7", false, "-48.9999"},
        CrossoverCase{"ZeroAccelerationGivesExactlyOne", "0.02", "0", "31.4", false, "1.0000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// A crossover of 0 or infinity gives a defined index (-0 or 1) outside the range: the range
// warning and a return to the choice of the additional data, not the end of the tuning.
struct CrossoverEndCase {
    const char* name;
    // The zeros are typed into the field, while the infinite crossover is placed in the state and
    // accepted as the dialog opens.
    float stored;       // Wcp when the dialog opens
    const char* typed;  // nullptr: accepted as it opens
    std::uint32_t mpBits;
    const char* mpShown;
};

class PositionCrossoverAtTheEnds : public ::testing::TestWithParam<CrossoverEndCase> {};

// At a crossover of 0 the quotient Amax/(Epos*Wcp^2) is infinite, so Mp = 1/(1 - inf) = -0;
// squaring removes the sign, so -0 ends the same way. At infinity the quotient is 0 and Mp is
// exactly 1. Both fail the range ]1, 1.3].
TEST_P(PositionCrossoverAtTheEnds, IsTurnedDownByTheRangeTest) {
    const CrossoverEndCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    GiveEarlierRegulator(s);
    s.design.Wcp = c.stored;
    ScriptedConversation talk;
    ToAdditionalData(talk, "0.02", "1");
    if (c.typed)
        ByCrossover(talk, c.typed);
    else
        talk.okChoice(0).ok();
    talk.cancel();
    EXPECT_EQ(TunePositionLoop(s, s, working.Choice, talk), 0);

    // The sign of zero is part of the expected result, as the message prints it; plain equality
    // would let +0 pass for -0.
    EXPECT_EQ(BitsOf(s.design.Mp), c.mpBits);
    ExpectEarlierRegulator(s);
    const auto warnings = talk.of(Kind::Warn);
    ASSERT_EQ(warnings.size(), 2u);  // the failed P design's, then the range test's
    EXPECT_EQ(warnings.back().text, Shown(str::RangeMp, c.mpShown) + Shown(str::RangeStability) +
                                        Shown(str::RangeLimits) + Shown(str::RangeRaiseCrossover) +
                                        Shown(str::RangeUseIndex));
    // The closing Cancel has been used, which shows that the tuning went back to a dialog after
    // the warning instead of ending there.
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(talk.shown.back().id, kAdditionalDataDialog);
}

INSTANTIATE_TEST_SUITE_P(
    PositionCases, PositionCrossoverAtTheEnds,
    ::testing::Values(CrossoverEndCase{"Zero", 31.4f, "0", 0x80000000u, "-0.0000000"},
                      CrossoverEndCase{"MinusZero", 31.4f, "-0", 0x80000000u, "-0.0000000"},
                      CrossoverEndCase{"Infinite", kInf, nullptr, 0x3F800000u, "1.0000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The upper end of ]1, 1.3] is the double 1.3: the float nearest to it lies inside, the next
// float above fails. Crossovers around the lowest one that passes (14.7196 rad/s) reach both.
TEST(PositionRangeTest, FloatNearestToOnePointThreePassesTheNextOneFails) {
    // Tuned once and copied for each crossover, so that no run sees what an earlier one stored.
    const DriveState tuned = TunedUpToPositionLoop();
    const float inside = 1.3f;
    const float outside = std::nextafter(1.3f, 2.0f);
    // The whole test rests on 1.3f being rounded down, to about 1.29999995; the next float, about
    // 1.30000007, is already above the double 1.3.
    ASSERT_LT(double(inside), 1.3);
    bool metInside = false, metOutside = false;
    // Visits each float in the interval, some 400 of them. One step changes the crossover by about
    // 0.00000095 and Mp by about 0.00000005, less than half the spacing of floats near 1.3, so the
    // walk does not jump over either of the two values looked for.
    for (float wcp = 14.7194f; wcp < 14.7198f; wcp = std::nextafter(wcp, 20.0f)) {
        DriveState s = tuned;
        ShellWorkingState working;
        ScriptedConversation talk;
        ToAdditionalData(talk, "0.02", "1");
        // Nine significant digits are enough for a float to survive the way through text and back,
        // so the dialog reads exactly the crossover of this step.
        ByCrossover(talk, FormatC("%.9g", wcp).c_str()).cancel();
        const std::int16_t result = TunePositionLoop(s, s, working.Choice, talk);
        if (s.design.Mp == inside) {
            metInside = true;
            EXPECT_EQ(result, 1) << FormatC("%.9g", wcp);
        } else if (s.design.Mp == outside) {
            metOutside = true;
            EXPECT_EQ(result, 0) << FormatC("%.9g", wcp);
        }
    }
    // Without these two checks the test would pass without having compared anything, should the
    // crossover interval miss the values.
    EXPECT_TRUE(metInside);
    EXPECT_TRUE(metOutside);
}

struct IndexCase {
    const char* name;
    const char *epos, *amax, *mp;
    bool accepted;
    const char* Tp;  // published
    const char* Wcp;
    const char* Kpp = nullptr;  // only when accepted
};

class PositionOscillationIndexDesigns : public ::testing::TestWithParam<IndexCase> {};

// Tp, InvTp and Wcp come out of the index and are stored before the separation test is applied to
// Wcp. They are therefore checked for accepted and rejected designs alike.
TEST_P(PositionOscillationIndexDesigns, StoreTpAndWcpAndAcceptACrossoverClearOfTheInnerLoops) {
    const IndexCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    GiveEarlierRegulator(s);
    ScriptedConversation talk;
    ToAdditionalData(talk, c.epos, c.amax);
    ByOscillationIndex(talk, c.mp).cancel();
    const std::int16_t result = TunePositionLoop(s, s, working.Choice, talk);

    EXPECT_TRUE(AgreesWith(s.regs.Tp, c.Tp));
    EXPECT_TRUE(AgreesToSixDigits(s.regs.InvTp, 1.0 / s.regs.Tp));
    EXPECT_TRUE(AgreesWith(s.design.Wcp, c.Wcp));
    if (c.accepted) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(AgreesWith(s.regs.Kpp, c.Kpp));
        EXPECT_EQ(s.config.PosRegKind, kPI);
    } else {
        EXPECT_EQ(result, 0);
        // ExpectEarlierRegulator would fail here, since a rejected index design has already
        // replaced Tp and InvTp. Kpp and the kind alone still belong to the earlier regulator.
        EXPECT_EQ(s.regs.Kpp, 7.5f);
        EXPECT_EQ(s.config.PosRegKind, kUntouchedKind);
        EXPECT_EQ(talk.shown.back().id, kAdditionalDataDialog);
    }
}

// Tp is sqrt(Mp*Epos/((Mp - 1)*Amax)) and Wcp is Mp/((Mp - 1)*Tp). For 1.1 that is sqrt(0.22) =
// 0.469042 and 11/0.469042 = 23.4521, and Kpp = 0.048*23.4521 = 1.1257. The index 1.5 is accepted
// although it lies above 1.3: the range test belongs to the design by crossover, and this design
// tests separation only. For 1.0001 the float nearest to it counts, which gives 14.1417 where
// exact arithmetic would give 14.1428.
INSTANTIATE_TEST_SUITE_P(
    PositionCases, PositionOscillationIndexDesigns,
    ::testing::Values(
        IndexCase{"StartupError", "0.02", "1", "1.1", true, "0.469042", "23.4521", "1.12570"},
        // The crossover 707 rad/s is far above Wcs/3.
        IndexCase{"IndexCloseToOne", "0.02", "1", "1.0001", false, "14.1417", "707.083"},
        IndexCase{"LargerError", "0.2", "1", "1.5", true, "0.774597", "3.87298",
                  "0.185903"}),  // Tp = sqrt(0.6), Wcp = 3/Tp, Kpp = 5*Tp*Kc
    [](const auto& info) { return std::string(info.param.name); });

// An index that gives no real time constant leaves Tp, InvTp and Wcp as they were: the
// simulation and the report never see an undefined value.
struct NoTimeConstantCase {
    const char* name;
    const char *mp, *amax;
    float stored = 1.1f;  // Mp when the dialog opens
};

class PositionIndexWithoutTimeConstant : public ::testing::TestWithParam<NoTimeConstantCase> {};

// With an acceleration of -1 the radicand is 1.1*0.02/(0.1*-1) = -0.22, whose square root is not a
// number. The index and the loop gain are already stored by then, and the separation warning is
// the one shown. Wcp is preset to 12.5 so that a write to it would be noticed.
TEST_P(PositionIndexWithoutTimeConstant, KeepsTheEarlierTimeConstantAndWarns) {
    const NoTimeConstantCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    GiveEarlierRegulator(s);
    s.design.Wcp = 12.5f;
    s.design.Mp = c.stored;
    ScriptedConversation talk;
    ToAdditionalData(talk, "0.02", c.amax);
    ByOscillationIndex(talk, c.mp).cancel();
    EXPECT_EQ(TunePositionLoop(s, s, working.Choice, talk), 0);

    ExpectEarlierRegulator(s);
    EXPECT_EQ(s.design.Wcp, 12.5f);
    // The expected index goes through the same field reader as the dialog, so both sides are
    // rounded to float alike and can be compared bit for bit.
    EXPECT_EQ(BitsOf(s.design.Mp), BitsOf(ReadField(c.mp).value));
    EXPECT_TRUE(AgreesToSixDigits(s.gains.PosLoopGain,
                                  double(s.gains.SpeedLoopGain) * s.design.Amax / s.design.Epos));
    const auto warnings = talk.of(Kind::Warn);
    ASSERT_EQ(warnings.size(), 2u);  // the failed P design's, then this one
    EXPECT_EQ(warnings.back().caption, LoadString(str::Attention));
    EXPECT_EQ(warnings.back().text, RigidSeparationWarning());
    EXPECT_EQ(talk.shown.back().id, kAdditionalDataDialog);
    // The additional data dialog opens on its first button again, although its last answer was the
    // second.
    EXPECT_EQ(talk.shown.back().choice->selected, 0);
}

INSTANTIATE_TEST_SUITE_P(PositionCases, PositionIndexWithoutTimeConstant,
                         ::testing::Values(NoTimeConstantCase{"NegativeAcceleration", "1.1", "-1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An index not above 1 has no criterion (it is at least 1 by definition, and at 1 the time
// constant is infinite): refused by name, nothing of the step stored, and the person is led back
// to the choice of the additional data, from which an index above 1 designs the regulator.
struct IndexCaseNotAboveOne {
    const char* name;
    const char* typed;
};

class PositionIndexNotAboveOne : public ::testing::TestWithParam<IndexCaseNotAboveOne> {};

// Declared here because the refusal test below needs it before its definition, which stands with
// the Cancel tests.
void ExpectSameDesign(const DriveState& actual, const DriveState& expected);

// Looks at the state from inside the dialogs. The first callback takes a snapshot before the index
// is typed; the second runs when the additional data dialog comes back and compares against it.
// Since the snapshot includes Mp and the loop gain, it also shows that the refused index itself
// was not kept. A callback that returns true accepts its dialog, and one that returns false
// cancels it.
TEST_P(PositionIndexNotAboveOne, IsRefusedStoresNothingAndMayBeGivenAgain) {
    const char* typed = GetParam().typed;
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    GiveEarlierRegulator(s);
    s.design.Wcp = 12.5f;
    ScriptedConversation talk;
    ToAdditionalData(talk, "0.02", "1");
    DriveState atIndexDialog;
    talk.okChoice(1).then([&](Form& form) {
        // Taken here and not before the tuning, because the failed P design has by now stored
        // Epos, Vmax, Amax and Dobr.
        atIndexDialog = s;
        form.field(kOscillationIndexField)->text = typed;
        return true;
    });
    talk.then([&](Form& form) {  // the additional data again, after the warning
        EXPECT_EQ(form.id, kAdditionalDataDialog);
        ExpectSameDesign(s, atIndexDialog);
        EXPECT_EQ(working.Choice, 0);  // this dialog always opens on its first button
        ExpectEarlierRegulator(s);
        return false;
    });
    EXPECT_EQ(TunePositionLoop(s, s, working.Choice, talk), 0);
    EXPECT_TRUE(talk.scriptDone());

    const FieldReading reading = ReadField(typed);
    // The value is used below to build the expected message, so the test stops if the text was not
    // read as a number.
    ASSERT_TRUE(reading.stored());
    const float index = reading.value;
    const auto warnings = talk.of(Kind::Warn);
    ASSERT_EQ(warnings.size(), 2u);  // the failed P design's, then this one
    EXPECT_EQ(warnings.back().caption, "Внимание");
    // Spelled out rather than put together from the string table, so that a changed table entry
    // shows up as a failure here.
    EXPECT_EQ(warnings.back().text,
              "Показатель колебательности Mп = " + FormatC("%7.7f", double(index)) +
                  " должен быть больше 1:\r\nпо определению он не меньше 1, а при 1 настройка по "
                  "нему не определена.\r\n");
}

INSTANTIATE_TEST_SUITE_P(PositionCases, PositionIndexNotAboveOne,
                         ::testing::Values(IndexCaseNotAboveOne{"One", "1"},
                                           IndexCaseNotAboveOne{"Half", "0.5"},
                                           IndexCaseNotAboveOne{"Zero", "0"},
                                           IndexCaseNotAboveOne{"Negative", "-2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test may carry the name of the parameterized suite, because the latter is registered
// under the prefix PositionCases.
TEST(PositionIndexNotAboveOne, AnIndexAboveOneGivenAfterTheRefusalDesignsTheRegulator) {
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    ScriptedConversation talk;
    // Read from the inside out: the additional data first, then 0.9, which is refused, then 1.1.
    // The second index needs no new additional data, since the refusal leads straight back to that
    // choice.
    ByOscillationIndex(ByOscillationIndex(ToAdditionalData(talk, "0.02", "1"), "0.9"), "1.1");
    EXPECT_EQ(TunePositionLoop(s, s, working.Choice, talk), 1);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_TRUE(AgreesWith(s.regs.Tp, "0.469042"));
    EXPECT_TRUE(AgreesWith(s.regs.Kpp, "1.12570"));
}

// --- A failed design hands its computed figure to the next dialog -------------------------

TEST(PositionHandOver, CrossoverDialogOffersTheWcpOfAFailedIndexDesign) {
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    ScriptedConversation talk;
    ToAdditionalData(talk, "0.02", "1");
    ByOscillationIndex(talk, "1.0001");
    // Types nothing, so the design runs on whatever the failed index design left in Wcp.
    talk.okChoice(0).ok();  // the crossover dialog accepted as it opens
    ASSERT_EQ(TunePositionLoop(s, s, working.Choice, talk), 1);

    const Form& crossover = talk.shown.back();
    ASSERT_EQ(crossover.id, kCrossoverDialog);
    // Wcp printed with seven decimals. Fed back it gives Mp = 1/(1 - 50/707.083^2) = 1.0001,
    // inside the range, and the crossover path makes no separation test that could turn it down.
    EXPECT_EQ(crossover.field(kCrossoverField)->text, "707.0834961");
    // The same index again, now accepted although Wcp is far above Wcs/3.
    EXPECT_TRUE(AgreesWith(s.design.Mp, "1.00010"));
    EXPECT_TRUE(AgreesWith(s.regs.Tp, "14.1417"));
    EXPECT_EQ(s.config.PosRegKind, kPI);
}

TEST(PositionHandOver, IndexDialogOffersTheMpOfAFailedCrossoverDesign) {
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    ScriptedConversation talk;
    ToAdditionalData(talk, "0.02", "1");
    // An index of 2 is above 1.3, so the crossover is rejected, but Mp has been stored and becomes
    // the text of the index dialog.
    ByCrossover(talk, "10");  // Mp = 1/(1 - 50/100) = 2
    talk.okChoice(1).ok();
    ASSERT_EQ(TunePositionLoop(s, s, working.Choice, talk), 1);

    const Form& index = talk.shown.back();
    ASSERT_EQ(index.id, kOscillationIndexDialog);
    EXPECT_EQ(index.field(kOscillationIndexField)->text, "2.0000000");
    // Tp = sqrt(2*0.02/1), Wcp = 2/Tp = 10, well below Wcs/3.
    EXPECT_TRUE(AgreesWith(s.regs.Tp, "0.200000"));
    EXPECT_TRUE(AgreesWith(s.design.Wcp, "10.0000"));
    EXPECT_TRUE(AgreesWith(s.regs.Kpp, "0.480000"));
}

// --- The choice shared with the other two-way dialogs -------------------------------------

struct ChoiceCase {
    std::int16_t before;
    DialogId nextDialog;
};

class PositionSharedChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Pressing OK without picking a button has to keep the preselected answer and follow it. The
// second dialog shown tells which way the tuning went, and the shared field must come out
// unchanged.
TEST_P(PositionSharedChoice, ModeDialogOpensOnTheLastAnswerGivenAnywhere) {
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    working.Choice = GetParam().before;  // as the integration dialog may have left it
    ScriptedConversation talk;
    talk.ok().cancel();
    EXPECT_EQ(TunePositionLoop(s, s, working.Choice, talk), 0);
    ASSERT_EQ(talk.shown.size(), 2u);
    // Guards the access to the selected button on the next line.
    ASSERT_TRUE(talk.shown[0].choice);
    EXPECT_EQ(talk.shown[0].choice->selected, GetParam().before);
    EXPECT_EQ(talk.shown[1].id, GetParam().nextDialog);
    EXPECT_EQ(working.Choice, GetParam().before);
}

INSTANTIATE_TEST_SUITE_P(PositionChoices, PositionSharedChoice,
                         ::testing::Values(ChoiceCase{0, kQualityFactorDialog},
                                           ChoiceCase{1, kDynamicErrorDialog}));

// The integration dialog's method answer is the same field: after a run with RK4 the next
// tuning opens the mode dialog on its second button.
TEST(PositionSharedChoice, ModeDialogOpensOnTheSecondButtonAfterAnRk4Integration) {
    DriveState s = TunedUpToPositionLoop();
    ShellWorkingState working;
    ScriptedConversation first;
    first.okChoice(0).ok();  // design by quality factor, accepted as it opens
    ASSERT_EQ(TunePositionLoop(s, s, working.Choice, first), 1);
    ScriptedConversation integration;
    integration.okChoice(1);  // Runge-Kutta
    ASSERT_EQ(RunIntegration(s, s, s, working.Choice, integration), 1);
    EXPECT_EQ(integration.shown[0].choice->selected, 0);  // it opened on the trapezoid method
    EXPECT_EQ(working.Choice, 1);
    ScriptedConversation again;
    // The yes answers a question put before any dialog. After it the tuning goes straight to the
    // mode dialog, which is why just one dialog is shown.
    again.yes().cancel();
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, again), 0);
    ASSERT_EQ(again.shown.size(), 1u);
    EXPECT_EQ(again.shown[0].id, kPositionModeDialog);
    EXPECT_EQ(again.shown[0].choice->selected, 1);
}

// --- Messages, full texts -----------------------------------------------------------------

struct Said {
    Kind kind;
    TextId caption;
    std::string text;
};

struct MessageCase {
    const char* name;
    bool elastic;
    Script script;
    // A function rather than a ready list, so that the texts are assembled when the test runs and
    // not while the table of cases is built.
    std::function<std::vector<Said>()> expected;
    // Stands last with a default, so that a case may leave it out and get the usual configuration.
    CurrentSpeedCase config = testing::kC2;
};

class PositionMessages : public ::testing::TestWithParam<MessageCase> {};

// Compares kind, caption and complete text of the messages in the order in which they appeared.
// The result of the tuning is ignored, since the other tests cover it.
TEST_P(PositionMessages, AreAssembledFromTheirTextsInOrder) {
    const MessageCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop(c.config, c.elastic);
    ShellWorkingState working;
    ScriptedConversation talk;
    c.script(talk);
    TunePositionLoop(s, s, working.Choice, talk);
    const std::vector<Said> expected = c.expected();
    // Has to stop the test on a difference, because the loop indexes both lists by the expected
    // count.
    ASSERT_EQ(talk.messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(talk.messages[i].kind, expected[i].kind) << i;
        EXPECT_EQ(talk.messages[i].caption, LoadString(expected[i].caption)) << i;
        EXPECT_EQ(talk.messages[i].text, expected[i].text) << i;
    }
}

constexpr TextId kInfo = str::Information;
constexpr TextId kAttn = str::Attention;

// A failed dynamic error adds two texts to the separation warning, saying that a PI regulator is
// needed and asking for additional data. A failed quality factor shows the separation warning
// alone.
std::string ErrorWarning(bool elastic = false) {
    return (elastic ? ElasticSeparationWarning() : RigidSeparationWarning()) +
           Shown(str::OnlyPIPositionRegulator) + Shown(str::NeedAdditionalData);
}

// Figures are printed with seven decimals, which makes the last bit of a float visible. A quality
// factor and a crossover of 31.4 both lead to a gain of 1.5072, yet one prints 1.5072000 and the
// other 1.5071999, because the two designs round along different ways. Reordering the arithmetic
// of a design can therefore break these cases while the comparisons to six digits still pass.
INSTANTIATE_TEST_SUITE_P(
    PositionPaths, PositionMessages,
    ::testing::Values(
        MessageCase{"QualityFactor", false, [](auto& t) { ByQualityFactor(t, "31.4"); },
                    [] {
                        return std::vector<Said>{
                            {Kind::Tell, kInfo,
                             Shown(str::PosRegPDesigned) + Shown(str::PosRegPGain, "1.5072000")}};
                    }},
        MessageCase{"QualityFactorFailing", false,
                    [](auto& t) { ByQualityFactor(t, "250").cancel(); },
                    [] {
                        return std::vector<Said>{{Kind::Warn, kAttn, RigidSeparationWarning()}};
                    }},
        // The bound is printed as the double Wcs/3, not rounded to a float (209.3333282).
        MessageCase{"QualityFactorFailingRelayBand", false,
                    [](auto& t) { ByQualityFactor(t, "250").cancel(); },
                    [] {
                        return std::vector<Said>{
                            {Kind::Warn, kAttn,
                             Shown(str::SeparationWcs, "628.0000000") +
                                 Shown(str::SeparationWcsRule) +
                                 Shown(str::SeparationWcsBound, "209.3333333") +
                                 Shown(str::SeparationReason)}};
                    },
                    testing::kD1},
        MessageCase{"QualityFactorFailingElastic", true,
                    [](auto& t) { ByQualityFactor(t, "60").cancel(); },
                    [] {
                        return std::vector<Said>{{Kind::Warn, kAttn, ElasticSeparationWarning()}};
                    }},
        MessageCase{"DynamicError", false, [](auto& t) { t.okChoice(1).ok(); },
                    [] {
                        return std::vector<Said>{{Kind::Tell, kInfo,
                                                  Shown(str::PosRegPDesigned) +
                                                      Shown(str::PosRegPGain, "2.3999999") +
                                                      Shown(str::QualityFactorDobr, "50.0000000") +
                                                      Shown(str::SeparationWcs, kWcsShown)}};
                    }},
        MessageCase{"DynamicErrorElastic", true, [](auto& t) { t.okChoice(1).ok(); },
                    [] {
                        return std::vector<Said>{{Kind::Tell, kInfo,
                                                  Shown(str::PosRegPDesigned) +
                                                      Shown(str::PosRegPGain, "2.3999999") +
                                                      Shown(str::QualityFactorDobr, "50.0000000") +
                                                      Shown(str::SeparationWcs, kWcsShown) +
                                                      Shown(str::SeparationWn, kWnShown)}};
                    }},
        MessageCase{"DynamicErrorFailing", false,
                    [](auto& t) { ToAdditionalData(t, "0.02", "1").cancel(); },
                    [] {
                        return std::vector<Said>{{Kind::Warn, kAttn, ErrorWarning()}};
                    }},
        MessageCase{"Crossover", false,
                    [](auto& t) { ByCrossover(ToAdditionalData(t, "0.02", "1"), "31.4"); },
                    [] {
                        return std::vector<Said>{
                            {Kind::Warn, kAttn, ErrorWarning()},
                            {Kind::Tell, kInfo,
                             Shown(str::CrossoverMp, "1.0534211") + Shown(str::CrossoverPosRegPI) +
                                 Shown(str::CrossoverKpp, "1.5071999") +
                                 Shown(str::CrossoverTp, "0.6280000") +
                                 Shown(str::CrossoverWcs, kWcsShown)}};
                    }},
        MessageCase{"CrossoverElastic", true,
                    [](auto& t) { ByCrossover(ToAdditionalData(t, "0.02", "1"), "31.4"); },
                    [] {
                        return std::vector<Said>{
                            {Kind::Warn, kAttn, ErrorWarning(true)},
                            {Kind::Tell, kInfo,
                             Shown(str::CrossoverMp, "1.0534211") + Shown(str::CrossoverPosRegPI) +
                                 Shown(str::CrossoverKpp, "1.5071999") +
                                 Shown(str::CrossoverTp, "0.6280000") +
                                 Shown(str::CrossoverWcs, kWcsShown) +
                                 Shown(str::CrossoverWn, kWnShown)}};
                    }},
        MessageCase{"CrossoverOutOfRange", false,
                    [](auto& t) { ByCrossover(ToAdditionalData(t, "0.02", "1"), "10").cancel(); },
                    [] {
                        return std::vector<Said>{
                            {Kind::Warn, kAttn, ErrorWarning()},
                            {Kind::Warn, kAttn,
                             Shown(str::RangeMp, "2.0000000") + Shown(str::RangeStability) +
                                 Shown(str::RangeLimits) + Shown(str::RangeRaiseCrossover) +
                                 Shown(str::RangeUseIndex)}};
                    }},
        MessageCase{"OscillationIndex", false,
                    [](auto& t) { ByOscillationIndex(ToAdditionalData(t, "0.02", "1"), "1.1"); },
                    [] {
                        return std::vector<Said>{
                            {Kind::Warn, kAttn, ErrorWarning()},
                            {Kind::Tell, kInfo,
                             Shown(str::IndexWcp, "23.4520760") + Shown(str::IndexPosRegPI) +
                                 Shown(str::IndexKpp, "1.1256996") +
                                 Shown(str::IndexTp, "0.4690415") +
                                 Shown(str::IndexWcs, kWcsShown)}};
                    }},
        MessageCase{"OscillationIndexElastic", true,
                    [](auto& t) { ByOscillationIndex(ToAdditionalData(t, "0.02", "1"), "1.1"); },
                    [] {
                        return std::vector<Said>{
                            {Kind::Warn, kAttn, ErrorWarning(true)},
                            {Kind::Tell, kInfo,
                             Shown(str::IndexWcp, "23.4520760") + Shown(str::IndexPosRegPI) +
                                 Shown(str::IndexKpp, "1.1256996") +
                                 Shown(str::IndexTp, "0.4690415") +
                                 Shown(str::IndexWcs, kWcsShown) + Shown(str::IndexWn, kWnShown)}};
                    }},
        // The separation warning speaks of the quality factor although it tested Wcp.
        MessageCase{"OscillationIndexFailingElastic", true,
                    [](auto& t) {
                        ByOscillationIndex(ToAdditionalData(t, "0.02", "1"), "1.0001").cancel();
                    },
                    [] {
                        return std::vector<Said>{{Kind::Warn, kAttn, ErrorWarning(true)},
                                                 {Kind::Warn, kAttn, ElasticSeparationWarning()}};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The ten current/speed cases ----------------------------------------------------------

enum class Design { QualityFactor, Crossover, OscillationIndex };

const char* DesignName(Design d) {
    switch (d) {
        case Design::QualityFactor:
            return "QualityFactor";
        case Design::Crossover:
            return "Crossover";
        case Design::OscillationIndex:
            return "OscillationIndex";
    }
    return "";
}

class PositionGainRule : public ::testing::TestWithParam<std::tuple<CurrentSpeedCase, Design>> {};

// With the start-up data the gain rule divides out exactly what the current/speed tuning put
// into Kpc, so every case gives the same Kpp.
TEST_P(PositionGainRule, GivesTheSameGainInEveryCurrentSpeedCase) {
    const auto& [c, design] = GetParam();
    DriveState s = testing::WithPositionLoop(c);
    ShellWorkingState working;
    ScriptedConversation talk;
    testing::AnswerCurrentSpeedTuning(talk, c);
    switch (design) {
        case Design::QualityFactor:
            ByQualityFactor(talk, "5");
            break;
        case Design::Crossover:
            ByCrossover(ToAdditionalData(talk, "0.2", "1"), "5");
            break;
        case Design::OscillationIndex:
            ByOscillationIndex(ToAdditionalData(talk, "0.2", "1"), "1.1");
            break;
    }
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(talk.messages.back().text, LoadString(str::TuningDone));

    // The error of 0.2 keeps the figures round. Crossover 5 gives Mp = 1/(1 - 1/(0.2*25)) = 1.25,
    // Tp = 0.2*5/1 = 1 and Kpp = 0.048*5 = 0.24, the same gain as quality factor 5. Index 1.1
    // gives Tp = sqrt(1.1*0.2/0.1) = sqrt(2.2) = 1.48324 and Wcp = 11/1.48324 = 7.4162.
    switch (design) {
        case Design::QualityFactor:
            EXPECT_TRUE(AgreesWith(s.regs.Kpp, "0.240000"));
            EXPECT_EQ(s.regs.Tp, 0.0f);
            EXPECT_EQ(s.config.PosRegKind, kP);
            break;
        case Design::Crossover:
            EXPECT_TRUE(AgreesWith(s.design.Mp, "1.25000"));
            EXPECT_TRUE(AgreesWith(s.regs.Tp, "1.00000"));
            EXPECT_TRUE(AgreesWith(s.regs.InvTp, "1.00000"));
            EXPECT_TRUE(AgreesWith(s.regs.Kpp, "0.240000"));
            EXPECT_EQ(s.config.PosRegKind, kPI);
            break;
        case Design::OscillationIndex:
            EXPECT_TRUE(AgreesWith(s.regs.Tp, "1.48324"));
            EXPECT_TRUE(AgreesWith(s.design.Wcp, "7.41620"));
            EXPECT_TRUE(AgreesWith(s.regs.Kpp, "0.355978"));
            EXPECT_EQ(s.config.PosRegKind, kPI);
            break;
    }
}

// Crosses the current/speed cases with the three designs; the test name joins the two names so
// that a failure tells which pair it was.
INSTANTIATE_TEST_SUITE_P(PositionTenCases, PositionGainRule,
                         ::testing::Combine(::testing::ValuesIn(testing::kCurrentSpeedCases),
                                            ::testing::Values(Design::QualityFactor,
                                                              Design::Crossover,
                                                              Design::OscillationIndex)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    DesignName(std::get<1>(info.param));
                         });

// --- Cancel in each dialog ----------------------------------------------------------------

struct CancelCase {
    const char* name;
    Script script;  // ends in the Cancel
    // What the dialogs before the Cancel stored, into the drive and the shared two-way answer.
    std::function<void(DriveState&, std::int16_t& choice)> stored;
};

class PositionCancel : public ::testing::TestWithParam<CancelCase> {};

// Compares the figures the position tuning may store. Computed ones need agree to six digits only,
// since the tests work out their expectations in their own arithmetic. Kpp and the kind are
// compared exactly, because the callers expect them untouched.
void ExpectSameDesign(const DriveState& actual, const DriveState& expected) {
    const PositionDesign& a = actual.design;
    const PositionDesign& e = expected.design;
    const std::pair<float, float> pairs[] = {{a.Wcs, e.Wcs},
                                             {a.Dobr, e.Dobr},
                                             {a.Epos, e.Epos},
                                             {a.Vmax, e.Vmax},
                                             {a.Amax, e.Amax},
                                             {a.Wcp, e.Wcp},
                                             {a.Mp, e.Mp},
                                             {a.Wn, e.Wn},
                                             {actual.gains.PosLoopGain, expected.gains.PosLoopGain},
                                             {actual.regs.Tp, expected.regs.Tp},
                                             {actual.regs.InvTp, expected.regs.InvTp}};
    // Runs parallel to the pairs above and is indexed with the same counter, so a figure added
    // there needs its name at the same place here.
    const char* const names[] = {"Wcs", "Dobr", "Epos",        "Vmax", "Amax", "Wcp",
                                 "Mp",  "Wn",   "PosLoopGain", "Tp",   "InvTp"};
    for (std::size_t i = 0; i < std::size(pairs); ++i)
        EXPECT_TRUE(AgreesToSixDigits(pairs[i].first, pairs[i].second)) << names[i];
    EXPECT_EQ(actual.regs.Kpp, expected.regs.Kpp);
    EXPECT_EQ(actual.config.PosRegKind, expected.config.PosRegKind);
}

// Builds the expected state by applying the case's own changes to a copy taken before the tuning.
// Cancel takes nothing back: what the earlier dialogs and computations stored stays, and what the
// cancelled dialog would have stored must be absent.
TEST_P(PositionCancel, LeavesWhatEarlierDialogsAndComputationsStored) {
    const CancelCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop();
    GiveEarlierRegulator(s);
    // Starts at 1 so that an answer reset to 0 can be told from one that was left alone.
    std::int16_t choice = 1;
    DriveState expected = s;
    std::int16_t expectedChoice = choice;
    c.stored(expected, expectedChoice);
    ScriptedConversation talk;
    c.script(talk);
    EXPECT_EQ(TunePositionLoop(s, s, choice, talk), 0);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(talk.unscripted, 0);
    ExpectSameDesign(s, expected);
    EXPECT_EQ(choice, expectedChoice);
}

// The figures of the failed designs, by their design rules.
void FailedErrorDesign(DriveState& e, std::int16_t& choice, float amax) {
    // Typed data and the quality factor 1000/0.02 = 50000 are stored even though the P design
    // fails. The shared answer goes to 0 because the additional data dialog opens on its first
    // button, although the mode dialog was answered with the second.
    e.design.Epos = 0.02f;
    e.design.Vmax = 1000.0f;
    e.design.Amax = amax;
    e.design.Dobr = 1000.0f / 0.02f;
    choice = 0;
}
float PiLoopGain(const DriveState& e) {
    // Amax/Epos takes the place that the quality factor has in the P design. It has to be
    // evaluated after Epos and Amax are set in the expected state.
    return float(double(e.gains.SpeedLoopGain) * e.design.Amax / e.design.Epos);
}

// The cases follow the dialogs in order. A Cancel in a value dialog keeps the answer of the
// two-way dialog before it, so only that answer changes; a Cancel after a failed design finds the
// typed value and the computed ones stored as well.
INSTANTIATE_TEST_SUITE_P(
    PositionDialogs, PositionCancel,
    ::testing::Values(
        CancelCase{"Mode", [](auto& t) { t.cancel(); }, [](DriveState&, std::int16_t&) {}},
        CancelCase{"QualityFactor", [](auto& t) { t.okChoice(0).cancel(); },
                   [](DriveState&, std::int16_t& choice) { choice = 0; }},
        CancelCase{"ModeAfterFailedQualityFactor",
                   [](auto& t) { ByQualityFactor(t, "250").cancel(); },
                   [](DriveState& e, std::int16_t& choice) {
                       choice = 0;
                       e.design.Dobr = 250.0f;
                   }},
        CancelCase{"DynamicError", [](auto& t) { t.okChoice(1).cancel(); },
                   [](DriveState&, std::int16_t&) {}},
        CancelCase{"AdditionalData", [](auto& t) { ToAdditionalData(t, "0.02", "2").cancel(); },
                   [](DriveState& e, std::int16_t& choice) { FailedErrorDesign(e, choice, 2.0f); }},
        CancelCase{"Crossover",
                   [](auto& t) { ToAdditionalData(t, "0.02", "1").okChoice(0).cancel(); },
                   [](DriveState& e, std::int16_t& choice) { FailedErrorDesign(e, choice, 1.0f); }},
        CancelCase{"AdditionalDataAfterFailedCrossover",
                   [](auto& t) { ByCrossover(ToAdditionalData(t, "0.02", "1"), "10").cancel(); },
                   [](DriveState& e, std::int16_t& choice) {
                       // A crossover of 10 gives Mp = 1/(1 - 50/100) = 2, outside the range.
                       // Crossover, index and loop gain stay, while Tp and InvTp are left out here
                       // because the design had not reached them.
                       FailedErrorDesign(e, choice, 1.0f);
                       e.design.Wcp = 10.0f;
                       e.design.Mp = 2.0f;
                       e.gains.PosLoopGain = PiLoopGain(e);
                   }},
        CancelCase{"OscillationIndex",
                   [](auto& t) { ToAdditionalData(t, "0.02", "1").okChoice(1).cancel(); },
                   [](DriveState& e, std::int16_t& choice) {
                       FailedErrorDesign(e, choice, 1.0f);
                       // Must come after the helper, which sets the answer to 0: the second button
                       // of the additional data dialog has been pressed and that dialog has not
                       // opened again.
                       choice = 1;
                   }},
        CancelCase{"AdditionalDataAfterFailedOscillationIndex",
                   [](auto& t) {
                       ByOscillationIndex(ToAdditionalData(t, "0.02", "1"), "1.0001").cancel();
                   },
                   [](DriveState& e, std::int16_t& choice) {
                       // The answer stays at 0 in this case, since the additional data dialog has
                       // reopened after the warning and reset it.
                       FailedErrorDesign(e, choice, 1.0f);
                       e.design.Mp = 1.0001f;
                       e.gains.PosLoopGain = PiLoopGain(e);
                       // Starts from the stored float, not from the decimal 1.0001. Subtracting 1
                       // leaves few significant digits, so the decimal would give a Tp of 14.1428
                       // instead of 14.1417 and miss the six digits.
                       const double mp = e.design.Mp;
                       e.regs.Tp = float(std::sqrt(mp * 0.02 / ((mp - 1.0) * 1.0)));
                       e.regs.InvTp = 1.0f / e.regs.Tp;
                       e.design.Wcp = float(mp / ((mp - 1.0) * e.regs.Tp));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Degenerate data ----------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    CurrentSpeedCase config;
    std::function<void(DriveState&)> degenerate;
    Script before;    // the dialogs up to the refused step's dialog
    DialogId dialog;  // the refused step's dialog
    ControlId field;
    const char* typed;
    // A view that does not own its characters, so the name it refers to has to outlive the table
    // of cases.
    std::string_view value;  // as the warning names it
    bool infinite = false;   // refused as not finite rather than as zero
    // For a setting whose rule does not hold: the warning's first lines, which print it.
    const char* outsideRule = nullptr;
};

class PositionRefusals : public ::testing::TestWithParam<RefusalCase> {};

// A refusal ends the tuning, whereas a failed design leads back to a dialog. The script therefore
// has no closing Cancel: it must be used up exactly, with no unscripted dialog after it, and the
// refused step's dialog must be the last one shown. The degenerate figure is planted after the
// inner loops are tuned, as the tuning would otherwise overwrite or trip over it.
TEST_P(PositionRefusals, WarnStoreNothingOfTheStepAndEndTheTuning) {
    const RefusalCase& c = GetParam();
    DriveState s = TunedUpToPositionLoop(c.config);
    GiveEarlierRegulator(s);
    c.degenerate(s);
    DriveState atDialog;
    ShellWorkingState working;
    ScriptedConversation talk;
    c.before(talk);
    talk.then([&](Form& form) {
        // Taken after the dialogs before this one have stored their data and before the value is
        // typed, so the final comparison covers the refused step alone.
        atDialog = s;
        EXPECT_EQ(form.id, c.dialog);
        form.field(c.field)->text = c.typed;
        return true;
    });
    EXPECT_EQ(TunePositionLoop(s, s, working.Choice, talk), 0);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(talk.unscripted, 0);
    EXPECT_EQ(talk.shown.back().id, c.dialog);

    // Looking at the last message would be undefined on an empty list, so the test stops first.
    ASSERT_FALSE(talk.messages.empty());
    const auto& refusal = talk.messages.back();
    EXPECT_EQ(refusal.kind, Kind::Warn);
    EXPECT_EQ(refusal.caption, LoadString(str::Attention));
    const TextId format = c.infinite ? str::InfiniteValue : str::DegenerateValue;
    // The name is copied into a string because a view need not end in the null character that C
    // formatting relies on.
    const std::string first = c.outsideRule ? std::string(c.outsideRule)
                                            : FormatC(std::string(LoadString(format)).c_str(),
                                                      std::string(c.value).c_str());
    EXPECT_EQ(refusal.text, first + std::string(LoadString(str::TuningImpossible)));
    ExpectSameDesign(s, atDialog);
}

// For cases where the typed figures alone bring about the refusal.
void NoChange(DriveState&) {}

// Typed values are chosen to get past the earlier tests and reach the refused one. Speed 0.1 over
// the start-up error 0.02 gives a quality factor of 5, clear of the bounds; crossover 20 gives Mp
// = 1/(1 - 50/400) = 1.143, in range; index 1.2 gives a crossover of about 17.3. The overflow
// cases exceed the largest float, about 3.4e38: 1e30/1e-30 = 1e60 for the quality factor and
// 1e30/1e-10 = 1e40 for the loop gain.
INSTANTIATE_TEST_SUITE_P(
    PositionCases, PositionRefusals,
    ::testing::Values(
        RefusalCase{"QualityFactorZeroKpc", testing::kC2, [](DriveState& s) { s.regs.Kpc = 0; },
                    [](auto& t) { t.okChoice(0); }, kQualityFactorDialog, kQualityFactorField, "20",
                    "Kрс"},
        RefusalCase{"QualityFactorZeroKpt", testing::kC2, [](DriveState& s) { s.regs.Kpt = 0; },
                    [](auto& t) { t.okChoice(0); }, kQualityFactorDialog, kQualityFactorField, "20",
                    "Kрт"},
        RefusalCase{"QualityFactorRelayZeroKm", testing::kD1,
                    [](DriveState& s) { s.params.Km = 0; }, [](auto& t) { t.okChoice(0); },
                    kQualityFactorDialog, kQualityFactorField, "20", param::Km.name()},
        RefusalCase{"DynamicErrorNoCurrentLoopZeroKy", testing::kA1,
                    [](DriveState& s) { s.params.Ky = 0; }, [](auto& t) { t.okChoice(1); },
                    kDynamicErrorDialog, kMaxSpeedField, "0.1", param::Ky.name()},
        // An error of 0 would make the quality factor Vmax/Epos infinite: refused before it is
        // computed, so neither the P design nor a PI one after it sees it.
        RefusalCase{"DynamicErrorZero", testing::kC2, NoChange, [](auto& t) { t.okChoice(1); },
                    kDynamicErrorDialog, kErrorField, "0", "ошибки"},
        // 0/0 in the oscillation index: no acceleration over no crossover.
        RefusalCase{"CrossoverZeroWithZeroAcceleration", testing::kC2, NoChange,
                    [](auto& t) { ToAdditionalData(t, "0.02", "0").okChoice(0); }, kCrossoverDialog,
                    kCrossoverField, "0", "частоты среза"},
        // Finite data whose computed values overflow: refused by the value's name instead of
        // stored and shown as infinite.
        RefusalCase{"DynamicErrorQualityFactorOverflows", testing::kC2,
                    [](DriveState& s) { s.design.Vmax = 1e30f; }, [](auto& t) { t.okChoice(1); },
                    kDynamicErrorDialog, kErrorField, "1e-30", "добротности", true},
        RefusalCase{"CrossoverOpenLoopGainOverflows", testing::kC2,
                    [](DriveState& s) { s.gains.SpeedLoopGain = 1e30f; },
                    [](auto& t) { ToAdditionalData(t, "1e-10", "1").okChoice(0); },
                    kCrossoverDialog, kCrossoverField, "20",
                    "коэффициента усиления контура положения", true},
        RefusalCase{"QualityFactorGainOverflows", testing::kC2,
                    [](DriveState& s) { s.regs.Kpc = 1e-38f; }, [](auto& t) { t.okChoice(0); },
                    kQualityFactorDialog, kQualityFactorField, "20", "Kрп", true},
        // Amax = Epos*Wcp^2 exactly (4 = 0.25*4^2): Mp = 1/(1 - 1) would be infinite.
        RefusalCase{"CrossoverLeavingNoIndex", testing::kC2, NoChange,
                    [](auto& t) { ToAdditionalData(t, "0.25", "4").okChoice(0); }, kCrossoverDialog,
                    kCrossoverField, "4", "1 - макс. ускорение/(ошибка*частота среза^2)"},
        RefusalCase{"CrossoverZeroSpeedLoopGain", testing::kC2,
                    [](DriveState& s) { s.gains.SpeedLoopGain = 0; },
                    [](auto& t) { ToAdditionalData(t, "0.02", "1").okChoice(0); }, kCrossoverDialog,
                    kCrossoverField, "20", "коэффициента усиления скоростного контура"},
        RefusalCase{"CrossoverInRangeZeroKpc", testing::kC2, [](DriveState& s) { s.regs.Kpc = 0; },
                    [](auto& t) { ToAdditionalData(t, "0.02", "1").okChoice(0); }, kCrossoverDialog,
                    kCrossoverField, "20", "Kрс"},
        RefusalCase{"IndexZeroSpeedLoopGain", testing::kC2,
                    [](DriveState& s) { s.gains.SpeedLoopGain = 0; },
                    [](auto& t) { ToAdditionalData(t, "0.02", "1").okChoice(1); },
                    kOscillationIndexDialog, kOscillationIndexField, "1.2",
                    "коэффициента усиления скоростного контура"},
        // With no acceleration the time constant would be infinite and Kpp 0 times infinity.
        RefusalCase{"IndexZeroAcceleration", testing::kC2, NoChange,
                    [](auto& t) { ToAdditionalData(t, "0.02", "0").okChoice(1); },
                    kOscillationIndexDialog, kOscillationIndexField, "1.2", "макс. ускорения"},
        RefusalCase{"IndexClearZeroKpt", testing::kC2, [](DriveState& s) { s.regs.Kpt = 0; },
                    [](auto& t) { ToAdditionalData(t, "0.02", "1").okChoice(1); },
                    kOscillationIndexDialog, kOscillationIndexField, "1.2", "Kрт"},
        // A quality factor of 0 or below passes the separation test, but its gain would leave
        // the drive standing or drive it away from the reference.
        RefusalCase{"QualityFactorZero", testing::kC2, NoChange, [](auto& t) { t.okChoice(0); },
                    kQualityFactorDialog, kQualityFactorField, "0", "Kрп", false,
                    "Настройка Kрп = 0.0000000 не годится: ее формула верна только при "
                    "условии\r\nдобротность > 0.\r\n"},
        RefusalCase{"QualityFactorNegativeWithoutCurrentLoop", testing::kA1, NoChange,
                    [](auto& t) { t.okChoice(0); }, kQualityFactorDialog, kQualityFactorField, "-5",
                    "Kрп", false,
                    "Настройка Kрп = -0.2400000 не годится: ее формула верна только при "
                    "условии\r\nдобротность > 0.\r\n"},
        RefusalCase{"DynamicErrorNegativeSpeed", testing::kC2, NoChange,
                    [](auto& t) { t.okChoice(1); }, kDynamicErrorDialog, kMaxSpeedField, "-1",
                    "Kрп", false,
                    "Настройка Kрп = -2.3999999 не годится: ее формула верна только при "
                    "условии\r\nмакс. скорость/ошибка > 0.\r\n"},
        // The index sees only the crossover's square: a negative crossover gives 1.0534, in
        // range, and a negative time constant.
        RefusalCase{"CrossoverNegative", testing::kC2, NoChange,
                    [](auto& t) { ToAdditionalData(t, "0.02", "1").okChoice(0); }, kCrossoverDialog,
                    kCrossoverField, "-31.4", "Tп", false,
                    "Настройка Tп = -0.6280000 не годится: ее формула верна только при "
                    "условии\r\nчастота среза > 0.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
