#include "batch/StudyWriter.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace keldan::batch {
namespace {

using json = nlohmann::ordered_json;

constexpr const char* kSetupNames[kSetupKeyCount] = {"PosLoopOn",     "CurLoopOn",  "ExtTorqueOn",
                                                     "ElasticLoadOn", "CurRegKind", "SpeedRegKind",
                                                     "SpeedTuneKind", "CurLimitOn", "SpeedLimitOn"};
constexpr const char* kRegulatorKinds[] = {"PI", "P", "relay"};

// A typed text goes out as a JSON number only where the reader turns that number back into the
// very same text (the shortest form of its double); any other text, "0.0461000" or "2,5", is kept
// as a string, so what the person typed is typed again.
json typedValue(const std::string& text) {
    json number;
    const char* first = text.data();
    const char* past = first + text.size();
    long long whole = 0;
    double d = 0;
    // Read as the C locale reads it, whatever the window's locale: the same study, the same file.
    if (const auto w = std::from_chars(first, past, whole); w.ec == std::errc() && w.ptr == past)
        number = whole;
    else if (const auto f = std::from_chars(first, past, d); f.ec == std::errc() && f.ptr == past)
        number = d;
    else
        return text;
    // What the reader makes of the number: the shortest text of its double.
    const double back = json::parse(number.dump()).get<double>();
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, back);
    if (std::string(buf, r.ptr) == text) return number;
    return text;
}

void put(json& group, std::string_view key, const TypedNumber& text) {
    if (text) group[std::string(key)] = typedValue(*text);
}

void putChoice(json& group, const char* key, const std::optional<int>& choice, const char* first,
               const char* second) {
    if (choice) group[key] = *choice == 0 ? first : second;
}

json setupGroup(const Variant& v) {
    json g = json::object();
    for (int k = 0; k < kSetupKeyCount; ++k) {
        if (k == kSpeedTuneKind && v.speedTuneName) {
            g[kSetupNames[k]] = *v.speedTuneName;
            continue;
        }
        if (!v.setup[k]) continue;
        const int value = *v.setup[k];
        if ((k == kCurRegKind || k == kSpeedRegKind) && value >= 0 && value <= 2)
            g[kSetupNames[k]] = kRegulatorKinds[value];
        else
            g[kSetupNames[k]] = value;
    }
    return g;
}

json paramsGroup(const Variant& v) {
    json g = json::object();
    for (int i = 0; i < kParamCount; ++i) put(g, kParamsInTabOrder[i]->key, v.params[i]);
    return g;
}

json tuningKeys(const TuningAnswers& t) {
    json g = json::object();
    const PositionAnswers& p = t.position;
    put(g, setting::Wcs.key, t.relayBand);
    putChoice(g, "mode", p.mode, "quality", "error");
    put(g, setting::Dobr.key, p.Dobr);
    put(g, setting::Epos.key, p.Epos);
    put(g, setting::Vmax.key, p.Vmax);
    put(g, setting::Amax.key, p.Amax);
    putChoice(g, "additional", p.additional, "crossover", "oscillation");
    put(g, setting::Wcp.key, p.Wcp);
    put(g, setting::Mp.key, p.Mp);
    return g;
}

json tuningGroup(const Variant& v) {
    if (!v.attemptsListed) return tuningKeys(*v.tuningAttempt(0));
    json attempts = json::array();
    for (size_t i = 0; const auto t = v.tuningAttempt(i); ++i) attempts.push_back(tuningKeys(*t));
    json g = json::object();
    g["attempts"] = std::move(attempts);
    return g;
}

json adjustGroup(const Variant& v) {
    json g = json::object();
    for (int i = 0; i < kAdjustCount; ++i) put(g, kAdjustedSettings[i]->key, v.adjustments[i]);
    return g;
}

json integrationGroup(const Variant& v) {
    json g = json::object();
    put(g, "IntTime", v.IntTime);
    put(g, "IntParam", v.IntParam);
    putChoice(g, "method", v.method, "trapezoid", "rk4");
    return g;
}

json realismGroup(const Variant& v) {
    json g = json::object();
    for (int i = 0; i < kRealismParamCount; ++i) put(g, kRealismParams[i]->key, v.realism[i]);
    if (v.twoMassLoad) g["twoMassLoad"] = *v.twoMassLoad;
    put(g, std::string(realism::kSeedKey).c_str(), v.seed);
    putChoice(g, std::string(realism::kRuleKey).c_str(), v.rule, "tustin", "forward");
    if (v.computationDelay) g[std::string(realism::kDelayKey)] = *v.computationDelay;
    return g;
}

json variantObject(const Variant& v) {
    json j = json::object();
    auto group = [&j](const char* name, json g, bool always = false) {
        if (always || !g.empty()) j[name] = std::move(g);
    };
    group("setup", setupGroup(v));
    group("params", paramsGroup(v));
    group("tuning", tuningGroup(v));
    // The adjustment dialog is opened only for a variant that has the group, empty or not.
    if (v.adjust) group("adjust", adjustGroup(v), true);
    group("integration", integrationGroup(v));
    if (v.realismGiven) group("realism", realismGroup(v), true);
    return j;
}

}  // namespace

std::string WriteStudy(const Study& study) {
    json j;
    if (study.variants.size() == 1) {
        j = variantObject(study.variants.front());
    } else {
        j = json::array();
        for (const Variant& v : study.variants) j.push_back(variantObject(v));
    }
    return j.dump(2, ' ', false) + "\n";
}

}  // namespace keldan::batch
