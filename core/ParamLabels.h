#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/DriveState.h"

namespace keldan {

// One entered drive parameter: the parameters dialog's control id, label and unit, the key a
// study file writes it with, and its field in the drive record. The labels also name a
// parameter in the warnings on refused data.
struct ParamLabel {
    int id;
    std::string_view label;
    std::string_view unit;
    std::string_view key = {};
    float DriveParams::*field = nullptr;

    // The symbol alone, as a warning names the parameter.
    constexpr std::string_view name() const {
        std::string_view n = label;
        while (!n.empty() && (n.back() == '=' || n.back() == ' ')) n.remove_suffix(1);
        return n;
    }
};

namespace param {
inline constexpr ParamLabel Ra{1001, "Rя =", "Ом", "Ra", &DriveParams::Ra};
inline constexpr ParamLabel Te{1010, "Тэ =", "с", "Te", &DriveParams::Te};
inline constexpr ParamLabel Km{1002, "Кm =", "Н*м/А", "Km", &DriveParams::Km};
inline constexpr ParamLabel Kw{1011, "Kw =", "В*с/рад", "Kw", &DriveParams::Kw};
inline constexpr ParamLabel Ky{1003, "Ky =", "", "Ky", &DriveParams::Ky};
inline constexpr ParamLabel Ty{1012, "Ty =", "", "Ty", &DriveParams::Ty};
inline constexpr ParamLabel Kt{1004, "Kт =", "В/А", "Kt", &DriveParams::Kt};
inline constexpr ParamLabel Kc{1013, "Kс =", "В*с/рад", "Kc", &DriveParams::Kc};
inline constexpr ParamLabel Jd{1005, "Jд =", "кг*м^2", "Jd", &DriveParams::Jd};
inline constexpr ParamLabel Jn{1014, "J'н =", "кг*м^2", "Jn", &DriveParams::Jn};
inline constexpr ParamLabel Upc{1006, "Upс =", "рад/с", "Upc", &DriveParams::Upc};
inline constexpr ParamLabel Upp{1015, "Upп=", "рад", "Upp", &DriveParams::Upp};
inline constexpr ParamLabel Ired{1007, "Iред =", "", "Ired", &DriveParams::Ired};
inline constexpr ParamLabel Cn{1016, "c' =", "Н*м/рад", "Cn", &DriveParams::Cn};
inline constexpr ParamLabel Xn{1008, "x' =", "Н*м*с/рад", "Xn", &DriveParams::Xn};
inline constexpr ParamLabel Upt{1017, "Upт =", "А", "Upt", &DriveParams::Upt};
inline constexpr ParamLabel Mv{1009, "M'в =", "Н*м", "Mv", &DriveParams::Mv};
inline constexpr ParamLabel Msk{1018, "Mск =", "", "Msk", &DriveParams::Msk};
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
