/*
 * Shows a count on a terminal by rewriting one line after a carriage return. update() reads the
 * clock, drops calls that come too early or too close together, has text() build the line and pads
 * it with blanks over the previous one; finish() ends it with a newline. Both hold the mutex,
 * because shown_ and width_ describe what is on the terminal now.
 */
#include "batch/ProgressLine.h"

#include <unistd.h>

#include <cmath>
#include <ostream>

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

using namespace std::chrono_literals;

constexpr auto kSilentStart = 500ms;  // a short run needs no progress line
constexpr auto kRedraw = 200ms;

// m:ss, or h:mm:ss past an hour.
std::string clockText(double seconds) {
    // Rounded before it is split, so 59.6 s gives 1:00 and not 0:60; 3725 s gives 1:02:05.
    const long s = std::lround(seconds);
    const long h = s / 3600, m = s / 60 % 60, sec = s % 60;
    char buf[48];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", h, m, sec);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", m, sec);
    return buf;
}

// UTF-8 text's width on a terminal: its code points.
std::size_t columns(const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a code point and are not counted.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

// start_ is read from clock_, so clock_ has to stay declared before it.
ProgressLine::ProgressLine(std::ostream& terminal, std::string what, Clock clock)
    : terminal_(terminal),
      what_(std::move(what)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      start_(clock_()) {}

ProgressLine::~ProgressLine() {
    finish();
}

std::string ProgressLine::text(const std::string& what, std::size_t done, std::size_t total,
                               double seconds) {
    std::string line =
        what + " " + std::to_string(done) + KELDAN_TR(" из ") + std::to_string(total);
    // No rate exists yet at zero. With 30 of 120 done in 10 s the rate is 3 and the time left 90 /
    // 3 = 0:30. The subtraction is unsigned, so done must not exceed total.
    if (seconds > 0 && done > 0) {
        const double rate = done / seconds;
        line += ", " + FormatC(rate < 100 ? "%.3g" : "%.0f", rate) +
                KELDAN_TR(" в секунду, осталось ") + clockText((total - done) / rate);
    }
    return line;
}

void ProgressLine::update(std::size_t done, std::size_t total) {
    const std::lock_guard lock(mutex_);
    const auto now = clock_();
    if (now - start_ < kSilentStart) return;
    // The last item is drawn even inside the redraw interval, so the line does not stop short of
    // the total.
    if (shown_ && now - lastShown_ < kRedraw && done < total) return;
    const std::string line =
        text(what_, done, total, std::chrono::duration<double>(now - start_).count());
    const std::size_t width = columns(line);
    terminal_ << '\r' << line << std::string(width < width_ ? width_ - width : 0, ' ')
              << std::flush;
    width_ = width;
    shown_ = true;
    lastShown_ = now;
}

void ProgressLine::finish() {
    const std::lock_guard lock(mutex_);
    if (!shown_) return;
    terminal_ << '\n' << std::flush;
    // Makes a second call, such as the destructor's, write nothing.
    shown_ = false;
    width_ = 0;
}

bool ProgressLineWanted(bool outputBusy) {
    return ::isatty(STDERR_FILENO) == 1 && !(outputBusy && ::isatty(STDOUT_FILENO) == 1);
}

}  // namespace keldan::batch
