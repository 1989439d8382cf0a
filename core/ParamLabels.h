#pragma once

#include <string_view>

namespace keldan {

// The drive parameters as the parameters dialog labels them, in its tab order: control id,
// label and unit. The labels also name a parameter in the warnings on refused data.
struct ParamLabel {
    int id;
    std::string_view label;
    std::string_view unit;

    // The symbol alone, as a warning names the parameter.
    constexpr std::string_view name() const {
        std::string_view n = label;
        while (!n.empty() && (n.back() == '=' || n.back() == ' ')) n.remove_suffix(1);
        return n;
    }
};

namespace param {
inline constexpr ParamLabel Ra{1001, "Rя =", "Ом"};
inline constexpr ParamLabel Te{1010, "Тэ =", "с"};
inline constexpr ParamLabel Km{1002, "Кm =", "Н*м/А"};
inline constexpr ParamLabel Kw{1011, "Kw =", "В*с/рад"};
inline constexpr ParamLabel Ky{1003, "Ky =", ""};
inline constexpr ParamLabel Ty{1012, "Ty =", ""};
inline constexpr ParamLabel Kt{1004, "Kт =", "В/А"};
inline constexpr ParamLabel Kc{1013, "Kс =", "В*с/рад"};
inline constexpr ParamLabel Jd{1005, "Jд =", "кг*м^2"};
inline constexpr ParamLabel Jn{1014, "J'н =", "кг*м^2"};
inline constexpr ParamLabel Upc{1006, "Upс =", "рад/с"};
inline constexpr ParamLabel Upp{1015, "Upп=", "рад"};
inline constexpr ParamLabel Ired{1007, "Iред =", ""};
inline constexpr ParamLabel Cn{1016, "c' =", "Н*м/рад"};
inline constexpr ParamLabel Xn{1008, "x' =", "Н*м*с/рад"};
inline constexpr ParamLabel Upt{1017, "Upт =", "А"};
inline constexpr ParamLabel Mv{1009, "M'в =", "Н*м"};
inline constexpr ParamLabel Msk{1018, "Mск =", ""};
}  // namespace param

}  // namespace keldan
