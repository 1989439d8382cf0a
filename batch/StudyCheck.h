#pragma once

#include <string>

#include "batch/Study.h"

namespace keldan::batch {

// Checks what depends on the configuration the variants build up one after another: that the
// tuning list offers the criterion asked for, and that every parameter given can be edited. It
// answers the setup dialog as the run will, so it stands above both the reader and the answers.
bool CheckStudyAgainstDialogs(const Study& study, std::string& error);

}  // namespace keldan::batch
