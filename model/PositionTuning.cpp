#include "model/PositionTuning.h"

namespace keldan {

// Placeholder until the position design lands: designs nothing and lets the tuning finish.
std::int16_t TunePositionLoop(DriveState&, Conversation&) { return 1; }

}  // namespace keldan
