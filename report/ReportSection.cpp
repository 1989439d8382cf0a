/*
 * Turns a finished drive state into one section of the report. Both public functions run the same
 * writeSection over a SectionText and differ only in the flag they construct it with, so the two
 * forms cannot drift apart in content or order. The section goes heading, parameters,
 * configuration sentences, settings, then tables, and each helper appends to the same SectionText,
 * which makes the call order the layout. Nothing is calculated here: regulator settings and result
 * rows are printed as the state holds them, so they must be filled in beforehand.
 */
#include "report/ReportSection.h"

#include <algorithm>
#include <optional>

#include "core/ConfigurationSentences.h"
#include "report/Cp866.h"
#include "report/ReportTexts.h"
#include "report/SectionText.h"

namespace keldan {
namespace {

namespace t = report_text;
using report_text::SectionText;

// A text CP866 cannot hold would otherwise surface only when a section is written.
static_assert(std::ranges::all_of(t::kAll, EncodesInCp866));

// Every value is a stored float; printf reads it widened to double.
double d(float v) {
    // Widening is exact, so the float's own rounding stays: 0.1f becomes about 0.100000001, which
    // shows if a format asks for enough digits.
    return static_cast<double>(v);
}

void appendParameters(SectionText& out, const DriveParams& p) {
    out.text<t::kParamsHeading>();
    // The arguments must follow the order of the conversions in the text. All are doubles, so a
    // swapped pair would still compile and print in the wrong place.
    out.format<t::kMotorLine>(d(p.Ra), d(p.Te), d(p.Km));
    out.format<t::kConverterLine>(d(p.Kw), d(p.Ky), d(p.Ty));
    out.format<t::kFeedbackLine>(d(p.Kt), d(p.Kc));
    out.format<t::kInertiaLine>(d(p.Jd), d(p.Jn));
}

// One sentence of the configuration paragraph in the report's own texts.
void appendSentence(SectionText& out, ConfigSentence sentence, const DriveParams& p) {
    using S = ConfigSentence;
    // There is no default case: a sentence added to ConfigSentence without a case here would
    // simply be missing from the report.
    switch (sentence) {
        case S::NoCurrentLoop:
            out.text<t::kNoCurrentLoop>();
            break;
        case S::CurrentRegP:
            out.text<t::kCurrentRegP>();
            break;
        case S::CurrentRegPI:
            out.text<t::kCurrentRegPI>();
            break;
        case S::CurrentRegRelay:
            out.text<t::kCurrentRegRelay>();
            break;
        case S::NoCurrentLimit:
            out.text<t::kNoCurrentLimit>();
            break;
        case S::CurrentLimit:
            out.format<t::kCurrentLimit>(d(p.Upt));
            break;
        case S::SpeedRegP:
            out.text<t::kSpeedRegP>();
            break;
        case S::SpeedRegPI:
            out.text<t::kSpeedRegPI>();
            break;
        // The report words both cases alike, so the reader learns of the absent current loop only
        // from its own sentence.
        case S::ModularOptimumWithoutCurrentLoop:
        case S::ModularOptimum:
            out.text<t::kModularOptimum>();
            break;
        case S::RelayOscillationIndex:
            out.format<t::kRelayOscillationIndex>(d(p.Msk));
            break;
        // The four cases from here on build their sentence from a shared opening and a tail of
        // their own, so the opening has to be appended first.
        case S::PCurrentOscillationIndex:
            out.text<t::kSpeedTunedTo>();
            out.format<t::kOscillationIndexFull>(d(p.Msk));
            break;
        case S::PCurrentModularOptimum:
            out.text<t::kSpeedTunedTo>();
            out.text<t::kModularOptimumTail>();
            break;
        case S::PiCurrentOscillationIndex:
            out.text<t::kSpeedTunedTo>();
            out.format<t::kOscillationIndexShort>(d(p.Msk));
            break;
        case S::PiCurrentSymmetricOptimum:
            out.text<t::kSpeedTunedTo>();
            out.text<t::kSymmetricOptimumTail>();
            break;
        case S::NoPositionLoop:
            out.text<t::kNoPositionLoop>();
            break;
        case S::SpeedReference:
            out.format<t::kSpeedReference>(d(p.Upc));
            break;
        case S::PositionRegPI:
            out.text<t::kPositionRegPI>();
            break;
        case S::PositionRegP:
            out.text<t::kPositionRegP>();
            break;
        case S::NoSpeedLimit:
            out.text<t::kNoSpeedLimit>();
            break;
        // The report gives the limit's value, which the dialog's sentence leaves out.
        case S::SpeedLimit:
            // Upc is also the value printed for SpeedReference; the sentence chosen decides which
            // meaning the reader sees.
            out.format<t::kSpeedLimit>(d(p.Upc));
            break;
        case S::PositionGearRatio:
        case S::LoadGearRatio:
            out.format<t::kGearRatio>(d(p.Ired));
            break;
        case S::PositionReference:
            out.format<t::kPositionReference>(d(p.Upp));
            break;
        case S::RigidLoad:
            out.text<t::kRigidLoad>();
            break;
        case S::ElasticLoad:
            out.text<t::kElasticLoad>();
            break;
        case S::Stiffness:
            out.format<t::kStiffness>(d(p.Cn));
            break;
        case S::Losses:
            out.format<t::kLosses>(d(p.Xn));
            break;
        case S::NoExternalTorque:
            out.text<t::kNoExternalTorque>();
            break;
        case S::ExternalTorque:
            out.format<t::kExternalTorque>(d(p.Mv));
            break;
    }
}

void appendSettings(SectionText& out, const LoopConfig& c, const RegulatorSettings& r) {
    // Without a current regulator of its own tuning the block starts at the speed regulator.
    if (!c.CurLoopOn || c.CurRegKind == kRelay) {
        // The speed gain opens the block here and so has its own text; below it follows the
        // current regulator's lines and uses kSpeedGain.
        out.format<t::kSpeedGainFirst>(d(r.Kpc));
        if (c.SpeedRegKind == kPI) out.format<t::kSpeedTime>(d(r.Tc));
    } else {
        out.format<t::kCurrentGain>(d(r.Kpt));
        // Time constants are printed for PI regulators only. With PI current and PI speed
        // regulators and no position loop, the block is Kpt, Tt, Kpc, Tc; with a relay current
        // regulator it shrinks to Kpc, Tc.
        if (c.CurRegKind == kPI) out.format<t::kCurrentTime>(d(r.Tt));
        out.format<t::kSpeedGain>(d(r.Kpc));
        if (c.SpeedRegKind == kPI) out.format<t::kSpeedTime>(d(r.Tc));
    }
    if (c.PosLoopOn) {
        out.format<t::kPositionGain>(d(r.Kpp));
        if (c.PosRegKind == kPI) out.format<t::kPositionTime>(d(r.Tp));
    }
}

// All 100 rows, whatever the integration time; n counts from 1.
void appendTables(SectionText& out, const LoopConfig& c, const ResultTable& table) {
    out.text<t::kModellingHeading>();
    for (int i = 0; i < kResultRows; ++i) {
        const ResultRow& row = table[i];
        out.format<t::kRowTime>(i + 1, d(row.t));
        out.format<t::kRowSpeedCurrent>(d(row.w), d(row.Ia));
        out.format<t::kRowVoltages>(d(row.Ua), d(row.Urt));
    }
    // Load columns form a second pass over the same rows, not extra columns, so time and row
    // number are repeated to let the reader match the tables.
    if (c.ElasticLoadOn) {
        out.text<t::kTableGap>();
        for (int i = 0; i < kResultRows; ++i) {
            const ResultRow& row = table[i];
            out.format<t::kRowTime>(i + 1, d(row.t));
            out.format<t::kRowLoad>(d(row.wLoad), d(row.phiLoad));
        }
    }
    // Independent of the elastic load: with both options on, the rows are walked three times and
    // this table comes last.
    if (c.PosLoopOn) {
        out.text<t::kTableGap>();
        for (int i = 0; i < kResultRows; ++i) {
            const ResultRow& row = table[i];
            out.format<t::kRowPosition>(i + 1, d(row.t), d(row.Urs), d(row.phi));
        }
    }
}

// The whole section, in either form.
void writeSection(SectionText& out, const DriveState& state, int variantNo) {
    const DriveParams& p = state.params;
    const LoopConfig& c = state.config;
    out.format<t::kHeading>(' ', variantNo);
    appendParameters(out, p);
    // DescribeConfiguration picks the sentences and their order; appendSentence adds only wording
    // and values.
    for (ConfigSentence sentence : DescribeConfiguration(c)) appendSentence(out, sentence, p);
    out.text<t::kSettingsHeading>();
    // Tm and J open the settings block but come from the parameters, not from the regulator
    // settings.
    out.format<t::kMechanicsLine>(d(p.Tm), d(p.J));
    appendSettings(out, c, state.regs);
    appendTables(out, c, state.table);
}

}  // namespace

std::string ReportSectionText(const DriveState& state, int variantNo) {
    SectionText text(false);
    writeSection(text, state, variantNo);
    return text.str();
}

std::string BuildReportSection(const DriveState& state, int variantNo) {
    SectionText bytes(true);
    writeSection(bytes, state, variantNo);
    return bytes.str();
}

}  // namespace keldan
