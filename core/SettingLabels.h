#pragma once

#include <array>
#include <string_view>

#include "core/DriveState.h"
#include "resources/StringTable.h"

namespace keldan {

// One regulator setting or value of the position design: the key a study file, the analysis CSV
// and the figures JSON name it by, its field in the drive record, and the texts a person sees it
// by. Each setting is written here once; the dialogs, the study reader and writer, the analysis
// files and the tuning's warnings read it from here.
struct SettingLabel {
    std::string_view key;
    // The label and unit of its field in the dialog that edits or shows it.
    std::string_view label;
    std::string_view unit = {};
    // A design value's name in the warnings on refused data, in their genitive ("Величина
    // ошибки ..."); empty for a regulator setting, which a warning names by its label's symbol.
    std::string_view refused = {};
    // The symbol the tuning's result messages print the value with, where the program's texts
    // spell it otherwise than the dialog (the Latin p and c of "Kpc", "Tc", "Kpп"); a warning on
    // a value the tuning computed names it so, as the message beside it prints it.
    std::string_view printed = {};
    float RegulatorSettings::*regulator = nullptr;
    float PositionDesign::*design = nullptr;

    // The label's symbol alone ("Kрс" of "Kрс ="), as a warning names a regulator setting.
    constexpr std::string_view name() const {
        std::string_view n = label;
        while (!n.empty() && (n.back() == '=' || n.back() == ' ')) n.remove_suffix(1);
        return n;
    }
    constexpr std::string_view refusalName() const { return refused.empty() ? name() : refused; }
    constexpr std::string_view printedName() const { return printed.empty() ? name() : printed; }

    float valueIn(const RegulatorSettings& r, const PositionDesign& d) const {
        return regulator != nullptr ? r.*regulator : d.*design;
    }
};

namespace setting {
// The adjustment dialog's six; the Latin first letter of each label is the program's own.
inline constexpr SettingLabel Kpt{
    .key = "Kpt", .label = KELDAN_TEXT("Kрт ="), .regulator = &RegulatorSettings::Kpt};
inline constexpr SettingLabel Tt{
    .key = "Tt", .label = KELDAN_TEXT("Tт ="), .regulator = &RegulatorSettings::Tt};
inline constexpr SettingLabel Kpc{.key = "Kpc",
                                  .label = KELDAN_TEXT("Kрс ="),
                                  .printed = "Kpc",
                                  .regulator = &RegulatorSettings::Kpc};
inline constexpr SettingLabel Tc{.key = "Tc",
                                 .label = KELDAN_TEXT("Tс ="),
                                 .printed = "Tc",
                                 .regulator = &RegulatorSettings::Tc};
// The PI design's messages print Kpп; the P design's, like the dialog, Kрп.
inline constexpr SettingLabel Kpp{.key = "Kpp",
                                  .label = KELDAN_TEXT("Kрп ="),
                                  .printed = KELDAN_TEXT("Kpп"),
                                  .regulator = &RegulatorSettings::Kpp};
inline constexpr SettingLabel Tp{
    .key = "Tp", .label = KELDAN_TEXT("Tп ="), .regulator = &RegulatorSettings::Tp};

// The position design's dialogs. Wcs is shown there read-only; with a relay current regulator
// the person enters it in the relay dialog as the pass band, named there as the band.
inline constexpr SettingLabel Wcs{.key = "Wcs",
                                  .label = KELDAN_TEXT("Частота среза скоростного контура"),
                                  .unit = KELDAN_TEXT("рад/с"),
                                  .refused = KELDAN_TEXT("частоты среза скоростного контура"),
                                  .design = &PositionDesign::Wcs};
inline constexpr SettingLabel Wn{.key = "Wn",
                                 .label = KELDAN_TEXT("Частота колебаний упругой нагрузки"),
                                 .unit = KELDAN_TEXT("рад/с"),
                                 .design = &PositionDesign::Wn};
inline constexpr SettingLabel Dobr{.key = "Dobr",
                                   .label = KELDAN_TEXT("Добротность"),
                                   .refused = KELDAN_TEXT("добротности"),
                                   .design = &PositionDesign::Dobr};
inline constexpr SettingLabel Epos{.key = "Epos",
                                   .label = KELDAN_TEXT("Ошибка"),
                                   .unit = KELDAN_TEXT("рад"),
                                   .refused = KELDAN_TEXT("ошибки"),
                                   .design = &PositionDesign::Epos};
inline constexpr SettingLabel Vmax{.key = "Vmax",
                                   .label = KELDAN_TEXT("Макс. скорость"),
                                   .unit = KELDAN_TEXT("рад/c"),
                                   .design = &PositionDesign::Vmax};
inline constexpr SettingLabel Amax{.key = "Amax",
                                   .label = KELDAN_TEXT("Макс. ускорение"),
                                   .unit = KELDAN_TEXT("рад/с^2"),
                                   .refused = KELDAN_TEXT("макс. ускорения"),
                                   .design = &PositionDesign::Amax};
inline constexpr SettingLabel Wcp{.key = "Wcp",
                                  .label = KELDAN_TEXT("Частота среза"),
                                  .refused = KELDAN_TEXT("частоты среза"),
                                  .design = &PositionDesign::Wcp};
inline constexpr SettingLabel Mp{.key = "Mp",
                                 .label = KELDAN_TEXT("Показатель колебательности"),
                                 .refused = KELDAN_TEXT("показателя колебательности"),
                                 .printed = KELDAN_TEXT("Mп"),
                                 .design = &PositionDesign::Mp};
}  // namespace setting

// Every setting once.
inline constexpr std::array<const SettingLabel*, 14> kSettings = {
    &setting::Kpt,  &setting::Tt,   &setting::Kpc, &setting::Tc,   &setting::Kpp,
    &setting::Tp,   &setting::Wcs,  &setting::Wn,  &setting::Dobr, &setting::Epos,
    &setting::Vmax, &setting::Amax, &setting::Wcp, &setting::Mp,
};

inline constexpr int kAdjustCount = 6;

// The adjustment dialog's edits 101-106 in order: gain, then time constant, of the current,
// the speed and the position regulator. A study file's adjustments are answered in it.
inline constexpr std::array<const SettingLabel*, kAdjustCount> kAdjustedSettings = {
    &setting::Kpt, &setting::Tt, &setting::Kpc, &setting::Tc, &setting::Kpp, &setting::Tp,
};

// What the tuning's dialogs take from the person, in the order they ask it.
inline constexpr std::array<const SettingLabel*, 7> kTuningAnswerSettings = {
    &setting::Wcs,  &setting::Dobr, &setting::Epos, &setting::Vmax,
    &setting::Amax, &setting::Wcp,  &setting::Mp,
};

// The settings a run's analysis reports beside its figures (the CSV's first columns, the
// figures JSON's "settings"), in this order.
inline constexpr std::array<const SettingLabel*, 8> kReportedSettings = {
    &setting::Kpt, &setting::Tt, &setting::Kpc, &setting::Tc,
    &setting::Kpp, &setting::Tp, &setting::Wcs, &setting::Wn,
};

}  // namespace keldan
