/*
 * Turns what the window holds into a one-variant study, sweeps it in the background and reads the
 * resulting CSV back as a table. The texts of the variation dialog are joined into the batch
 * runner's axis notation and parsed by the sweep's own parser, so both accept the same input. A
 * run gathers the rows on its own thread and publishes the text under a mutex only when every
 * point has arrived. The counters and flags are atomic, so another thread can poll them meanwhile.
 */
#include "batch/VariationSweep.h"

#include <charconv>

#include "batch/SetupAnswers.h"
#include "commands/ParamsDialog.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

// The shortest text that reads back as the stored float, whatever the locale.
std::string FloatText(float v) {
    char buf[32];
    // to_chars writes no terminating zero, so the text's length comes from the returned end
    // pointer.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Any nonzero switch becomes the answer 1, while the three regulator and tuning kinds pass through
// as stored.
Variant SetupOfWindow(const LoopConfig& c) {
    Variant v;
    v.setup[kPosLoopOn] = c.PosLoopOn ? 1 : 0;
    v.setup[kCurLoopOn] = c.CurLoopOn ? 1 : 0;
    v.setup[kExtTorqueOn] = c.ExtTorqueOn ? 1 : 0;
    v.setup[kElasticLoadOn] = c.ElasticLoadOn ? 1 : 0;
    v.setup[kCurRegKind] = c.CurRegKind;
    v.setup[kSpeedRegKind] = c.SpeedRegKind;
    v.setup[kSpeedTuneKind] = c.SpeedTuneKind;
    v.setup[kCurLimitOn] = c.CurLimitOn ? 1 : 0;
    v.setup[kSpeedLimitOn] = c.SpeedLimitOn ? 1 : 0;
    return v;
}

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t a = 0, b = text.size();
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    return text.substr(a, b - a);
}

// One CSV cell from `at`: a quoted one with its doubled quotes undone, or a plain one.
std::string Cell(std::string_view line, std::size_t& at) {
    // Leaves `at` behind the cell's comma, ready for the next call: from "a ""b""",5 it takes a
    // "b" and stops at the 5.
    std::string out;
    if (at < line.size() && line[at] == '"') {
        for (++at; at < line.size(); ++at) {
            if (line[at] == '"') {
                if (at + 1 < line.size() && line[at + 1] == '"') {
                    out += '"';
                    ++at;
                } else {
                    ++at;
                    break;
                }
            } else {
                out += line[at];
            }
        }
    } else {
        // The last cell has no comma after it; find then gives npos, which min turns into the
        // line's end.
        const std::size_t end = std::min(line.find(',', at), line.size());
        out = std::string(line.substr(at, end - at));
        at = end;
    }
    if (at < line.size() && line[at] == ',') ++at;
    return out;
}

std::vector<std::string> Cells(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (at < line.size()) cells.push_back(Cell(line, at));
    // The loop stops at the line's end and so misses an empty last cell: "1,2," gives two cells
    // there and the third here.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// An empty cell, text or a number out of range gives no value, but "inf" reads as infinity.
std::optional<double> Number(const std::string& cell) {
    // The sweep wrote %.9g or "inf", in the C form whatever the program's locale.
    double v = 0;
    const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    if (cell.empty() || r.ec != std::errc()) return std::nullopt;
    return v;
}

}  // namespace

std::vector<int> EditableParams(const DriveState& state) {
    const Form form = MakeParamsForm(state);
    std::vector<int> out;
    for (int p = 0; p < kParamCount; ++p)
        if (form.fields[p].enabled) out.push_back(p);
    return out;
}

// Only the fields the configuration opens are answered. A P position regulator takes mode 0 with
// Dobr; any other kind takes mode 1 with the error, speed, acceleration and crossover data.
Study StudyOfWindow(const DriveState& state, IntegrationMethod method) {
    Variant v = SetupOfWindow(state.config);
    for (int p : EditableParams(state))
        v.params[p] = FloatText(state.params.*(kParamsInTabOrder[p]->field));
    const PositionDesign& d = state.design;
    v.relayBand = FloatText(d.Wcs);
    if (state.config.PosRegKind == kP) {
        v.position.mode = 0;
        v.position.Dobr = FloatText(d.Dobr);
    } else {
        v.position.mode = 1;
        v.position.Epos = FloatText(d.Epos);
        v.position.Vmax = FloatText(d.Vmax);
        v.position.Amax = FloatText(d.Amax);
        v.position.additional = 0;
        v.position.Wcp = FloatText(d.Wcp);
    }
    v.IntTime = FloatText(state.integration.IntTime);
    v.IntParam = FloatText(state.integration.IntParam);
    v.method = method == IntegrationMethod::RungeKutta4 ? 1 : 0;
    return Study{{v}};
}

std::optional<SweepAxis> VariationAxis(int param, const std::string& from, const std::string& to,
                                       const std::string& count, bool log, std::string& error) {
    // A dialog field takes blanks around its number; the sweep's text has none, and a ':' or
    // '=' in a field would be read as the text's own separators.
    const std::string texts[] = {Trimmed(from), Trimmed(to), Trimmed(count)};
    // Without this check a count of "10:log" would switch on the logarithmic scale although `log`
    // is false.
    for (const std::string& t : texts) {
        if (t.find_first_of(":=") != std::string::npos) {
            error = std::string(kParamsInTabOrder[param]->name()) + ": \"" + t +
                    KELDAN_TR("\": знаки ':' и '=' в числе не допускаются.");
            return std::nullopt;
        }
    }
    // For example "Jn=0.01:0.2:10:log": the parser needs the parameter's key, while messages show
    // its name.
    const std::string text = std::string(kParamsInTabOrder[param]->key) + "=" + texts[0] + ":" +
                             texts[1] + ":" + texts[2] + (log ? ":log" : "");
    std::string why;
    std::optional<SweepAxis> axis = ParseSweepAxis(text, why);
    if (!axis) {
        // The batch runner names its option; the dialog names the parameter.
        const std::string option = "--sweep " + text + ": ";
        // The prefix is cut only on an exact match, so a message worded otherwise is kept whole.
        if (why.compare(0, option.size(), option) == 0) why.erase(0, option.size());
        error = std::string(kParamsInTabOrder[param]->name()) + ": " + why;
    }
    return axis;
}

bool VariationGridWithinCap(const std::vector<SweepAxis>& axes, std::string& error) {
    if (SweepGridWithinCap(axes, error)) return true;
    const std::string option = "--sweep: ";
    if (error.compare(0, option.size(), option) == 0) error.erase(0, option.size());
    return false;
}

VariationTable ReadVariationCsv(std::string_view csv, std::size_t axisCount) {
    VariationTable table;
    bool header = true;
    while (!csv.empty()) {
        const std::size_t end = std::min(csv.find('\n'), csv.size());
        const std::string_view line = csv.substr(0, end);
        // A last line without a line end makes end + 1 one more than what is left, hence the min.
        csv.remove_prefix(std::min(end + 1, csv.size()));
        const std::vector<std::string> cells = Cells(line);
        // A row needs its swept values, the status and the reason; shorter lines, blank ones
        // included, are skipped.
        if (cells.size() < axisCount + 2) continue;
        if (header) {
            // With two axes, columns 0 and 1 are the values, 2 the status, 3 the reason, and the
            // figures start at 4.
            table.figures.assign(cells.begin() + long(axisCount) + 2, cells.end());
            header = false;
            continue;
        }
        VariationPoint p;
        for (std::size_t a = 0; a < axisCount; ++a)
            p.values.push_back(Number(cells[a]).value_or(0));
        p.ok = cells[axisCount] == "ok";
        p.reason = cells[axisCount + 1];
        for (std::size_t c = axisCount + 2; c < cells.size(); ++c)
            p.cells.push_back(Number(cells[c]));
        // Brings every row to the header's width, so a column index valid for `figures` is valid
        // for `cells`; added cells hold no value.
        p.cells.resize(table.figures.size());
        table.points.push_back(std::move(p));
    }
    return table;
}

// The thread reads the members through `this`, so it starts in the body, once they are all
// initialised. total_ counts the points of axes_, not of the moved-from parameter, and relies on
// axes_ being declared first.
VariationRun::VariationRun(Study study, std::vector<SweepAxis> axes, int threads)
    : study_(std::move(study)), axes_(std::move(axes)), total_(SweepPointCount(axes_)) {
    thread_ = std::thread([this, threads] {
        std::string text;
        bool header = true;
        RunSweep(study_, axes_, threads, SweepShard{}, [&](std::string_view piece) {
            if (cancelled_) return false;
            text += piece;
            // The first piece is the header, which is no point; each later piece is one row.
            if (!header) ++done_;
            header = false;
            return true;
        });
        // A cancel that comes after the last row but before this check still discards the result.
        if (!cancelled_ && done_ == total_) {
            const std::lock_guard lock(mutex_);
            csv_ = std::move(text);
            complete_ = true;
        }
        // Set last, so whoever sees finished() true can rely on complete() being settled.
        finished_ = true;
    });
}

// Cancelling first keeps the join from lasting the whole sweep, and the join must end before the
// members the thread uses are destroyed.
VariationRun::~VariationRun() {
    cancel();
    wait();
}

void VariationRun::wait() {
    // A second call finds nothing to join, so the destructor may follow an explicit wait().
    if (thread_.joinable()) thread_.join();
}

std::string VariationRun::csv() const {
    const std::lock_guard lock(mutex_);
    return complete() ? csv_ : std::string();
}

}  // namespace keldan::batch
