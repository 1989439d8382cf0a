#include "batch/Sweep.h"

#include "batch/OutputFile.h"

#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "batch/StudyAnalysis.h"
#include "batch/StudyConversation.h"
#include "batch/StudyRunner.h"
#include "commands/AdjustDialog.h"
#include "commands/FormCheck.h"
#include "commands/IntegrationCommand.h"
#include "commands/ParamsDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupCommand.h"
#include "commands/SystemReason.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "core/RealismLabels.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

// A number as a person types it: the shortest text that reads back as the same double.
std::string Typed(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// COUNT: decimal digits and nothing else (no sign, blank, point or hexadecimal form); a count
// too long for a double is refused later by the cap.
bool WholeNumber(const std::string& text, double& v) {
    if (text.empty() || text.size() > 18) return false;
    v = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    return true;
}

// Why a value of an axis cannot be typed into a field, empty when it can: the field stores a
// float, so the value must stay finite and must not vanish when rounded to one.
std::string FieldValueFault(double v) {
    if (std::isnan(v)) return KELDAN_TR("значение точки не является числом.");
    // Rounded to the nearest float, from half an ulp above the largest on it is infinite, and
    // up to half the smallest it is 0.
    if (std::fabs(v) >= double(FLT_MAX) + std::ldexp(1.0, 103))
        return KELDAN_TR("значение ") + Typed(v) +
               KELDAN_TR(" по модулю больше наибольшего допустимого (3.4e+38).");
    if (v != 0 && std::fabs(v) <= std::ldexp(1.0, -150))
        return KELDAN_TR("значение ") + Typed(v) + KELDAN_TR(" округляется до 0.");
    return {};
}

// An end of an axis, FROM or TO: what a parameter field would take, read as a double so the
// axis's values between the ends are spaced exactly as typed. A command line has no use for
// blanks inside a value, so the field's blanks around the number are refused here.
bool AxisEnd(const std::string& text, const char* which, double& v, std::string& why) {
    const FieldReading r = ReadField(text);
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const bool blank = !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
    if (r.stored() && !blank) {
        v = r.wide;
        return true;
    }
    why = std::string(which) + " \"" + QuotedFieldText(text) + KELDAN_TR("\" не принято: ") +
          (blank && r.stored() ? std::string(KELDAN_TR("пробелы в значении не допускаются"))
                               : std::string(RefusalReason(r.refusal))) +
          ".";
    return false;
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// A CSV cell for a text of ours: quoted, quotes doubled, line ends made spaces.
std::string QuotedCell(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    while (out.size() > 1 && out.back() == ' ') out.pop_back();
    return out + '"';
}

// One point's study in a fresh session, as RunStudy runs it less the saving, with each variant's
// commands answered up to its run and the runs left to be integrated: two points' runs of one
// variant have the same shape, and integrated together they take little longer than one. A
// variant's commands never read the rows of an earlier run, so answering them first changes
// nothing; the point's row is read off afterwards in the variants' order, the first refusal
// its status, as if every run had been integrated where its command stood.
class PointStudy {
  public:
    explicit PointStudy(Study study) : study_(std::move(study)) {}

    // Every variant's commands up to its run, until one refuses.
    void prepare() {
        for (const Variant& v : study_.variants) {
            StudyConversation& talk = talks_.emplace_back(v, silent_, /*quiet=*/true);
            // Only the last variant's figures reach the row: an earlier run is watched by
            // nobody (its table and its messages are the same either way).
            const bool last = &v == &study_.variants.back();
            if (!AnswerRealism(v, state_, talk))
                refused_ = KELDAN_TR("реализм привода");
            else if (RunSetupCommand(state_.config, session_.SetupDefaultsPending, talk) == 0)
                refused_ = KELDAN_TR("установка");
            else if (RunParamsCommand(state_, talk) == 0)
                refused_ = KELDAN_TR("ввод параметров");
            else if (TuneRegulators(state_, state_, session_.Choice, talk) == 0)
                refused_ = KELDAN_TR("расчет настройки");
            else if (v.adjust && RunAdjustCommand(state_, state_, talk) == 0)
                refused_ = KELDAN_TR("подстройка регуляторов");
            else if (std::optional<PreparedRun> run =
                         PrepareIntegration(state_, state_, state_, session_.Choice, talk,
                                            last ? &recorder_ : nullptr))
                runs_.push_back(std::move(*run));
            else
                refused_ = KELDAN_TR("интегрирование");
            if (refused_ != nullptr) return;
        }
    }

    std::deque<PreparedRun>& runs() { return runs_; }

    // The row's cells after the swept values, once the runs are integrated.
    std::string row(bool sampled) {
        for (std::size_t i = 0; i < runs_.size(); ++i)
            if (FinishIntegration(runs_[i], state_, talks_[i]) == 0)
                return refusal(KELDAN_TR("интегрирование"), talks_[i], sampled);
        // The commands that refused came after every run made ready.
        if (refused_ != nullptr) return refusal(refused_, talks_.back(), sampled);
        return "ok,," +
               AnalysisCsvCells(AnalyseVariantFigures(state_, recorder_.figures()), sampled);
    }

  private:
    static std::string refusal(const char* command, const StudyConversation& talk, bool sampled) {
        // The status word is a value of the CSV's column, the same in every language; the
        // reason beside it is a message and speaks the runner's language.
        return std::string(KELDAN_DATA("отказ,")) +
               QuotedCell(std::string(command) + ": " + talk.reason()) + "," +
               EmptyAnalysisCsvCells(sampled);
    }

    Study study_;
    DriveState state_ = MakeStartupState();
    ShellWorkingState session_;
    std::ostream silent_{nullptr};
    std::deque<StudyConversation> talks_;  // a variant's each, in place: its runs report to it
    std::deque<PreparedRun> runs_;         // the variants' made ready, in order
    TransientRecorder recorder_;           // the last variant's run's
    const char* refused_ = nullptr;        // the command of the last variant answered
};

// The rows of one point, or of two (`second` not null), their runs integrated two at a time.
void IntegratePoints(PointStudy& first, PointStudy* second) {
    std::deque<PreparedRun>& a = first.runs();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (second != nullptr && i < second->runs().size())
            IntegratePreparedPair(a[i], second->runs()[i]);
        else
            IntegratePrepared(a[i]);
    }
    if (second != nullptr)
        for (std::size_t i = a.size(); i < second->runs().size(); ++i)
            IntegratePrepared(second->runs()[i]);
}

// A sweep has a digital controller when an axis or a variant gives the sampling period a value
// above 0: its rows then carry the sampled loops' figures too.
bool SweepSamples(const Study& study, const std::vector<SweepAxis>& axes) {
    for (int i = 0; i < kRealismParamCount; ++i) {
        if (kRealismParams[i]->field != &RealismOptions::Ts) continue;
        for (const SweepAxis& axis : axes)
            if (axis.realism == i)
                for (double v : axis.values)
                    if (v > 0) return true;
        for (const Variant& v : study.variants)
            if (v.realismGiven && v.realism[i] && ReadField(*v.realism[i]).value > 0) return true;
    }
    return false;
}

}  // namespace

std::optional<SweepAxis> ParseSweepAxis(const std::string& text, std::string& error) {
    const std::size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    SweepAxis axis;
    axis.name = name;
    axis.param = -1;
    for (int i = 0; i < kParamCount; ++i)
        if (kParamsInTabOrder[i]->key == name) axis.param = i;
    for (int i = 0; i < kRealismParamCount; ++i)
        if (kRealismParams[i]->key == name) axis.realism = i;
    if (eq == std::string::npos || (axis.param < 0 && axis.realism < 0)) {
        // The realism keys are named from their table, so a new option is named here too.
        std::string keys;
        for (const RealismLabel* p : kRealismParams)
            keys += (keys.empty() ? "" : ", ") + std::string(p->key);
        error = "--sweep " + text +
                KELDAN_TR(": нужен параметр окна параметров (Ra, Te, ... Msk) или ") +
                KELDAN_TR("реализма привода (") + keys +
                KELDAN_TR("), '=' и НАЧАЛО:КОНЕЦ:ЧИСЛО[:log].");
        return std::nullopt;
    }
    const std::vector<std::string> parts = Split(text.substr(eq + 1), ':');
    double from = 0, to = 0, count = 0;
    const bool log = parts.size() == 4 && parts[3] == "log";
    if (parts.size() != 3 && !log) {
        error = "--sweep " + text + KELDAN_TR(": значения задаются как НАЧАЛО:КОНЕЦ:ЧИСЛО или ") +
                KELDAN_TR("НАЧАЛО:КОНЕЦ:ЧИСЛО:log.");
        return std::nullopt;
    }
    std::string why;
    if (!AxisEnd(parts[0], KELDAN_TR("НАЧАЛО"), from, why) ||
        !AxisEnd(parts[1], KELDAN_TR("КОНЕЦ"), to, why)) {
        error = "--sweep " + text + ": " + why;
        return std::nullopt;
    }
    if (!WholeNumber(parts[2], count) || count < 1 || count > double(kMaxSweepCount)) {
        error = "--sweep " + text + KELDAN_TR(": число точек должно быть целым от 1 до ") +
                std::to_string(kMaxSweepCount) + ".";
        return std::nullopt;
    }
    if (log && !(from * to > 0)) {
        error = "--sweep " + text +
                KELDAN_TR(": для шкалы log начало и конец должны быть одного знака и не равны 0.");
        return std::nullopt;
    }
    const long n = long(count);
    for (long k = 0; k < n; ++k) {
        const double f = n == 1 ? 0.0 : double(k) / double(n - 1);
        axis.values.push_back(log ? from * std::pow(to / from, f) : from + (to - from) * f);
    }
    axis.values.back() = n == 1 ? from : to;  // the end exactly as given
    for (double v : axis.values) {
        if (const std::string fault = FieldValueFault(v); !fault.empty()) {
            error = "--sweep " + text + ": " + fault;
            return std::nullopt;
        }
    }
    return axis;
}

bool SweepGridWithinCap(const std::vector<SweepAxis>& axes, std::string& error) {
    long points = 1;
    for (const SweepAxis& axis : axes) {
        const long count = long(axis.values.size());
        if (count != 0 && points > kMaxSweepPoints / count) {
            error = KELDAN_TR("--sweep: в сетке больше ") + std::to_string(kMaxSweepPoints) +
                    KELDAN_TR(" точек (произведение чисел точек всех --sweep).");
            return false;
        }
        points *= count;
    }
    return true;
}

std::vector<std::vector<double>> SweepPoints(const std::vector<SweepAxis>& axes) {
    std::vector<std::vector<double>> points{{}};
    for (const SweepAxis& axis : axes) {
        std::vector<std::vector<double>> next;
        next.reserve(points.size() * axis.values.size());
        for (const std::vector<double>& p : points) {
            for (double v : axis.values) {
                next.push_back(p);
                next.back().push_back(v);
            }
        }
        points = std::move(next);
    }
    return points;
}

Study StudyAtPoint(const Study& study, const std::vector<SweepAxis>& axes,
                   const std::vector<double>& point) {
    Study s = study;
    for (Variant& v : s.variants)
        for (std::size_t a = 0; a < axes.size(); ++a) {
            if (axes[a].realism >= 0) {
                v.realismGiven = true;
                v.realism[axes[a].realism] = Typed(point[a]);
            } else {
                v.params[axes[a].param] = Typed(point[a]);
            }
        }
    return s;
}

int DefaultSweepThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min<unsigned>(n, kMaxSweepThreads));
}

std::size_t SweepPointCount(const std::vector<SweepAxis>& axes) {
    std::size_t n = 1;
    for (const SweepAxis& axis : axes) n *= axis.values.size();
    return n;
}

std::vector<double> SweepPoint(const std::vector<SweepAxis>& axes, std::size_t index) {
    std::vector<double> point(axes.size());
    for (std::size_t a = axes.size(); a-- > 0;) {
        const std::size_t n = axes[a].values.size();
        point[a] = axes[a].values[index % n];
        index /= n;
    }
    return point;
}

std::optional<SweepShard> ParseSweepShard(const std::string& text, std::string& error) {
    const std::vector<std::string> parts = Split(text, '/');
    SweepShard shard;
    auto whole = [](const std::string& t, long& v) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    if (parts.size() != 2 || !whole(parts[0], shard.part) || !whole(parts[1], shard.parts) ||
        shard.parts < 1 || shard.part < 1 || shard.part > shard.parts) {
        error = "--shard " + text + KELDAN_TR(": нужна часть K/N, целые числа 1 <= K <= N.");
        return std::nullopt;
    }
    return shard;
}

std::pair<std::size_t, std::size_t> ShardRange(std::size_t points, SweepShard shard) {
    // In 128 bits: points times N must not overflow for any count of points.
    auto edge = [&](long k) {
        return static_cast<std::size_t>(static_cast<unsigned __int128>(points) *
                                        static_cast<unsigned long>(k) /
                                        static_cast<unsigned long>(shard.parts));
    };
    return {edge(shard.part - 1), edge(shard.part)};
}

namespace {

// The rows done but not yet given out, by point: a ring of slots that the threads fill ahead of
// the next row to give, by at most its size.
class RowWindow {
  public:
    RowWindow(std::size_t first, std::size_t slots) : next_(first), slots_(slots) {}

    // The slot for point `index`, once the window reaches it; false when the sweep stops.
    bool waitForRoom(std::size_t index) {
        std::unique_lock lock(mutex_);
        ++waitingForRoom_;
        room_.wait(lock, [&] { return stopped_ || index < next_ + slots_.size(); });
        --waitingForRoom_;
        return !stopped_;
    }

    void put(std::size_t index, std::string row) {
        bool awaited = false;
        {
            const std::lock_guard lock(mutex_);
            Slot& slot = slots_[index % slots_.size()];
            slot.row = std::move(row);
            slot.ready = true;
            // Only the next row to give out is waited for: a row ahead of it wakes nobody, so
            // that the drain does not cost a wake-up per row.
            awaited = index == next_;
        }
        if (awaited) done_.notify_one();
    }

    // Gives out the rows in the points' order up to `last`, as each becomes ready.
    bool drain(std::size_t last, const SweepSink& sink) {
        while (next_ < last) {
            std::string row;
            {
                std::unique_lock lock(mutex_);
                Slot& slot = slots_[next_ % slots_.size()];
                done_.wait(lock, [&] { return slot.ready; });
                row = std::move(slot.row);
                slot.row = std::string();
                slot.ready = false;
            }
            const bool taken = sink(row);
            bool waiting = false;
            {
                const std::lock_guard lock(mutex_);
                ++next_;
                stopped_ = !taken;
                waiting = waitingForRoom_ > 0;
            }
            if (waiting) room_.notify_all();
            if (!taken) return false;
        }
        return true;
    }

  private:
    struct Slot {
        std::string row;
        bool ready = false;
    };
    std::mutex mutex_;
    std::condition_variable room_, done_;
    std::size_t next_;  // the next row to give out
    bool stopped_ = false;
    int waitingForRoom_ = 0;  // threads asleep in waitForRoom
    std::vector<Slot> slots_;
};

// Rows a thread may finish ahead of the next one to give out: enough that a slow point does not
// hold the others back for long, few enough that memory stays flat.
constexpr std::size_t kRowsAheadPerThread = 16;

}  // namespace

bool RunSweep(const Study& study, const std::vector<SweepAxis>& axes, int threads, SweepShard shard,
              const SweepSink& sink, const SweepProgress& progress) {
    std::string header;
    for (const SweepAxis& axis : axes) header += axis.name + ',';
    const bool sampled = SweepSamples(study, axes);
    header += "status,reason," + AnalysisCsvHeader(sampled) + '\n';
    if (!sink(header)) return false;

    // Plain names, not a structured binding: the lambdas below capture them.
    const std::pair<std::size_t, std::size_t> range = ShardRange(SweepPointCount(axes), shard);
    const std::size_t first = range.first, last = range.second;
    const std::size_t n = std::max<std::size_t>(
        1, std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), last - first));
    // The rows of points i and i + 1 (when it is below `end`): two points at a time, so that
    // their runs are integrated together.
    auto rowsOf = [&](std::size_t i, std::size_t end) {
        std::array<std::string, 2> rows;
        const std::size_t count = std::min<std::size_t>(2, end - i);
        std::array<std::vector<double>, 2> points;
        std::array<std::optional<PointStudy>, 2> studies;
        for (std::size_t k = 0; k < count; ++k) {
            points[k] = SweepPoint(axes, i + k);
            studies[k].emplace(StudyAtPoint(study, axes, points[k]));
            studies[k]->prepare();
        }
        IntegratePoints(*studies[0], count == 2 ? &*studies[1] : nullptr);
        for (std::size_t k = 0; k < count; ++k) {
            for (double v : points[k]) rows[k] += CsvNumber(v) + ',';
            rows[k] += studies[k]->row(sampled);
            rows[k] += '\n';
        }
        return rows;
    };
    std::size_t given = 0;
    const SweepSink counted = [&](std::string_view row) {
        if (!sink(row)) return false;
        if (progress) progress(++given, last - first);
        return true;
    };
    if (n == 1) {
        // One thread: the rows are made where they are given out, with no hand-over between
        // threads for each of them.
        for (std::size_t i = first; i < last; i += 2)
            for (const std::string& row : rowsOf(i, last))
                if (!row.empty() && !counted(row)) return false;
        return true;
    }
    RowWindow window(first, n * kRowsAheadPerThread);
    std::atomic<std::size_t> next{first};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(2); i < last; i = next.fetch_add(2)) {
            const std::size_t end = std::min(i + 2, last);
            if (!window.waitForRoom(end - 1)) return;
            std::array<std::string, 2> rows = rowsOf(i, end);
            for (std::size_t k = i; k < end; ++k) window.put(k, std::move(rows[k - i]));
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < n; ++t) pool.emplace_back(work);
    const bool written = window.drain(last, counted);
    for (std::thread& t : pool) t.join();
    return written;
}

bool WriteSweepFile(const Study& study, const std::vector<SweepAxis>& axes, int threads,
                    SweepShard shard, const std::string& path, std::string& error,
                    const SweepProgress& progress) {
    // The rows go out as they are done, gathered into pieces of some 64 KB, one write each;
    // the file is replaced (or a pipe or device written in place) as any other output.
    OutputFile file(path);
    if (!file.open(error)) return false;
    std::string pending;
    bool writeFailed = false;
    auto flush = [&] {
        if (!file.write(pending, error)) {
            writeFailed = true;
            return false;
        }
        pending.clear();
        return true;
    };
    const bool written = RunSweep(
        study, axes, threads, shard,
        [&](std::string_view piece) {
            pending += piece;
            return pending.size() < (64u << 10) || flush();
        },
        progress);
    if (!written || !flush()) {
        if (!writeFailed) error = KELDAN_TR("Файл '") + path + KELDAN_TR("' не записан.");
        return false;
    }
    return file.commit(error);
}

std::string SweepCsv(const Study& study, const std::vector<SweepAxis>& axes, int threads,
                     SweepShard shard) {
    std::string out;
    RunSweep(study, axes, threads, shard, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

}  // namespace keldan::batch
