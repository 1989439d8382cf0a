#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace keldan::batch {

// A study file is text a person wrote: anything larger is no study.
inline constexpr std::size_t kMaxStudyFileBytes = 64u << 20;

// The text of the study file at `path`. Only a regular file of at most kMaxStudyFileBytes is
// read: a FIFO would hang the runner and a device such as /dev/zero never ends. Otherwise gives
// nullopt and a message in Russian.
std::optional<std::string> ReadStudyFile(const std::string& path, std::string& error);

}  // namespace keldan::batch
