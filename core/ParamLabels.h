#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/DriveState.h"
#include "resources/Ids.h"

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
inline constexpr ParamLabel Ra{ParamId{1001}, "Rя =", "Ом", "Ra", &DriveParams::Ra};
inline constexpr ParamLabel Te{ParamId{1010}, "Тэ =", "с", "Te", &DriveParams::Te};
inline constexpr ParamLabel Km{ParamId{1002}, "Кm =", "Н*м/А", "Km", &DriveParams::Km};
inline constexpr ParamLabel Kw{ParamId{1011}, "Kw =", "В*с/рад", "Kw", &DriveParams::Kw};
inline constexpr ParamLabel Ky{ParamId{1003}, "Ky =", "", "Ky", &DriveParams::Ky};
inline constexpr ParamLabel Ty{ParamId{1012}, "Ty =", "", "Ty", &DriveParams::Ty};
inline constexpr ParamLabel Kt{ParamId{1004}, "Kт =", "В/А", "Kt", &DriveParams::Kt};
inline constexpr ParamLabel Kc{ParamId{1013}, "Kс =", "В*с/рад", "Kc", &DriveParams::Kc};
inline constexpr ParamLabel Jd{ParamId{1005}, "Jд =", "кг*м^2", "Jd", &DriveParams::Jd};
inline constexpr ParamLabel Jn{ParamId{1014}, "J'н =", "кг*м^2", "Jn", &DriveParams::Jn};
inline constexpr ParamLabel Upc{ParamId{1006}, "Upс =", "рад/с", "Upc", &DriveParams::Upc};
inline constexpr ParamLabel Upp{ParamId{1015}, "Upп=", "рад", "Upp", &DriveParams::Upp};
inline constexpr ParamLabel Ired{ParamId{1007}, "Iред =", "", "Ired", &DriveParams::Ired};
inline constexpr ParamLabel Cn{ParamId{1016}, "c' =", "Н*м/рад", "Cn", &DriveParams::Cn};
inline constexpr ParamLabel Xn{ParamId{1008}, "x' =", "Н*м*с/рад", "Xn", &DriveParams::Xn};
inline constexpr ParamLabel Upt{ParamId{1017}, "Upт =", "А", "Upt", &DriveParams::Upt};
inline constexpr ParamLabel Mv{ParamId{1009}, "M'в =", "Н*м", "Mv", &DriveParams::Mv};
inline constexpr ParamLabel Msk{ParamId{1018}, "Mск =", "", "Msk", &DriveParams::Msk};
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
