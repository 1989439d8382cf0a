#include "batch/Sweep.h"

#include <locale.h>
#include <stdlib.h>

#include <atomic>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "batch/StudyAnalysis.h"
#include "batch/StudyConversation.h"
#include "commands/AdjustDialog.h"
#include "commands/IntegrationCommand.h"
#include "commands/ParamsDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SetupCommand.h"
#include "core/ParamLabels.h"

namespace keldan::batch {
namespace {

// A number as a person types it: the shortest text that reads back as the same double.
std::string Typed(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A whole field of the axis text as a double: the C locale's strtod over all of it, whatever
// the process's locale (a decimal comma would cut "0.01" at its point).
bool WholeNumber(const std::string& text, double& v) {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (text.empty()) return false;
    char* end = nullptr;
    v = ::strtod_l(text.c_str(), &end, c);
    return end == text.c_str() + text.size() && std::isfinite(v);
}

// Why a value of an axis cannot be typed into a field, empty when it can: the field stores a
// float, so the value must stay finite and must not vanish when rounded to one.
std::string FieldValueFault(double v) {
    if (std::isnan(v)) return "значение точки не является числом.";
    // Rounded to the nearest float, from half an ulp above the largest on it is infinite, and
    // up to half the smallest it is 0.
    if (std::fabs(v) >= double(FLT_MAX) + std::ldexp(1.0, 103))
        return "значение " + Typed(v) + " по модулю больше наибольшего допустимого (3.4e+38).";
    if (v != 0 && std::fabs(v) <= std::ldexp(1.0, -150))
        return "значение " + Typed(v) + " округляется до 0.";
    return {};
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

// One point: the study's variants in one fresh session, as RunStudy runs them, less the saving.
std::string PointRow(const Study& study) {
    DriveState state = MakeStartupState();
    std::ostream silent(nullptr);
    VariantAnalysis analysis;
    for (const Variant& v : study.variants) {
        StudyConversation talk(v, silent, /*quiet=*/true);
        TransientRecorder recorder;
        const char* refused = nullptr;
        if (RunSetupCommand(state, talk) == 0)
            refused = "установка";
        else if (RunParamsCommand(state, talk) == 0)
            refused = "ввод параметров";
        else if (TuneRegulators(state, talk) == 0)
            refused = "расчет настройки";
        else if (v.adjust && RunAdjustCommand(state, talk) == 0)
            refused = "подстройка регуляторов";
        else if (RunIntegration(state, talk, &recorder) == 0)
            refused = "интегрирование";
        if (refused != nullptr)
            return "отказ," + QuotedCell(std::string(refused) + ": " + talk.reason()) + "," +
                   EmptyAnalysisCsvCells();
        analysis.transient = recorder.figures();
    }
    analysis = AnalyseVariant(state, analysis.transient);
    return "ok,," + AnalysisCsvCells(analysis);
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
    if (eq == std::string::npos || axis.param < 0) {
        error = "--sweep " + text + ": нужен параметр окна параметров (Ra, Te, ... Msk), '=' и " +
                "НАЧАЛО:КОНЕЦ:ЧИСЛО[:log].";
        return std::nullopt;
    }
    const std::vector<std::string> parts = Split(text.substr(eq + 1), ':');
    double from = 0, to = 0, count = 0;
    const bool log = parts.size() == 4 && parts[3] == "log";
    if ((parts.size() != 3 && !log) || !WholeNumber(parts[0], from) || !WholeNumber(parts[1], to) ||
        !WholeNumber(parts[2], count)) {
        error = "--sweep " + text + ": значения задаются как НАЧАЛО:КОНЕЦ:ЧИСЛО или " +
                "НАЧАЛО:КОНЕЦ:ЧИСЛО:log.";
        return std::nullopt;
    }
    if (count < 1 || count > double(kMaxSweepCount) || count != std::floor(count)) {
        error = "--sweep " + text + ": число точек должно быть целым от 1 до " +
                std::to_string(kMaxSweepCount) + ".";
        return std::nullopt;
    }
    if (log && !(from * to > 0)) {
        error = "--sweep " + text +
                ": для шкалы log начало и конец должны быть одного знака и не равны 0.";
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
            error = "--sweep: в сетке больше " + std::to_string(kMaxSweepPoints) +
                    " точек (произведение чисел точек всех --sweep).";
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
        for (std::size_t a = 0; a < axes.size(); ++a) v.params[axes[a].param] = Typed(point[a]);
    return s;
}

int DefaultSweepThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min<unsigned>(n, kMaxSweepThreads));
}

std::string SweepCsv(const Study& study, const std::vector<SweepAxis>& axes, int threads,
                     const std::function<void(std::size_t, std::size_t)>& progress) {
    const std::vector<std::vector<double>> points = SweepPoints(axes);
    std::vector<std::string> rows(points.size());
    std::atomic<std::size_t> next{0}, finished{0};
    auto work = [&] {
        for (std::size_t i = next++; i < points.size(); i = next++) {
            std::string row;
            for (double v : points[i]) row += CsvNumber(v) + ',';
            rows[i] = row + PointRow(StudyAtPoint(study, axes, points[i]));
            if (progress) progress(++finished, points.size());
        }
    };
    const int n = std::max(1, std::min<int>(threads, int(points.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    std::string out;
    for (const SweepAxis& axis : axes) out += axis.name + ',';
    out += "status,reason," + AnalysisCsvHeader() + '\n';
    for (const std::string& row : rows) out += row + '\n';
    return out;
}

}  // namespace keldan::batch
