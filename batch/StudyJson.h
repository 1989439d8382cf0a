#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace keldan::batch {

// A study file's text that is no study: its message in Russian, naming where the fault is.
struct StudyJsonFault {
    std::string message;
};

inline constexpr std::size_t kMaxStudyVariants = 100000;

// Parses a study file's JSON with the checks a plain parse lacks: a key given twice in one
// object, a number beyond the range of a double, nesting far deeper than a study has, a list of
// more than kMaxStudyVariants variants. Each element of a top-level list goes to `listItem`
// (with its number from 1) as soon as it is read and is not kept, so a long list costs only what
// `listItem` keeps; the list itself comes back empty. What lies deeper than a value of a group
// is dropped: such a value is refused anyway, and dropping it bounds the memory of any file.
// Throws StudyJsonFault, and whatever `listItem` throws.
nlohmann::json ParseStudyJson(
    const std::string& text,
    const std::function<void(const nlohmann::json& item, std::size_t number)>& listItem);

}  // namespace keldan::batch
