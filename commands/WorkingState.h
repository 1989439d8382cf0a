#pragma once

#include <cstdint>

namespace keldan {

// What the shell keeps from one command to the next, beside the drive itself; the shell owns it
// (the window's, and the batch runner's for its session) and hands each command the field it
// needs.
struct ShellWorkingState {
    // The last answer of any two-way choice dialog (0 first button, 1 second): the position
    // design's mode and additional data, and the integration's method. The additional-data and
    // the integration dialogs set it to 0 before they open; the mode dialog opens on it as it is,
    // so it shows the last answer of any of the three.
    std::int16_t Choice = 0;
    std::int32_t VariantNo = 1;  // the next report section; a long batch session counts past 32767
    std::int16_t SetupDefaultsPending = 1;  // the setup command applies the defaults once
};

}  // namespace keldan
