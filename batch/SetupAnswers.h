#pragma once

#include <string>

#include "batch/Study.h"
#include "commands/SetupDialog.h"
#include "core/DriveState.h"

namespace keldan::batch {

// The setup command as a person answers it from a variant: the configuration defaults on first
// use, the dialog opened on the current configuration, the On/Off switches set and given time
// for the dialog's timer, the regulators and then the criterion chosen from the lists the
// dialog offers, and OK. False, with a message, when the tuning list does not hold the asked
// criterion; the configuration is then as the open dialog left it. `setupDefaultsPending` is the
// session's, as the setup command takes it.
bool AnswerSetupDialog(LoopConfig& config, std::int16_t& setupDefaultsPending, const Variant& v,
                       std::string& error);

// The person's part of it on the open dialog: everything but the defaults and OK. The criterion
// is asked by its index in the list or by its name (CriterionNames.h), valid only where the
// list offers it.
bool AnswerSetup(SetupDialog& dialog, const Variant& v, std::string& error);

}  // namespace keldan::batch
