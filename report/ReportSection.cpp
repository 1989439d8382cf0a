#include "report/ReportSection.h"

#include <algorithm>
#include <optional>

#include "core/ConfigurationSentences.h"
#include "core/NumberText.h"
#include "report/Cp866.h"
#include "report/ReportTexts.h"

namespace keldan {
namespace {

namespace t = report_text;

// A text CP866 cannot hold would otherwise surface only when a section is written.
static_assert(std::ranges::all_of(t::kAll, EncodesInCp866));

// Every value is a stored float; printf reads it widened to double.
double d(float v) {
    return static_cast<double>(v);
}

void appendParameters(std::string& out, const DriveParams& p) {
    out += t::kParamsHeading;
    out += FormatC(t::kMotorLine, d(p.Ra), d(p.Te), d(p.Km));
    out += FormatC(t::kConverterLine, d(p.Kw), d(p.Ky), d(p.Ty));
    out += FormatC(t::kFeedbackLine, d(p.Kt), d(p.Kc));
    out += FormatC(t::kInertiaLine, d(p.Jd), d(p.Jn));
}

// One sentence of the configuration paragraph in the report's own texts.
void appendSentence(std::string& out, ConfigSentence sentence, const DriveParams& p) {
    using S = ConfigSentence;
    switch (sentence) {
        case S::NoCurrentLoop:
            out += t::kNoCurrentLoop;
            break;
        case S::CurrentRegP:
            out += t::kCurrentRegP;
            break;
        case S::CurrentRegPI:
            out += t::kCurrentRegPI;
            break;
        case S::CurrentRegRelay:
            out += t::kCurrentRegRelay;
            break;
        case S::NoCurrentLimit:
            out += t::kNoCurrentLimit;
            break;
        case S::CurrentLimit:
            out += FormatC(t::kCurrentLimit, d(p.Upt));
            break;
        case S::SpeedRegP:
            out += t::kSpeedRegP;
            break;
        case S::SpeedRegPI:
            out += t::kSpeedRegPI;
            break;
        case S::ModularOptimumWithoutCurrentLoop:
        case S::ModularOptimum:
            out += t::kModularOptimum;
            break;
        case S::RelayOscillationIndex:
            out += FormatC(t::kRelayOscillationIndex, d(p.Msk));
            break;
        case S::PCurrentOscillationIndex:
            out += t::kSpeedTunedTo;
            out += FormatC(t::kOscillationIndexFull, d(p.Msk));
            break;
        case S::PCurrentModularOptimum:
            out += t::kSpeedTunedTo;
            out += t::kModularOptimumTail;
            break;
        case S::PiCurrentOscillationIndex:
            out += t::kSpeedTunedTo;
            out += FormatC(t::kOscillationIndexShort, d(p.Msk));
            break;
        case S::PiCurrentSymmetricOptimum:
            out += t::kSpeedTunedTo;
            out += t::kSymmetricOptimumTail;
            break;
        case S::NoPositionLoop:
            out += t::kNoPositionLoop;
            break;
        case S::SpeedReference:
            out += FormatC(t::kSpeedReference, d(p.Upc));
            break;
        case S::PositionRegPI:
            out += t::kPositionRegPI;
            break;
        case S::PositionRegP:
            out += t::kPositionRegP;
            break;
        case S::NoSpeedLimit:
            out += t::kNoSpeedLimit;
            break;
        // The report gives the limit's value, which the dialog's sentence leaves out.
        case S::SpeedLimit:
            out += FormatC(t::kSpeedLimit, d(p.Upc));
            break;
        case S::PositionGearRatio:
        case S::LoadGearRatio:
            out += FormatC(t::kGearRatio, d(p.Ired));
            break;
        case S::PositionReference:
            out += FormatC(t::kPositionReference, d(p.Upp));
            break;
        case S::RigidLoad:
            out += t::kRigidLoad;
            break;
        case S::ElasticLoad:
            out += t::kElasticLoad;
            break;
        case S::Stiffness:
            out += FormatC(t::kStiffness, d(p.Cn));
            break;
        case S::Losses:
            out += FormatC(t::kLosses, d(p.Xn));
            break;
        case S::NoExternalTorque:
            out += t::kNoExternalTorque;
            break;
        case S::ExternalTorque:
            out += FormatC(t::kExternalTorque, d(p.Mv));
            break;
    }
}

void appendSettings(std::string& out, const LoopConfig& c, const RegulatorSettings& r) {
    // Without a current regulator of its own tuning the block starts at the speed regulator.
    if (!c.CurLoopOn || c.CurRegKind == kRelay) {
        out += FormatC(t::kSpeedGainFirst, d(r.Kpc));
        if (c.SpeedRegKind == kPI) out += FormatC(t::kSpeedTime, d(r.Tc));
    } else {
        out += FormatC(t::kCurrentGain, d(r.Kpt));
        if (c.CurRegKind == kPI) out += FormatC(t::kCurrentTime, d(r.Tt));
        out += FormatC(t::kSpeedGain, d(r.Kpc));
        if (c.SpeedRegKind == kPI) out += FormatC(t::kSpeedTime, d(r.Tc));
    }
    if (c.PosLoopOn) {
        out += FormatC(t::kPositionGain, d(r.Kpp));
        if (c.PosRegKind == kPI) out += FormatC(t::kPositionTime, d(r.Tp));
    }
}

// All 100 rows, whatever the integration time; n counts from 1.
void appendTables(std::string& out, const LoopConfig& c, const ResultTable& table) {
    out += t::kModellingHeading;
    for (int i = 0; i < kResultRows; ++i) {
        const ResultRow& row = table[i];
        out += FormatC(t::kRowTime, i + 1, d(row.t));
        out += FormatC(t::kRowSpeedCurrent, d(row.w), d(row.Ia));
        out += FormatC(t::kRowVoltages, d(row.Ua), d(row.Urt));
    }
    if (c.ElasticLoadOn) {
        out += t::kTableGap;
        for (int i = 0; i < kResultRows; ++i) {
            const ResultRow& row = table[i];
            out += FormatC(t::kRowTime, i + 1, d(row.t));
            out += FormatC(t::kRowLoad, d(row.wLoad), d(row.phiLoad));
        }
    }
    if (c.PosLoopOn) {
        out += t::kTableGap;
        for (int i = 0; i < kResultRows; ++i) {
            const ResultRow& row = table[i];
            out += FormatC(t::kRowPosition, i + 1, d(row.t), d(row.Urs), d(row.phi));
        }
    }
}

}  // namespace

std::string ReportSectionText(const DriveState& state, int variantNo) {
    const DriveParams& p = state.params;
    const LoopConfig& c = state.config;
    std::string out;
    out.reserve(32 * 1024);
    out += FormatC(t::kHeading, ' ', variantNo);
    appendParameters(out, p);
    for (ConfigSentence sentence : DescribeConfiguration(c)) appendSentence(out, sentence, p);
    out += t::kSettingsHeading;
    out += FormatC(t::kMechanicsLine, d(p.Tm), d(p.J));
    appendSettings(out, c, state.regs);
    appendTables(out, c, state.table);
    return out;
}

std::string BuildReportSection(const DriveState& state, int variantNo) {
    const std::string text = ReportSectionText(state, variantNo);
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char ch : text) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    // Our texts all encode (checked above at compile time) and printf adds only ASCII.
    return EncodeCp866(crlf).value_or(std::string());
}

}  // namespace keldan
