/*
 * Keeps the state of the setup dialog and moves it into the configuration at three moments:
 * regulator choices when they are made, loop switches at the next timer tick, and everything on
 * OK. The switches and list positions are the dialog's own copies, while config_ refers to the
 * caller's configuration, which must outlive the dialog. The list of tuning criteria depends on
 * the current loop switch and both regulator kinds, so a change to one of these is written to the
 * configuration first and fillTuningList then reads it from there.
 */
#include "commands/SetupDialog.h"

#include "resources/StringTable.h"

namespace keldan {
namespace {

// An index outside the list becomes -1, nothing selected: with two entries, 0 and 1 pass, 2 does
// not.
int selectable(int i, size_t size) {
    return i >= 0 && static_cast<size_t>(i) < size ? i : -1;
}

}  // namespace

void ApplySetupDefaults(LoopConfig& config) {
    LoopConfig& c = config;
    c.PosLoopOn = false;
    c.CurLoopOn = true;
    c.ExtTorqueOn = true;
    c.ElasticLoadOn = false;
    c.CurRegKind = kPI;
    c.SpeedRegKind = kPI;
    // For two PI regulators entry 1 of the tuning list is the symmetric optimum.
    c.SpeedTuneKind = 1;
    c.CurLimitOn = false;
    c.SpeedLimitOn = false;
}

void ApplySetupDefaultsIfPending(LoopConfig& config, std::int16_t& pending) {
    if (pending == 0) return;
    ApplySetupDefaults(config);
    pending = 0;
}

SetupDialog::SetupDialog(LoopConfig& config) : config_(config) {
    const LoopConfig& c = config;
    pairs_[index(SetupPair::PosLoop)].on = c.PosLoopOn;
    pairs_[index(SetupPair::CurLoop)].on = c.CurLoopOn;
    pairs_[index(SetupPair::ExtTorque)].on = c.ExtTorqueOn;
    pairs_[index(SetupPair::ElasticLoad)].on = c.ElasticLoadOn;
    pairs_[index(SetupPair::CurLimit)].on = c.CurLimitOn;
    pairs_[index(SetupPair::SpeedLimit)].on = c.SpeedLimitOn;
    // The lists are unsorted: an entry's index is the regulator kind.
    currentList_ = {LoadString(str::CurRegPI), LoadString(str::CurRegP),
                    LoadString(str::CurRegRelay)};
    currentIndex_ = selectable(c.CurRegKind, currentList_.size());
    speedList_ = {LoadString(str::SpeedRegPI), LoadString(str::SpeedRegP)};
    speedIndex_ = selectable(c.SpeedRegKind, speedList_.size());
    // This can write SpeedTuneKind where a single criterion applies, so opening the dialog may
    // already change the configuration.
    fillTuningList();
    // Each limit belongs to a loop: speed limiting needs the position loop, current limiting the
    // current loop. A grayed pair keeps its On or Off.
    pairs_[index(SetupPair::SpeedLimit)].enabled = c.PosLoopOn;
    pairs_[index(SetupPair::CurLimit)].enabled = c.CurLoopOn;
}

// Offers only the criteria the tuning implements for the regulators chosen; where there is
// one criterion, its index is the one the tuning expects.
void SetupDialog::fillTuningList() {
    // SpeedTuneKind is a position in the list offered, so its meaning follows the regulators: 1 is
    // the modular optimum for a P current and PI speed regulator, but the symmetric optimum for
    // two PI ones. A single criterion is written at once. Starting from two PI regulators and 1,
    // choosing the relay writes 0, and going back to PI then shows the oscillation index.
    LoopConfig& c = config_;
    tuningList_.clear();
    const bool speedP = c.SpeedRegKind == kP;
    const bool speedPI = c.SpeedRegKind == kPI;
    if (!c.CurLoopOn || (speedP && (c.CurRegKind == kPI || c.CurRegKind == kP))) {
        tuningList_ = {LoadString(str::TuneModularOptimum)};
        tuningIndex_ = 0;
        c.SpeedTuneKind = 1;
    } else if (c.CurRegKind == kP && speedPI) {
        tuningList_ = {LoadString(str::TuneOscillationIndex), LoadString(str::TuneModularOptimum)};
        tuningIndex_ = selectable(c.SpeedTuneKind, tuningList_.size());
    } else if (c.CurRegKind == kPI && speedPI) {
        tuningList_ = {LoadString(str::TuneOscillationIndex),
                       LoadString(str::TuneSymmetricOptimum)};
        tuningIndex_ = selectable(c.SpeedTuneKind, tuningList_.size());
    } else if (c.CurRegKind == kRelay && speedP) {
        tuningList_ = {LoadString(str::TuneModularOptimum)};
        tuningIndex_ = 0;
        c.SpeedTuneKind = 1;
    } else if (c.CurRegKind == kRelay && speedPI) {
        tuningList_ = {LoadString(str::TuneOscillationIndex)};
        tuningIndex_ = 0;
        c.SpeedTuneKind = 0;
    } else {
        // Reached with the current loop on when a regulator has no valid selection; the list stays
        // empty, and OK would store -1.
        tuningIndex_ = -1;
    }
}

void SetupDialog::selectCurrentRegulator(int i) {
    currentIndex_ = selectable(i, currentList_.size());
    config_.CurRegKind = static_cast<std::int16_t>(currentIndex_);
    fillTuningList();
}

void SetupDialog::selectSpeedRegulator(int i) {
    speedIndex_ = selectable(i, speedList_.size());
    config_.SpeedRegKind = static_cast<std::int16_t>(speedIndex_);
    fillTuningList();
}

void SetupDialog::selectTuning(int i) {
    // Only the dialog's index moves here; SpeedTuneKind takes it on OK, and a refill before that
    // starts from the configuration's value.
    tuningIndex_ = selectable(i, tuningList_.size());
}

void SetupDialog::tick() {
    LoopConfig& c = config_;
    const bool curLoop = isOn(SetupPair::CurLoop);
    // Acting only on a difference keeps the timer from refilling the list, and so resetting the
    // tuning choice, every half second.
    if (curLoop != c.CurLoopOn) {
        c.CurLoopOn = curLoop;
        pairs_[index(SetupPair::CurLimit)].enabled = curLoop;
        fillTuningList();
    }
    const bool posLoop = isOn(SetupPair::PosLoop);
    if (posLoop != c.PosLoopOn) {
        c.PosLoopOn = posLoop;
        pairs_[index(SetupPair::SpeedLimit)].enabled = posLoop;
    }
}

void SetupDialog::accept() {
    LoopConfig& c = config_;
    // Disabled pairs are read like the others: a limiting flag keeps what its pair shows.
    c.PosLoopOn = isOn(SetupPair::PosLoop);
    // The switches are read again because OK may come before the timer has taken over the last
    // change.
    c.CurLoopOn = isOn(SetupPair::CurLoop);
    c.ExtTorqueOn = isOn(SetupPair::ExtTorque);
    c.ElasticLoadOn = isOn(SetupPair::ElasticLoad);
    c.CurLimitOn = isOn(SetupPair::CurLimit);
    c.SpeedLimitOn = isOn(SetupPair::SpeedLimit);
    c.CurRegKind = static_cast<std::int16_t>(currentIndex_);
    c.SpeedRegKind = static_cast<std::int16_t>(speedIndex_);
    c.SpeedTuneKind = static_cast<std::int16_t>(tuningIndex_);
}

}  // namespace keldan
