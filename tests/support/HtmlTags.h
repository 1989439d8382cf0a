#pragma once

#include <string>

namespace keldan::testing {

// The value of attribute `name` in one tag of a help page, as written between double quotes;
// empty when the tag has none.
inline std::string AttributeOf(const std::string& tag, const std::string& name) {
    const std::string key = name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    const size_t to = tag.find('"', from);
    return to == std::string::npos ? std::string{} : tag.substr(from, to - from);
}

}  // namespace keldan::testing
