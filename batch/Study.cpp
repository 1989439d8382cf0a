/*
 * Turns the text of a study file into a Study, one Variant for a single object or one per item of
 * a list. readVariant hands each group to its own reader, which checks keys and values and stores
 * numbers as the text a person would type into a dialog field. The readers report a fault by
 * throwing Fault with the path of the key; readVariant puts the variant's number in front, and
 * ParseStudy turns it into the error text and an empty result. Whether the dialogs offer a choice
 * is left to later steps.
 */
#include "batch/Study.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "batch/CriterionNames.h"
#include "batch/StudyJson.h"
#include "commands/FormCheck.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

using json = nlohmann::json;

// The position of a name here is used directly as the index into Variant::setup and compared with
// kCurRegKind and its like, so the order must match the SetupKey values. A name moved here alone
// would store its value under another key.
const std::array<const char*, kSetupKeyCount> kSetupNames = {
    "PosLoopOn",    "CurLoopOn",     "ExtTorqueOn", "ElasticLoadOn", "CurRegKind",
    "SpeedRegKind", "SpeedTuneKind", "CurLimitOn",  "SpeedLimitOn"};

// A fault of the file, with where it is.
struct Fault {
    std::string message;
};

// The text must be one number that a dialog field stores, as the window's OK would take it.
std::string checkedTypedNumber(std::string text, const std::string& at) {
    // Only the check uses the reading; the text itself is returned unchanged, so a decimal comma
    // reaches the dialog as it was written.
    const FieldReading r = ReadField(text);
    if (r.stored()) return text;
    throw Fault{at + KELDAN_TR(": текст \"") + QuotedFieldText(text) + KELDAN_TR("\" не принят: ") +
                std::string(RefusalReason(r.refusal)) + "."};
}

// A JSON number becomes the shortest text that reads back as the same double, which is what a
// person types for it; a string is typed as it is ("2,53" too: the field takes a decimal comma).
// Either must be one number that a dialog field stores.
std::string typedNumber(const json& v, const std::string& at) {
    // Integers take this way too and pass through a double, so a whole number beyond 2^53 may be
    // rounded before it becomes text.
    if (v.is_number()) {
        const double d = v.get<double>();
        // The shortest form of a double takes at most 24 characters, so the conversion cannot run
        // out of room and r.ec needs no check.
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        return checkedTypedNumber(std::string(buf, r.ptr), at);
    }
    if (v.is_string()) return checkedTypedNumber(v.get<std::string>(), at);
    throw Fault{at + KELDAN_TR(": значение должно быть числом.")};
}

int flagValue(const json& v, const std::string& at) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // A number written with a fraction, such as 1.0, is not an integer to the JSON library and
    // falls through to the last fault.
    if (v.is_number_integer()) {
        const auto i = v.get<long long>();
        if (i == 0 || i == 1) return static_cast<int>(i);
        throw Fault{at + KELDAN_TR(": значение ") + std::to_string(i) +
                    KELDAN_TR(" вне диапазона 0...1.")};
    }
    throw Fault{at + KELDAN_TR(": значение должно быть 0, 1, true или false.")};
}

// maxKind is the highest index the regulator's list has: 2 for the current regulator, where
// "relay" is valid, and 1 for the speed regulator, where "relay" ends in the fault for an unknown
// kind. The names map to the same indices a file may give as numbers.
int kindValue(const json& v, const std::string& at, int maxKind) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "PI") return 0;
        if (s == "P") return 1;
        if (s == "relay" && maxKind >= 2) return 2;
        throw Fault{at + KELDAN_TR(": вид регулятора \"") + s + KELDAN_TR("\" неизвестен (") +
                    (maxKind >= 2 ? KELDAN_TR("PI, P или relay") : KELDAN_TR("PI или P")) + ")."};
    }
    if (v.is_number_integer()) {
        const auto i = v.get<long long>();
        if (i >= 0 && i <= maxKind) return static_cast<int>(i);
        throw Fault{at + KELDAN_TR(": значение ") + std::to_string(i) +
                    KELDAN_TR(" вне диапазона 0...") + std::to_string(maxKind) + "."};
    }
    throw Fault{at + KELDAN_TR(": значение должно быть целым числом.")};
}

// The tuning criterion by its index in the dialog's list or by its name; whether the list offers
// it depends on the configuration, so that is checked when the dialog is answered.
void readCriterion(const json& value, Variant& v, const std::string& at) {
    if (value.is_string()) {
        v.speedTuneName = value.get<std::string>();
    } else if (value.is_number_integer()) {
        const auto i = value.get<long long>();
        // An index out of range is kept as -1, not refused here, so that the answer to the dialog
        // fails with the list it really offers. The bound also guards the narrowing to int:
        // 4294967296 would otherwise become 0 and quietly pick the first criterion.
        v.setup[kSpeedTuneKind] = i >= 0 && i <= 1000 ? static_cast<int>(i) : -1;
    } else {
        throw Fault{
            at + KELDAN_TR(": значение должно быть номером критерия в списке или его названием (") +
            SpeedCriterionNames() + ")."};
    }
}

// Returns 0 for `first` and 1 for `second`, so the order of the two names at each call fixes the
// stored value: "trapezoid" is 0 and "rk4" is 1. Numbers are not accepted here, unlike in
// kindValue.
int namedChoice(const json& v, const std::string& at, const char* first, const char* second) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == first) return 0;
        if (s == second) return 1;
        throw Fault{at + KELDAN_TR(": значение \"") + s + KELDAN_TR("\" неизвестно (") + first +
                    KELDAN_TR(" или ") + second + ")."};
    }
    throw Fault{at + KELDAN_TR(": значение должно быть строкой \"") + first +
                KELDAN_TR("\" или \"") + second + "\"."};
}

template <size_t N>
int indexOf(const std::array<const char*, N>& names, const std::string& key) {
    for (size_t i = 0; i < N; ++i)
        if (key == names[i]) return static_cast<int>(i);
    return -1;
}

// The result indexes Variant::params as well, which therefore follows the tab order of
// kParamsInTabOrder.
int paramIndex(const std::string& key) {
    for (int i = 0; i < kParamCount; ++i)
        if (key == kParamsInTabOrder[i]->key) return i;
    return -1;
}

// As with paramIndex, the position in kAdjustedSettings is also the index into
// Variant::adjustments.
int adjustIndex(const std::string& key) {
    for (int i = 0; i < kAdjustCount; ++i)
        if (key == kAdjustedSettings[i]->key) return i;
    return -1;
}

// Returns the very object it was given, not a copy: the callers' loops run over items() of the
// result, and readTuning compares an iterator from it with g.end(). A copy would leave both
// referring to another object, or to one already destroyed.
const json& groupObject(const json& g, const std::string& at) {
    if (!g.is_object()) throw Fault{at + KELDAN_TR(": группа должна быть объектом.")};
    return g;
}

void readSetup(const json& g, Variant& v, const std::string& at) {
    for (const auto& [key, value] : groupObject(g, at).items()) {
        const int i = indexOf(kSetupNames, key);
        const std::string here = at + "." + key;
        if (i < 0) throw Fault{KELDAN_TR("неизвестный ключ ") + here + "."};
        // The two regulator kinds and the criterion have value rules of their own; the remaining
        // keys are On/Off switches.
        if (i == kCurRegKind)
            v.setup[i] = kindValue(value, here, 2);
        else if (i == kSpeedRegKind)
            v.setup[i] = kindValue(value, here, 1);
        else if (i == kSpeedTuneKind)
            readCriterion(value, v, here);
        else
            v.setup[i] = flagValue(value, here);
    }
}

void readParams(const json& g, Variant& v, const std::string& at) {
    for (const auto& [key, value] : groupObject(g, at).items()) {
        const int i = paramIndex(key);
        const std::string here = at + "." + key;
        if (i < 0) throw Fault{KELDAN_TR("неизвестный ключ ") + here + "."};
        v.params[i] = typedNumber(value, here);
    }
}

// The keys of one pass through the tuning's dialogs.
void readTuningKeys(const json& g, TuningAnswers& t, const std::string& at) {
    // A reference into `t`, so the position keys below land in the caller's answers. Keys not
    // given leave their fields as TuningAnswers starts them.
    PositionAnswers& p = t.position;
    for (const auto& [key, value] : groupObject(g, at).items()) {
        const std::string here = at + "." + key;
        if (key == setting::Wcs.key)
            t.relayBand = typedNumber(value, here);
        else if (key == "mode")
            p.mode = namedChoice(value, here, "quality", "error");
        else if (key == setting::Dobr.key)
            p.Dobr = typedNumber(value, here);
        else if (key == setting::Epos.key)
            p.Epos = typedNumber(value, here);
        else if (key == setting::Vmax.key)
            p.Vmax = typedNumber(value, here);
        else if (key == setting::Amax.key)
            p.Amax = typedNumber(value, here);
        else if (key == "additional")
            p.additional = namedChoice(value, here, "crossover", "oscillation");
        else if (key == setting::Wcp.key)
            p.Wcp = typedNumber(value, here);
        else if (key == setting::Mp.key)
            p.Mp = typedNumber(value, here);
        else
            throw Fault{KELDAN_TR("неизвестный ключ ") + here + "."};
    }
}

// The tuning group: its keys, or a list of attempts each holding those keys.
void readTuning(const json& g, Variant& v, const std::string& at) {
    // An "attempts" key decides the form of the group. Without it the group is one pass, stored in
    // the variant's own relayBand and position.
    const auto attempts = groupObject(g, at).find("attempts");
    if (attempts == g.end()) {
        TuningAnswers t;
        readTuningKeys(g, t, at);
        v.relayBand = t.relayBand;
        v.position = t.position;
        return;
    }
    const std::string here = at + ".attempts";
    // "attempts" is known to be present here, so a size other than 1 means that other keys stand
    // beside it.
    if (g.size() != 1)
        throw Fault{
            at + KELDAN_TR(": ответы задаются либо ключами группы, либо списком attempts, не тем и "
                           "другим вместе.")};
    if (!attempts->is_array() || attempts->empty())
        throw Fault{here +
                    KELDAN_TR(": значение должно быть непустым списком объектов с ответами.")};
    v.attemptsListed = true;
    for (size_t i = 0; i < attempts->size(); ++i) {
        TuningAnswers t;
        // Attempts are numbered from 1 in messages: a bad key in the first is reported under
        // tuning.attempts[1].
        readTuningKeys((*attempts)[i], t, here + "[" + std::to_string(i + 1) + "]");
        // The first attempt goes where a group without a list puts its answers, so code that reads
        // relayBand and position finds the first pass in either form. Only the rest are appended:
        // three attempts leave two in laterAttempts, in file order.
        if (i == 0) {
            v.relayBand = t.relayBand;
            v.position = t.position;
        } else {
            v.laterAttempts.push_back(std::move(t));
        }
    }
}

void readAdjust(const json& g, Variant& v, const std::string& at) {
    // Set by the presence of the group, not by its keys, so an empty "adjust" object still counts
    // as asked for.
    v.adjust = true;
    for (const auto& [key, value] : groupObject(g, at).items()) {
        const int i = adjustIndex(key);
        const std::string here = at + "." + key;
        if (i < 0) throw Fault{KELDAN_TR("неизвестный ключ ") + here + "."};
        v.adjustments[i] = typedNumber(value, here);
    }
}

void readRealism(const json& g, Variant& v, const std::string& at) {
    // As with adjust, an empty group still marks realism as given.
    v.realismGiven = true;
    for (const auto& [key, value] : groupObject(g, at).items()) {
        const std::string here = at + "." + key;
        // The keys that are not sizes are matched first and skip the rest of the loop body; what
        // remains must be in kRealismParams, whose order is also that of Variant::realism.
        if (key == "twoMassLoad") {
            v.twoMassLoad = flagValue(value, here);
            continue;
        }
        if (key == realism::kDelayKey) {
            v.computationDelay = flagValue(value, here);
            continue;
        }
        if (key == realism::kRuleKey) {
            v.rule = namedChoice(value, here, "tustin", "forward");
            continue;
        }
        if (key == realism::kSeedKey) {  // the dialog refuses a seed that is not whole
            v.seed = typedNumber(value, here);
            continue;
        }
        int i = 0;
        while (i < kRealismParamCount && kRealismParams[i]->key != key) ++i;
        if (i == kRealismParamCount) throw Fault{KELDAN_TR("неизвестный ключ ") + here + "."};
        // typedNumber has accepted the text before it is read again for its sign, so the
        // comparison works on a real number. A refused value may already be stored, but the fault
        // discards the whole variant.
        v.realism[i] = typedNumber(value, here);
        // Every option's value is a size, off at 0: a negative one is no drive's.
        if (ReadField(*v.realism[i]).value < 0)
            throw Fault{here + KELDAN_TR(": значение не может быть отрицательным.")};
    }
}

void readIntegration(const json& g, Variant& v, const std::string& at) {
    for (const auto& [key, value] : groupObject(g, at).items()) {
        const std::string here = at + "." + key;
        if (key == "IntTime")
            v.IntTime = typedNumber(value, here);
        else if (key == "IntParam")
            v.IntParam = typedNumber(value, here);
        else if (key == "method")
            v.method = namedChoice(value, here, "trapezoid", "rk4");
        else
            throw Fault{KELDAN_TR("неизвестный ключ ") + here + "."};
    }
}

Variant readVariant(const json& j, const std::string& prefix) {
    // Thrown outside the try below and so adds the prefix itself; inside it the prefix would
    // appear twice.
    if (!j.is_object()) throw Fault{prefix + KELDAN_TR("вариант должен быть объектом с группами.")};
    Variant v;
    try {
        // The JSON library walks an object's keys in sorted order, not file order, so of several
        // faults the first by name is reported. The group readers write to separate fields, so
        // their order does not change the result.
        for (const auto& [group, g] : j.items()) {
            if (group == "setup")
                readSetup(g, v, group);
            else if (group == "params")
                readParams(g, v, group);
            else if (group == "tuning")
                readTuning(g, v, group);
            else if (group == "adjust")
                readAdjust(g, v, group);
            else if (group == "integration")
                readIntegration(g, v, group);
            else if (group == "realism")
                readRealism(g, v, group);
            else
                // The list names the groups of the ideal drive's study, whose message this is.
                throw Fault{KELDAN_TR("неизвестная группа ") + group +
                            KELDAN_TR(" (setup, params, tuning, adjust или integration).")};
        }
    } catch (const Fault& f) {
        // The readers know only the path from the group down; the variant's number is added once,
        // here, giving a message that starts with the variant and goes on with a path such as
        // setup.CurRegKind.
        throw Fault{prefix + f.message};
    }
    return v;
}

}  // namespace

std::optional<Study> ParseStudy(const std::string& text, std::string& error) {
    try {
        // Local until the end: a fault in any variant discards those already read, so a caller
        // gets the whole study or none of it.
        Study study;
        // The variants of a list are read as the parser reaches them, so the JSON of a long list
        // is never held whole.
        const json j = ParseStudyJson(text, [&](const json& item, size_t number) {
            study.variants.push_back(
                readVariant(item, KELDAN_TR("вариант ") + std::to_string(number) + ": "));
        });
        // For a list, the callback has already filled the variants and `j` serves only to tell the
        // shape, so emptiness is judged by study.variants and not by j. A single object is read
        // here, with no number in front of its messages.
        if (j.is_array()) {
            if (study.variants.empty()) throw Fault{KELDAN_TR("список вариантов пуст.")};
        } else {
            study.variants.push_back(readVariant(j, ""));
        }
        return study;
    } catch (const StudyJsonFault& f) {
        error = f.message;
        return std::nullopt;
    } catch (const Fault& f) {
        error = f.message;
        return std::nullopt;
    }
}

}  // namespace keldan::batch
