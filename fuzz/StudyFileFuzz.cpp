// The study-file reader on any bytes: it ends, and either gives a study whose every typed
// number is one number a dialog field stores, a finite float, or refuses with a message.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/Study.h"
#include "batch/StudyCheck.h"
#include "batch/StudyWriter.h"
#include "core/NumberText.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "study file: %s: %s\n", what, detail.c_str());
    std::abort();
}

void CheckTyped(const keldan::batch::TypedNumber& typed) {
    if (!typed) return;
    const keldan::FieldReading r = keldan::ReadField(*typed);
    if (!r.stored()) Fail("a typed text that a field refuses", *typed);
    if (!std::isfinite(r.value)) Fail("a typed number that is not finite", *typed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto study = keldan::batch::ParseStudy(text, error);
    if (!study) {
        if (error.empty()) Fail("refused without a message", text);
        return 0;
    }
    if (study->variants.empty()) Fail("a study without variants", text);
    for (const auto& v : study->variants) {
        for (const auto& p : v.params) CheckTyped(p);
        for (const auto& a : v.adjustments) CheckTyped(a);
        CheckTyped(v.relayBand);
        CheckTyped(v.IntTime);
        CheckTyped(v.IntParam);
        CheckTyped(v.position.Dobr);
        CheckTyped(v.position.Epos);
        CheckTyped(v.position.Vmax);
        CheckTyped(v.position.Amax);
        CheckTyped(v.position.Wcp);
        CheckTyped(v.position.Mp);
        for (const auto& t : v.laterAttempts) {
            CheckTyped(t.relayBand);
            for (const auto* n : {&t.position.Dobr, &t.position.Epos, &t.position.Vmax,
                                  &t.position.Amax, &t.position.Wcp, &t.position.Mp})
                CheckTyped(*n);
        }
    }
    // What the reader took, written as a study file, reads back as the same study.
    const std::string written = keldan::batch::WriteStudy(*study);
    const auto back = keldan::batch::ParseStudy(written, error);
    if (!back || !(*back == *study)) Fail("a written study does not read back as itself", text);
    error.clear();
    if (!keldan::batch::CheckStudyAgainstDialogs(*study, error) && error.empty())
        Fail("dialog check refused without a message", text);
    return 0;
}
