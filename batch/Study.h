#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ParamLabels.h"
#include "core/RealismLabels.h"
#include "core/SettingLabels.h"

namespace keldan::batch {

// A number as the person would type it into a dialog field: the study file's text, one number
// that the field takes (checked when the file is read), read later as the dialog's OK reads it.
using TypedNumber = std::optional<std::string>;

// The setup dialog's answers, in the order of the drive record's configuration.
enum SetupKey {
    kPosLoopOn,
    kCurLoopOn,
    kExtTorqueOn,
    kElasticLoadOn,
    kCurRegKind,
    kSpeedRegKind,
    kSpeedTuneKind,
    kCurLimitOn,
    kSpeedLimitOn,
    kSetupKeyCount
};

struct PositionAnswers {
    std::optional<int> mode;        // dialog 1105: 0 quality factor, 1 dynamic error
    TypedNumber Dobr;               // 1106
    TypedNumber Epos, Vmax, Amax;   // 1103
    std::optional<int> additional;  // 1112: 0 crossover frequency, 1 oscillation index
    TypedNumber Wcp;                // 1109
    TypedNumber Mp;                 // 1111
    bool operator==(const PositionAnswers&) const = default;
};

// The answers of one pass through the tuning's dialogs: the relay dialog's band and the
// position-loop design's chain up to its success or its warning.
struct TuningAnswers {
    TypedNumber relayBand;
    PositionAnswers position;
    bool operator==(const TuningAnswers&) const = default;
};

// One variant: what a person answers to each dialog of one pass F3, F4, F6, [F7], F8, F2.
struct Variant {
    std::array<std::optional<int>, kSetupKeyCount> setup{};
    std::optional<std::string> speedTuneName;       // SpeedTuneKind by the criterion's name
    std::array<TypedNumber, kParamCount> params{};  // in the parameters dialog's tab order
    TypedNumber relayBand;                          // the tuning's relay dialog: Wcs
    PositionAnswers position;
    bool adjust = false;  // the adjustment dialog is opened only when the study has the group
    std::array<TypedNumber, kAdjustCount> adjustments{};  // in kAdjustedSettings' order
    TypedNumber IntTime, IntParam;
    std::optional<int> method;  // 0 trapezoid, 1 RK4
    // The drive as it is built: a variant without the group runs the ideal model, every option
    // off; with it the realism dialog is answered before the setup.
    bool realismGiven = false;
    std::array<TypedNumber, kRealismParamCount> realism{};  // in kRealismParams' order
    std::optional<int> twoMassLoad;                         // the elastic load's model: 0, 1
    TypedNumber seed;                                       // the encoder noise's seed
    std::optional<int> rule;              // the regulators' discretisation: 0 Tustin, 1 forward
    std::optional<int> computationDelay;  // 0, 1
    // The tuning group given as a list of attempts: the first stands in relayBand and position,
    // the later ones here. Each answers the position design once more after it warned and went
    // back to an earlier dialog.
    bool attemptsListed = false;
    std::vector<TuningAnswers> laterAttempts;

    // The tuning's answers of attempt `i` (0: the first); nullopt past the last one.
    std::optional<TuningAnswers> tuningAttempt(size_t i) const {
        if (i == 0) return TuningAnswers{relayBand, position};
        if (i <= laterAttempts.size()) return laterAttempts[i - 1];
        return std::nullopt;
    }
    bool operator==(const Variant&) const = default;
};

struct Study {
    std::vector<Variant> variants;
    bool operator==(const Study&) const = default;
};

// Reads a study file's text. On a fault returns nullopt and a message in Russian that names the
// variant, the key and the problem.
std::optional<Study> ParseStudy(const std::string& text, std::string& error);

}  // namespace keldan::batch
