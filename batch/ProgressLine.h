#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>

namespace keldan::batch {

// How far a long batch run has got, as one line on a terminal rewritten in place: how many of
// the variants or points are done, how many a second, and the time left at that rate. A run that
// ends within its first half second shows nothing, and the line is redrawn at most five times a
// second. Workers of a sweep may report from their threads.
class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `what` names the items in the line ("вариант", "точка"); `clock` is the steady clock
    // unless a test gives its own.
    ProgressLine(std::ostream& terminal, std::string what, Clock clock = {});
    ~ProgressLine();

    void update(std::size_t done, std::size_t total);
    // Ends the line, when one was shown, so that what follows starts on a line of its own.
    void finish();

    // The line's text for `done` of `total` after `seconds`.
    static std::string text(const std::string& what, std::size_t done, std::size_t total,
                            double seconds);

  private:
    std::ostream& terminal_;
    std::string what_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, lastShown_;
    bool shown_ = false;
    std::size_t width_ = 0;  // of the line last drawn, to blank what a shorter one leaves
    std::mutex mutex_;
};

// Whether standard error is a terminal a progress line may be drawn on: not when it is a file or
// a pipe (scripts and CI logs stay clean), and not when standard output writes to the same
// terminal as the run goes (`outputBusy`): the line would break its lines apart.
bool ProgressLineWanted(bool outputBusy);

}  // namespace keldan::batch
