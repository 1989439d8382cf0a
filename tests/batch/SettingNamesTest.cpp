// Each regulator setting and design value is named once, in core/SettingLabels.h: the dialog
// that shows it, the study file's key, the analysis CSV's column, the figures JSON's key and the
// tuning's warnings must all name it as that table does, and each must reach the setting's own
// field. Every setting is given a value of its own, written by its field's name (not through the
// table), so that a name paired with another setting's field shows up as a wrong value.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/StudyConversation.h"
#include "batch/StudyWriter.h"
#include "commands/AdjustDialog.h"
#include "commands/PositionDialogs.h"
#include "commands/RelayDialog.h"
#include "core/CurrentSpeedTuning.h"
#include "core/NumberText.h"
#include "core/PositionRules.h"
#include "core/SettingLabels.h"
#include "resources/StringTable.h"
#include "support/CsvCells.h"
#include "support/TuningFixtures.h"

namespace keldan::batch {
namespace {

using json = nlohmann::json;

// One row ties a table entry to what must agree with it: a literal key, the field reached by its
// C++ name, and the dialogs that show and take it. The three SettingNames tests each run once per
// row. The accessors are plain function pointers, so a lambda used in a row cannot capture
// anything.
struct SettingCase {
    const SettingLabel* setting;
    // The name study files, CSV and JSON readers know it by: renaming it breaks every file.
    const char* key;
    // Returns a reference so that one accessor serves both ways: DistinctSettings writes the field
    // through it and the tests read the expected value back through it.
    float& (*field)(DriveState&);
    Form (*shownIn)(const DriveState&);  // the dialog whose field shows it
    // The study group that answers it and the dialog the answer is typed into; none for Wn,
    // which the tuning computes.
    const char* group;
    // May differ from shownIn: Wcs is shown by MakeQualityFactorForm but answered in
    // MakeRelayForm. Null together with group and apply, and the key test returns before calling
    // either when group is null.
    Form (*answeredIn)(const DriveState&);
    void (*apply)(const Form&, DriveTuning&);
    // When false, the tests require the key to be absent from both outputs, so starting to report
    // a setting means changing its row here too.
    bool reported;  // a column of the analysis CSV and a key of the figures JSON
};

// MakeAdjustForm takes two arguments while the table's pointers take one, so this passes the same
// state for both.
Form AdjustForm(const DriveState& s) {
    return MakeAdjustForm(s, s);
}

// The order of the rows decides the value DistinctSettings gives each setting. The keys also
// become test names, so each may appear only once.
const SettingCase kCases[] = {
    {&setting::Kpt, "Kpt", [](DriveState& s) -> float& { return s.regs.Kpt; }, AdjustForm, "adjust",
     AdjustForm, ApplyAdjustForm, true},
    {&setting::Tt, "Tt", [](DriveState& s) -> float& { return s.regs.Tt; }, AdjustForm, "adjust",
     AdjustForm, ApplyAdjustForm, true},
    {&setting::Kpc, "Kpc", [](DriveState& s) -> float& { return s.regs.Kpc; }, AdjustForm, "adjust",
     AdjustForm, ApplyAdjustForm, true},
    {&setting::Tc, "Tc", [](DriveState& s) -> float& { return s.regs.Tc; }, AdjustForm, "adjust",
     AdjustForm, ApplyAdjustForm, true},
    {&setting::Kpp, "Kpp", [](DriveState& s) -> float& { return s.regs.Kpp; }, AdjustForm, "adjust",
     AdjustForm, ApplyAdjustForm, true},
    {&setting::Tp, "Tp", [](DriveState& s) -> float& { return s.regs.Tp; }, AdjustForm, "adjust",
     AdjustForm, ApplyAdjustForm, true},
    // Shown read-only beside the quality factor; typed as the relay regulator's pass band.
    {&setting::Wcs, "Wcs", [](DriveState& s) -> float& { return s.design.Wcs; },
     MakeQualityFactorForm, "tuning", MakeRelayForm, ApplyRelayForm, true},
    {&setting::Wn, "Wn", [](DriveState& s) -> float& { return s.design.Wn; }, MakeQualityFactorForm,
     nullptr, nullptr, nullptr, true},
    {&setting::Dobr, "Dobr", [](DriveState& s) -> float& { return s.design.Dobr; },
     MakeQualityFactorForm, "tuning", MakeQualityFactorForm, ApplyQualityFactorForm, false},
    {&setting::Epos, "Epos", [](DriveState& s) -> float& { return s.design.Epos; },
     MakeDynamicErrorForm, "tuning", MakeDynamicErrorForm, ApplyDynamicErrorForm, false},
    {&setting::Vmax, "Vmax", [](DriveState& s) -> float& { return s.design.Vmax; },
     MakeDynamicErrorForm, "tuning", MakeDynamicErrorForm, ApplyDynamicErrorForm, false},
    {&setting::Amax, "Amax", [](DriveState& s) -> float& { return s.design.Amax; },
     MakeDynamicErrorForm, "tuning", MakeDynamicErrorForm, ApplyDynamicErrorForm, false},
    {&setting::Wcp, "Wcp", [](DriveState& s) -> float& { return s.design.Wcp; }, MakeCrossoverForm,
     "tuning", MakeCrossoverForm, ApplyCrossoverForm, false},
    {&setting::Mp, "Mp", [](DriveState& s) -> float& { return s.design.Mp; },
     MakeOscillationIndexForm, "tuning", MakeOscillationIndexForm, ApplyOscillationIndexForm,
     false},
};

// Every field open: PI regulators in all three loops, an elastic load (so Wn is shown), and each
// setting at a value no other has.
DriveState DistinctSettings() {
    // The configuration is set before the values because the forms built from this state depend on
    // it: a field that is not shown would make the label count in the dialog test 0 instead of 1.
    DriveState s = MakeStartupState();
    s.config.CurLoopOn = true;
    s.config.CurRegKind = kPI;
    s.config.SpeedRegKind = kPI;
    s.config.PosLoopOn = true;
    s.config.PosRegKind = kPI;
    s.config.ElasticLoadOn = true;
    // The rows get 1.25, 2.75, 4.25 and so on, up to 20.75 for the fourteenth. Steps of 1.5 from
    // 1.25 are exact in a float, so no rounding can make two settings equal or disturb the exact
    // comparisons.
    float value = 1.25f;
    for (const SettingCase& c : kCases) {
        c.field(s) = value;
        value += 1.5f;
    }
    return s;
}

using testing::CsvCells;

// Carries no state of its own: each test builds a fresh DriveState, so a value typed for one
// setting cannot leak into the check of another.
class SettingNames : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingNames, TheDialogLabelsTheSettingsOwnField) {
    const SettingCase& c = GetParam();
    DriveState s = DistinctSettings();
    const Form form = c.shownIn(s);
    // Counted because the loop checks nothing when no label matches: a renamed label would
    // otherwise pass unnoticed. A count of 2 would mean that two fields of the dialog share the
    // label.
    int labelled = 0;
    for (const FormField& f : form.fields) {
        if (f.label != c.setting->label) continue;
        ++labelled;
        EXPECT_EQ(f.unit, c.setting->unit);
        EXPECT_EQ(f.text, FormatField(c.field(s)));
    }
    EXPECT_EQ(labelled, 1) << "fields labelled \"" << c.setting->label << "\" in " << form.id;
}

// Follows one answer through the whole path: parsed from a study, written back as JSON, typed into
// a form, and applied to the drive.
TEST_P(SettingNames, TheStudyKeyAnswersTheSettingsOwnField) {
    const SettingCase& c = GetParam();
    const std::string key(c.setting->key);
    // The literal in the row is compared with the table's key, so a rename in the table alone
    // fails here although the rest of the test would go along with it.
    EXPECT_EQ(key, c.key);
    std::string error;
    if (c.group == nullptr) {
        // Computed by the tuning: no group of a study takes it.
        for (const char* group : {"tuning", "adjust"})
            EXPECT_FALSE(
                ParseStudy(std::string("{\"") + group + "\": {\"" + key + "\": 1}}", error))
                << group;
        // The row has no dialog to answer, so its answeredIn and apply are null and must not be
        // called.
        return;
    }
    // 9.75 is none of the values DistinctSettings hands out (8.75 and 10.25 are its neighbours),
    // so finding it in the field at the end proves that the answer arrived there. It is also exact
    // in a float.
    const std::string text = std::string("{\"") + c.group + "\": {\"" + key + "\": \"9.75\"}}";
    const auto study = ParseStudy(text, error);
    ASSERT_TRUE(study) << error;
    ASSERT_EQ(study->variants.size(), 1u);

    // Written back under the same key.
    const json written = json::parse(WriteStudy(*study));
    // The answer went in as the quoted text "9.75" but is expected back as a JSON number.
    EXPECT_EQ(written.at(c.group).at(key), 9.75) << written.dump();

    // Typed into the dialog by the study's conversation, and stored in the setting's field.
    DriveState s = DistinctSettings();
    std::ostringstream out;
    StudyConversation talk(study->variants[0], out, true);
    // The form is built from the state, filled by the conversation, and only then applied. Without
    // the apply step the field would still hold its value from DistinctSettings.
    Form form = c.answeredIn(s);
    ASSERT_TRUE(talk.fill(form)) << talk.reason();
    c.apply(form, s);
    EXPECT_EQ(c.field(s), 9.75f);
}

// Fills the analysis by hand with the two records that hold the settings instead of analysing a
// drive, so only the naming and placing of the values is under test.
TEST_P(SettingNames, TheAnalysisColumnAndJsonKeyHoldTheSettingsOwnValue) {
    const SettingCase& c = GetParam();
    DriveState s = DistinctSettings();
    VariantAnalysis a;
    a.regs = s.regs;
    a.design = s.design;
    const std::vector<std::string> header = CsvCells(AnalysisCsvHeader());
    const std::vector<std::string> cells = CsvCells(AnalysisCsvCells(a));
    ASSERT_EQ(header.size(), cells.size());
    // Collects every match rather than the first, so a column name that occurs twice is caught by
    // the size check below.
    std::vector<size_t> columns;
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == c.setting->key) columns.push_back(i);
    const json settings = json::parse(FiguresJson({a})).at(0).at("settings");
    // An unreported setting must be missing from both outputs; there is then no column to index,
    // so the test ends here.
    if (!c.reported) {
        EXPECT_TRUE(columns.empty());
        EXPECT_FALSE(settings.contains(std::string(c.setting->key)));
        return;
    }
    ASSERT_EQ(columns.size(), 1u) << AnalysisCsvHeader();
    EXPECT_EQ(cells[columns[0]], CsvNumber(c.field(s)));
    // The float is widened to double before comparing, so the JSON must carry the float's exact
    // value, not a shortened decimal.
    EXPECT_EQ(settings.at(std::string(c.setting->key)).get<double>(), double(c.field(s)));
}

// The key serves as the test's name, so it has to be unique and made of characters googletest
// accepts in names: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SettingNames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.setting->key); });

// Checks the table itself, then that kCases and the ordered lists agree with it. A setting added
// to kSettings needs a row in kCases, or the comparison of key sets fails.
TEST(SettingTable, HoldsEachSettingOnceAndTheCasesAboveCoverIt) {
    std::set<std::string_view> keys, labels;
    // A field by where it lies in one record.
    const RegulatorSettings r;
    const PositionDesign d;
    std::set<const float*> fields;
    for (const SettingLabel* s : kSettings) {
        EXPECT_TRUE(keys.insert(s->key).second) << s->key;
        EXPECT_TRUE(labels.insert(s->label).second) << s->label;
        // Exactly one field, and no field twice.
        EXPECT_NE(s->regulator == nullptr, s->design == nullptr) << s->key;
        // Turns the member pointer into an address within r or d. Two entries naming the same
        // member yield the same address, and the second insert then reports it.
        const float* field = s->regulator ? &(r.*(s->regulator)) : &(d.*(s->design));
        EXPECT_TRUE(fields.insert(field).second) << s->key;
    }
    std::set<std::string_view> tested;
    for (const SettingCase& c : kCases) tested.insert(c.setting->key);
    // Equality of the sets works both ways: it catches a table entry without a case as well as a
    // case whose setting is not in the table.
    EXPECT_EQ(tested, keys);
    // The ordered lists draw on the table and repeat nothing.
    for (const auto& list :
         {std::vector<const SettingLabel*>(kAdjustedSettings.begin(), kAdjustedSettings.end()),
          std::vector<const SettingLabel*>(kTuningAnswerSettings.begin(),
                                           kTuningAnswerSettings.end()),
          std::vector<const SettingLabel*>(kReportedSettings.begin(), kReportedSettings.end())}) {
        // Started anew for each list: a setting may stand in several lists, but only once in each.
        std::set<const SettingLabel*> seen;
        for (const SettingLabel* s : list) {
            EXPECT_TRUE(keys.count(s->key)) << s->key;
            EXPECT_TRUE(seen.insert(s).second) << s->key;
        }
    }
}

// The symbol before " = %" of a message format.
std::string SymbolIn(std::string_view text) {
    // For "gain Kpc = %g" the match is at 8, the last space before it at 4, and the 3 characters
    // from 5 give "Kpc". If the symbol opens the text, rfind returns npos, and npos + 1 wraps to
    // 0, so the symbol is still cut out whole.
    const size_t equals = text.find(" = %");
    // A message without the pattern gives an empty symbol, which shows up as a mismatch with the
    // setting's name.
    if (equals == std::string_view::npos) return {};
    const size_t start = text.rfind(' ', equals - 1);
    return std::string(text.substr(start + 1, equals - start - 1));
}

// The tuning's messages print the settings with their own spelling, and a warning on a value the
// tuning computed names it so: the table's printed symbol must be the message's.
struct PrintedCase {
    // Its number also forms the test's name, so one message can stand in the list only once.
    TextId text;
    const SettingLabel* setting;
    // Chooses which of the table's two spellings is expected: name() when true, printedName() when
    // false.
    bool asInTheDialog;  // the message spells it as the adjustment dialog does
};

class PrintedSymbols : public ::testing::TestWithParam<PrintedCase> {};

// The whole message is printed on failure, since the symbol alone would not tell which text is at
// odds with the table.
TEST_P(PrintedSymbols, AreTheMessagesOwn) {
    const PrintedCase& c = GetParam();
    const std::string_view expected =
        c.asInTheDialog ? c.setting->name() : c.setting->printedName();
    EXPECT_EQ(SymbolIn(LoadString(c.text)), expected) << LoadString(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PrintedSymbols,
    ::testing::Values(PrintedCase{str::NoCurSpeedRegPGain, &setting::Kpc, false},
                      PrintedCase{str::NoCurSpeedRegPITc, &setting::Tc, false},
                      PrintedCase{str::CurRegPGain, &setting::Kpt, false},
                      PrintedCase{str::CurRegPITt, &setting::Tt, false},
                      PrintedCase{str::SpeedRegPGain, &setting::Kpc, false},
                      PrintedCase{str::SpeedRegPITc, &setting::Tc, false},
                      // The P design's gain, spelt as in the dialog.
                      PrintedCase{str::PosRegPGain, &setting::Kpp, true},
                      PrintedCase{str::CrossoverKpp, &setting::Kpp, false},
                      PrintedCase{str::CrossoverTp, &setting::Tp, false}),
    [](const auto& info) { return "Text" + std::to_string(info.param.text.value); });

// A warning on refused data names the setting by the table: a regulator setting the record holds
// by its dialog's symbol, one the tuning computed by the symbol its message prints, a design
// value in the warnings' genitive.
struct RefusalCase {
    // Becomes the test's name, so it must be unique and free of spaces and punctuation.
    const char* what;
    std::string expected;
    // Builds a drive, spoils it and runs one tuning rule. It runs inside the test body, so
    // failures recorded by Of belong to that case.
    Refusal (*refuse)();
};

// The two overloads let the cases treat both kinds of result alike: a position design returns a
// step with a verdict and a refusal beside it, the current and speed tuning a variant.
Refusal Of(const PositionStep& step) {
    EXPECT_NE(step.verdict, PositionVerdict::Designed);
    return step.refusal;
}

// A result that holds settings instead of a refusal is recorded as a failure; the empty refusal
// returned after it only lets the test run to its end.
Refusal Of(const RuleResult<CurrentSpeedSettings>& result) {
    if (const auto* r = std::get_if<Refusal>(&result)) return *r;
    ADD_FAILURE() << "the tuning was not refused";
    return {};
}

// Starting point of the position design cases. Each call gives a new state, so a case may
// overwrite what it likes.
DriveState Tuned() {
    return testing::TunedUpToPositionLoop(testing::kC2);
}

// Takes the fixture made with a position loop and switches that loop off, leaving the current and
// speed loops to be tuned.
DriveState CurrentSpeed(const testing::CurrentSpeedCase& c) {
    DriveState s = testing::WithPositionLoop(c);
    s.config.PosLoopOn = false;
    return s;
}

class SettingRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SettingRefusals, NameTheSettingAsTheTableDoes) {
    EXPECT_EQ(GetParam().refuse().value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Warnings, SettingRefusals,
                         ::testing::
                             Values(RefusalCase{"StoredKpt", std::string(setting::Kpt.name()),
                                                [] {
                                                    DriveState s = Tuned();
                                                    // A zero gain already in the record is expected
                                                    // under name(), the dialog's spelling; the computed
                                                    // gains further down are expected under
                                                    // printedName().
                                                    s.regs.Kpt = 0;
                                                    return Of(DesignForQualityFactor(s));
                                                }},
                                    RefusalCase{"StoredKpc", std::string(setting::Kpc.name()),
                                                [] {
                                                    DriveState s = Tuned();
                                                    s.regs.Kpc = 0;
                                                    return Of(DesignForQualityFactor(s));
                                                }},
                                    RefusalCase{"ComputedKpc",
                                                std::string(setting::Kpc.printedName()),
                                                [] {
                                                    DriveState s = CurrentSpeed(testing::kC2);
                                                    // The derived quantities are worked out from the
                                                    // parameters, so they are updated after Jd is
                                                    // replaced and before the tuning reads them.
                                                    s.params.Jd = 2.53543709e+37f;
                                                    UpdateDerivedQuantities(s.params);
                                                    return Of(TuneCurrentAndSpeedLoops(s));
                                                }},
                                    RefusalCase{"ComputedKpt",
                                                std::string(setting::Kpt.printedName()),
                                                [] {
                                                    DriveState s = CurrentSpeed(testing::kC1);
                                                    // Both numbers are finite floats, since the largest
                                                    // is about 3.4e38; what is refused is the gain
                                                    // computed from them, hence the printed spelling.
                                                    s.params.Ra = 1e38f;
                                                    s.params.Kt = 1e-6f;
                                                    UpdateDerivedQuantities(s.params);
                                                    return Of(TuneCurrentAndSpeedLoops(s));
                                                }},
                                    RefusalCase{"ComputedTc",
                                                std::string(setting::Tc.printedName()),
                                                [] {
                                                    DriveState s = CurrentSpeed(testing::kB2);
                                                    // This literal rounds to the next float above 1,
                                                    // about 1.00000012. Unlike the two cases above, no
                                                    // update of derived quantities follows, so the
                                                    // tuning gets these values as written.
                                                    s.params.Msk = 1.0000001f;
                                                    s.params.Ty = 1e33f;
                                                    s.params.Te = 1e33f;
                                                    return Of(TuneCurrentAndSpeedLoops(s));
                                                }},
                                    // Tt is Тэ itself; a denormal Тэ leaves its reciprocal
                                    // infinite.
                                    RefusalCase{"ComputedInverseTt",
                                                "1/" + std::string(setting::Tt.printedName()),
                                                [] {
                                                    DriveState s = CurrentSpeed(testing::kC2);
                                                    // 1 / 1e-40 is 1e40, above the float limit of about
                                                    // 3.4e38, while Te itself is still nonzero. The
                                                    // refusal therefore names the reciprocal, with "1/"
                                                    // before the symbol.
                                                    s.params.Te = 1e-40f;
                                                    return Of(TuneCurrentAndSpeedLoops(s));
                                                }},
                                    RefusalCase{"KppOfANonPositiveQualityFactor",
                                                std::string(setting::Kpp.name()),
                                                [] {
                                                    DriveState s = Tuned();
                                                    // The refusal names the resulting gain Kpp, not the
                                                    // zero Dobr, and in the dialog's spelling, as the
                                                    // PosRegPGain message does.
                                                    s.design.Dobr = 0;
                                                    return Of(DesignForQualityFactor(s));
                                                }},
                                    RefusalCase{"TpOfANegativeCrossover",
                                                std::string(setting::Tp.printedName()),
                                                [] {
                                                    DriveState s = Tuned();
                                                    // Epos and Amax are given positive values, leaving
                                                    // the negative Wcp as the odd input; the refusal
                                                    // names Tp, which follows from it.
                                                    s.design.Epos = 0.02f;
                                                    s.design.Amax = 1;
                                                    s.design.Wcp = -31.4f;
                                                    return Of(DesignForCrossover(s));
                                                }},
                                    RefusalCase{"ZeroEpos",
                                                std::string(setting::Epos.refusalName()),
                                                [] {
                                                    DriveState s = Tuned();
                                                    // The faulty value is itself a design input, so it
                                                    // is named by refusalName(), the form the warnings
                                                    // use.
                                                    s.design.Epos = 0;
                                                    return Of(DesignForDynamicError(s));
                                                }},
                                    RefusalCase{"OverflowingDobr",
                                                std::string(setting::Dobr.refusalName()),
                                                [] {
                                                    DriveState s = Tuned();
                                                    // Each value fits a float, but Vmax / Epos would be
                                                    // 1e60, far beyond its range. The refusal names the
                                                    // result, Dobr, rather than either input.
                                                    s.design.Vmax = 1e30f;
                                                    s.design.Epos = 1e-30f;
                                                    return Of(DesignForDynamicError(s));
                                                }},
                                    RefusalCase{"ZeroAmaxForAnIndex",
                                                std::string(setting::Amax.refusalName()),
                                                [] {
                                                    DriveState s = Tuned();
                                                    s.design.Epos = 0.02f;
                                                    s.design.Amax = 0;
                                                    // An index above 1 is acceptable, as the last case
                                                    // shows by refusing 1 itself, so the zero Amax is
                                                    // what gets named.
                                                    s.design.Mp = 1.2f;
                                                    return Of(DesignForOscillationIndex(s));
                                                }},
                                    RefusalCase{
                                        "ZeroCrossoverWithoutAcceleration",
                                        std::
                                            string(setting::Wcp.refusalName()),
                                        [] {
                                            DriveState s = Tuned();
                                            s.design.Epos = 0.02f;
                                            // Amax is zero here too, but for this rule the refusal
                                            // names the crossover Wcp, not Amax.
                                            s.design.Amax = 0;
                                            s.design.Wcp = 0;
                                            return Of(DesignForCrossover(s));
                                        }},
                                    RefusalCase{
                                        "IndexNotAboveOne", std::string(setting::Mp.printedName()),
                                        [] {
                                            DriveState s = Tuned();
                                            // Exactly 1 is the boundary and is already refused.
                                            // This design value is expected under printedName(),
                                            // unlike Epos, Dobr, Amax and Wcp above.
                                            s.design.Mp = 1;
                                            return Of(DesignForOscillationIndex(s));
                                        }}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace keldan::batch
