#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/DriveState.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

namespace keldan {

// One entered drive parameter: the parameters dialog's control id, label and unit, the key a
// study file writes it with, and its field in the drive record. The labels also name a
// parameter in the warnings on refused data.
struct ParamLabel {
    ParamId id;
    std::string_view label;
    std::string_view unit;
    std::string_view key = {};
    float DriveParams::*field = nullptr;

    // The parameters dialog numbers each field by the parameter it holds.
    constexpr ControlId control() const { return ControlId{id.value}; }

    // The symbol alone, as a warning names the parameter.
    constexpr std::string_view name() const {
        std::string_view n = label;
        while (!n.empty() && (n.back() == '=' || n.back() == ' ')) n.remove_suffix(1);
        return n;
    }
};

namespace param {
inline constexpr ParamLabel Ra{ParamId{1001}, KELDAN_TEXT("Rя ="), KELDAN_TEXT("Ом"), "Ra",
                               &DriveParams::Ra};
inline constexpr ParamLabel Te{ParamId{1010}, KELDAN_TEXT("Тэ ="), KELDAN_TEXT("с"), "Te",
                               &DriveParams::Te};
inline constexpr ParamLabel Km{ParamId{1002}, KELDAN_TEXT("Кm ="), KELDAN_TEXT("Н*м/А"), "Km",
                               &DriveParams::Km};
inline constexpr ParamLabel Kw{ParamId{1011}, "Kw =", KELDAN_TEXT("В*с/рад"), "Kw",
                               &DriveParams::Kw};
inline constexpr ParamLabel Ky{ParamId{1003}, "Ky =", "", "Ky", &DriveParams::Ky};
inline constexpr ParamLabel Ty{ParamId{1012}, "Ty =", "", "Ty", &DriveParams::Ty};
inline constexpr ParamLabel Kt{ParamId{1004}, KELDAN_TEXT("Kт ="), KELDAN_TEXT("В/А"), "Kt",
                               &DriveParams::Kt};
inline constexpr ParamLabel Kc{ParamId{1013}, KELDAN_TEXT("Kс ="), KELDAN_TEXT("В*с/рад"), "Kc",
                               &DriveParams::Kc};
inline constexpr ParamLabel Jd{ParamId{1005}, KELDAN_TEXT("Jд ="), KELDAN_TEXT("кг*м^2"), "Jd",
                               &DriveParams::Jd};
inline constexpr ParamLabel Jn{ParamId{1014}, KELDAN_TEXT("J'н ="), KELDAN_TEXT("кг*м^2"), "Jn",
                               &DriveParams::Jn};
inline constexpr ParamLabel Upc{ParamId{1006}, KELDAN_TEXT("Upс ="), KELDAN_TEXT("рад/с"), "Upc",
                                &DriveParams::Upc};
inline constexpr ParamLabel Upp{ParamId{1015}, KELDAN_TEXT("Upп="), KELDAN_TEXT("рад"), "Upp",
                                &DriveParams::Upp};
inline constexpr ParamLabel Ired{ParamId{1007}, KELDAN_TEXT("Iред ="), "", "Ired",
                                 &DriveParams::Ired};
inline constexpr ParamLabel Cn{ParamId{1016}, "c' =", KELDAN_TEXT("Н*м/рад"), "Cn",
                               &DriveParams::Cn};
inline constexpr ParamLabel Xn{ParamId{1008}, "x' =", KELDAN_TEXT("Н*м*с/рад"), "Xn",
                               &DriveParams::Xn};
inline constexpr ParamLabel Upt{ParamId{1017}, KELDAN_TEXT("Upт ="), KELDAN_TEXT("А"), "Upt",
                                &DriveParams::Upt};
inline constexpr ParamLabel Mv{ParamId{1009}, KELDAN_TEXT("M'в ="), KELDAN_TEXT("Н*м"), "Mv",
                               &DriveParams::Mv};
inline constexpr ParamLabel Msk{ParamId{1018}, KELDAN_TEXT("Mск ="), "", "Msk", &DriveParams::Msk};
}  // namespace param

inline constexpr int kParamCount = 18;

// The eighteen in the parameters dialog's tab order: row by row, left column first. The dialog
// shows and reads them in this order, and a study file's parameters are answered in it.
inline constexpr std::array<const ParamLabel*, kParamCount> kParamsInTabOrder = {
    &param::Ra,   &param::Te, &param::Km, &param::Kw,  &param::Ky,  &param::Ty,
    &param::Kt,   &param::Kc, &param::Jd, &param::Jn,  &param::Upc, &param::Upp,
    &param::Ired, &param::Cn, &param::Xn, &param::Upt, &param::Mv,  &param::Msk,
};

// J = Jd + Jn as a warning names it.
inline std::string InertiaSumName() {
    return std::string(param::Jd.name()) + " + " + std::string(param::Jn.name());
}

}  // namespace keldan
