// Whole studies through the batch path from fuzzed configurations, parameters and answers: the
// study file is written, read, checked against the dialogs and run variant after variant to
// the saved report and the CSV. Every run ends (its step bound holds), no stored field, no row,
// no report line, no CSV cell and no message holds a NaN or an infinity, and a study reported as
// done holds no row beyond the divergence bound: a run that blew up is never a success.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/Study.h"
#include "batch/StudyCheck.h"
#include "batch/StudyRunner.h"
#include "core/DriveState.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "support/SectionChecks.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& study) {
    std::fprintf(stderr, "whole study: %s\nstudy: %s\n", what.c_str(), study.c_str());
    std::abort();
}

const char* const kHostile[] = {"0",      "-0",      "1e-45", "3.4028235e38", "3.5e38", "1e39",
                                "nan",    "inf",     "-inf",  "0x10",         "0x1p-4", " 7",
                                "5abc",   ".",       "-.",    "1e",           "1e+",    "+.5e-3",
                                "1e-400", "-1e-300", "1e30",  "-3e38",        "1e-30",  "\t\n2",
                                "2,53",   "0,5",     "-,5e1", " 7 ",          "1,2,3",  "8e-46"};

std::string Quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// A number as a person might type it: plausible, extreme, hostile or any short text.
std::string Typed(FuzzedDataProvider& p) {
    switch (p.ConsumeIntegralInRange(0, 5)) {
        case 0:
            return keldan::FormatC("%.9g", p.ConsumeFloatingPointInRange<double>(-1e4, 1e4));
        case 1:
            return keldan::FormatC("%.9g", static_cast<double>(p.ConsumeFloatingPoint<float>()));
        case 2:
            return Quoted(p.PickValueInArray(kHostile));
        case 3: {
            std::string s = p.ConsumeRandomLengthString(12);
            for (char& c : s) c = static_cast<char>(' ' + static_cast<unsigned char>(c) % 95);
            return Quoted(s);
        }
        case 4:
            return keldan::FormatC("%.9g", p.ConsumeFloatingPointInRange<double>(1e-6, 100));
        default:
            return std::to_string(p.ConsumeIntegralInRange(-1000, 1000));
    }
}

// What the integration's step will be made of, as the fields will hold it.
struct StepInputs {
    float Ty = 0.0004f, Wcs = 628.0f, IntTime = 0.05f, IntParam = 3.0f;
    // The steps of the longer of the two ways the step is set.
    double Steps() const {
        return std::max(double(IntTime) * IntParam / Ty, double(IntTime) * Wcs * IntParam);
    }
};

void Track(const std::string& typed, float& field) {
    std::string text = typed;
    if (!text.empty() && text.front() == '"') text = text.substr(1, text.size() - 2);
    // A text the field refuses makes the study file refused: what it would store is moot.
    const keldan::FieldReading r = keldan::ReadField(text);
    if (r.stored()) field = r.value;
}

std::string Group(FuzzedDataProvider& p, const char* name, const char* const* keys, int count,
                  int chance, StepInputs& inputs) {
    std::string g;
    for (int i = 0; i < count; ++i) {
        if (p.ConsumeIntegralInRange(0, chance) != 0) continue;
        const std::string key = keys[i];
        std::string value;
        if (key == "CurRegKind") {
            value = std::to_string(p.ConsumeIntegralInRange(0, 2));
        } else if (key.find("On") != std::string::npos || key.find("Kind") != std::string::npos) {
            value = std::to_string(p.ConsumeIntegralInRange(0, 1));
        } else if (key == "mode") {
            value = p.ConsumeBool() ? "\"quality\"" : "\"error\"";
        } else if (key == "additional") {
            value = p.ConsumeBool() ? "\"crossover\"" : "\"oscillation\"";
        } else if (key == "method") {
            value = p.ConsumeBool() ? "\"trapezoid\"" : "\"rk4\"";
        } else {
            value = Typed(p);
            if (key == "Ty") Track(value, inputs.Ty);
            if (key == "Wcs") Track(value, inputs.Wcs);
            if (key == "IntTime") Track(value, inputs.IntTime);
            if (key == "IntParam") Track(value, inputs.IntParam);
        }
        g += (g.empty() ? "" : ", ") + Quoted(key) + ": " + value;
    }
    return Quoted(name) + ": {" + g + "}";
}

const char* const kSetup[] = {"PosLoopOn",     "CurLoopOn",  "ExtTorqueOn",
                              "ElasticLoadOn", "CurRegKind", "SpeedRegKind",
                              "SpeedTuneKind", "CurLimitOn", "SpeedLimitOn"};
const char* const kParams[] = {"Ra", "Te",  "Km",  "Kw",   "Ky", "Ty", "Kt",  "Kc", "Jd",
                               "Jn", "Upc", "Upp", "Ired", "Cn", "Xn", "Upt", "Mv", "Msk"};
const char* const kTuning[] = {"Wcs",  "mode",       "Dobr", "Epos", "Vmax",
                               "Amax", "additional", "Wcp",  "Mp"};
const char* const kAdjust[] = {"Kpt", "Tt", "Kpc", "Tc", "Kpp", "Tp"};
const char* const kIntegration[] = {"IntTime", "IntParam", "method"};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HoldsNonFinite(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider p(data, size);
    StepInputs inputs;
    const int variants = p.ConsumeIntegralInRange(1, 3);
    std::string json = "[";
    for (int v = 0; v < variants; ++v) {
        std::string groups = Group(p, "setup", kSetup, 9, 1, inputs);
        groups += ", " + Group(p, "params", kParams, 18, 3, inputs);
        groups += ", " + Group(p, "tuning", kTuning, 9, 2, inputs);
        if (p.ConsumeIntegralInRange(0, 3) == 0)
            groups += ", " + Group(p, "adjust", kAdjust, 6, 1, inputs);
        groups += ", " + Group(p, "integration", kIntegration, 3, 1, inputs);
        json += (v ? ", {" : "{") + groups + "}";
        // A run within the bound but far longer than a fuzz input should take is left out;
        // a run beyond the bound is refused before it starts and stays in.
        const double steps = inputs.Steps();
        if (steps > 2e5 && steps < 4.5 * keldan::kMaxRunSteps) return 0;
    }
    json += "]";

    std::string error;
    const auto study = keldan::batch::ParseStudy(json, error);
    if (!study) return 0;  // a typed text the study file refuses
    if (!keldan::batch::CheckStudyAgainstDialogs(*study, error)) return 0;

    static const std::string dir = [] {
        char pattern[] = "/tmp/keldan-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    keldan::batch::RunOptions options;
    options.reportPath = dir + "/keldan.res";
    options.csvPath = dir + "/last.csv";
    ::unlink(options.reportPath.c_str());
    ::unlink(options.csvPath->c_str());
    std::ostringstream out, err;
    keldan::DriveState state = keldan::MakeStartupState();
    keldan::ShellWorkingState working;
    const int rc = keldan::batch::RunStudy(*study, state, working, options, out, err);

    if (rc < 0 || rc > 2) Fail("exit code " + std::to_string(rc), json);
    // J, Tm, UpcKc and UptKt (the parameters dialog's) and 1/Tт, 1/Tс, 1/Tп (the adjustment's)
    // are products and quotients of typed values and follow them: an infinity where Km = 0, a
    // product leaves the float range or a time constant is a denormal. Every command that reads
    // one refuses it, naming the typed values, before anything shows or uses it: they are held
    // by the rows, the report and the messages below, every other field here.
    keldan::DriveState checked = state;
    checked.params.J = checked.params.Tm = 0;
    checked.params.UpcKc = checked.params.UptKt = 0;
    checked.regs.InvTt = checked.regs.InvTc = checked.regs.InvTp = 0;
    const std::string field = keldan::testing::NonFiniteField(checked);
    if (!field.empty()) Fail("stored field not finite: " + field, json);
    for (int r = 0; r < keldan::kResultRows; ++r) {
        const std::string row = keldan::testing::NonFiniteRow(state.table[r]);
        if (!row.empty()) Fail("row " + std::to_string(r) + " not finite: " + row, json);
    }
    const std::string report = ReadAll(options.reportPath);
    if (HoldsNonFinite(report)) Fail("the report holds nan or inf", json);
    if (rc == 0) {
        // The last variant's section is whole and well-formed.
        const size_t last = report.rfind("\r\n\r\n\r\n\r\n\r\n" + std::string(31, ' '));
        if (last == std::string::npos) Fail("no section saved", json);
        const std::string fault = keldan::testing::SectionFault(
            std::string_view(report).substr(last), working.VariantNo - 1,
            keldan::testing::SectionTables(state));
        if (!fault.empty()) Fail("section: " + fault, json);
        if (HoldsNonFinite(ReadAll(*options.csvPath))) Fail("the CSV holds nan or inf", json);
        // The last variant's table, by the bound its own drive data give.
        const double bound = keldan::DivergenceBound(state);
        for (int r = 0; r < keldan::kResultRows; ++r) {
            const int column = keldan::ColumnBeyondBound(state, state.table[r], bound);
            if (column >= 0)
                Fail("exit 0 with row " + std::to_string(r) + " beyond the divergence bound " +
                         keldan::FormatC("%.6g", bound) + " in column " + std::to_string(column),
                     json);
        }
    }
    // The messages name the results file, whose directory's random name is no number of ours.
    std::string said = out.str();
    for (auto at = said.find(dir); at != std::string::npos; at = said.find(dir, at))
        said.erase(at, dir.size());
    if (HoldsNonFinite(said)) Fail("a message holds nan or inf: " + out.str(), json);
    if (rc == 1 && err.str().empty()) Fail("refused without a reason", json);
    return 0;
}
