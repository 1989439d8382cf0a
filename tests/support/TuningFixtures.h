#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/PositionDialogs.h"
#include "commands/RegulatorTuning.h"
#include "commands/RelayDialog.h"
#include "commands/SetupDialog.h"
#include "commands/TuningText.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"
#include "core/NumberText.h"
#include "resources/StringTable.h"
#include "support/RuleStudies.h"
#include "support/ScriptedConversation.h"

namespace keldan::testing {

// The start-up data and configuration defaults, then the case's regulators and a position loop.
inline DriveState WithPositionLoop(const CurrentSpeedCase& c, bool elasticLoad = false) {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    s.config.CurLoopOn = c.CurLoopOn;
    s.config.CurRegKind = c.CurRegKind;
    s.config.SpeedRegKind = c.SpeedRegKind;
    s.config.SpeedTuneKind = c.SpeedTuneKind;
    s.config.ElasticLoadOn = elasticLoad ? 1 : 0;
    s.config.PosLoopOn = true;
    return s;
}

// The answers to the current/speed part of the tuning: Yes to the question and, for a relay
// current regulator, the pass band 628.
inline ScriptedConversation& AnswerCurrentSpeedTuning(ScriptedConversation& talk,
                                                      const CurrentSpeedCase& c) {
    talk.yes();
    if (c.CurLoopOn && c.CurRegKind == kRelay) talk.ok({{kRelayBandField, "628"}});
    return talk;
}

// The drive as the tuning leaves it when the position design is about to open its first
// dialog: the tuning is run and the design cancelled in that dialog, which stores nothing.
inline DriveState TunedUpToPositionLoop(const CurrentSpeedCase& c = kC2, bool elasticLoad = false) {
    DriveState s = WithPositionLoop(c, elasticLoad);
    ShellWorkingState working;
    ScriptedConversation talk;
    AnswerCurrentSpeedTuning(talk, c).cancel();
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 0);
    EXPECT_TRUE(talk.scriptDone());
    EXPECT_EQ(talk.unscripted, 0);
    EXPECT_EQ(talk.shown.back().id, kPositionModeDialog);
    return s;
}

// A string-table text with its "%7.7f" replaced by the figure the person is to see.
inline std::string Shown(TextId id, std::string_view figure = {}) {
    std::string text(LoadString(id));
    const std::size_t at = text.find("%7.7f");
    if (at != std::string::npos) text.replace(at, 5, figure);
    return text;
}

// A published figure holds six significant digits; agreement means a difference of at most one
// unit in the sixth (0.355978 is also met by a value that prints as 0.3559775).
inline ::testing::AssertionResult AgreesToSixDigits(double actual, double published) {
    if (actual == published || (std::isnan(actual) && std::isnan(published)))
        return ::testing::AssertionSuccess();
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(published))) - 5.0);
    if (std::fabs(actual - published) <= unit * (1.0 + 1e-9)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << FormatC("%.9g", actual) << " differs from " << published << " by more than " << unit;
}

// A figure as published: agreement means a difference of at most one unit in its last digit.
inline ::testing::AssertionResult AgreesWith(double actual, std::string_view published) {
    const std::string text(published);
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
    const double unit = std::pow(10.0, -decimals);
    double figure = 0;  // read in the C locale's form, whatever the test's locale
    std::from_chars(text.data(), text.data() + text.size(), figure);
    if (std::fabs(actual - figure) <= unit * (1.0 + 1e-9)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << FormatC("%.9g", actual) << " is not " << text << " to its last digit";
}

}  // namespace keldan::testing
