#include "report/ReportSection.h"

#include <algorithm>
#include <optional>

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

void appendCurrentLoop(std::string& out, const LoopConfig& c, const DriveParams& p) {
    if (!c.CurLoopOn) {
        out += t::kNoCurrentLoop;
        return;
    }
    if (c.CurRegKind == kP)
        out += t::kCurrentRegP;
    else if (c.CurRegKind == kPI)
        out += t::kCurrentRegPI;
    else
        out += t::kCurrentRegRelay;
    if (!c.CurLimitOn)
        out += t::kNoCurrentLimit;
    else
        out += FormatC(t::kCurrentLimit, d(p.Upt));
}

// Five separate tests, not a chain: with the kinds in their ranges exactly one of them holds.
void appendSpeedTuning(std::string& out, const LoopConfig& c, const DriveParams& p) {
    if (!c.CurLoopOn) {
        out += t::kModularOptimum;
        return;
    }
    if (c.CurRegKind == kP && c.SpeedRegKind == kP) out += t::kModularOptimum;
    if (c.CurRegKind == kPI && c.SpeedRegKind == kP) out += t::kModularOptimum;
    if (c.CurRegKind == kRelay) out += FormatC(t::kRelayOscillationIndex, d(p.Msk));
    if (c.CurRegKind == kP && c.SpeedRegKind == kPI) {
        out += t::kSpeedTunedTo;
        if (c.SpeedTuneKind == 0)
            out += FormatC(t::kOscillationIndexFull, d(p.Msk));
        else
            out += t::kModularOptimumTail;
    }
    if (c.CurRegKind == kPI && c.SpeedRegKind == kPI) {
        out += t::kSpeedTunedTo;
        if (c.SpeedTuneKind == 0)
            out += FormatC(t::kOscillationIndexShort, d(p.Msk));
        else
            out += t::kSymmetricOptimumTail;
    }
}

void appendPositionLoop(std::string& out, const LoopConfig& c, const DriveParams& p) {
    if (!c.PosLoopOn) {
        out += t::kNoPositionLoop;
        out += FormatC(t::kSpeedReference, d(p.Upc));
        return;
    }
    out += c.PosRegKind == kPI ? t::kPositionRegPI : t::kPositionRegP;
    if (!c.SpeedLimitOn)
        out += t::kNoSpeedLimit;
    else
        out += FormatC(t::kSpeedLimit, d(p.Upc));
    out += FormatC(t::kGearRatio, d(p.Ired));
    out += FormatC(t::kPositionReference, d(p.Upp));
}

void appendLoad(std::string& out, const LoopConfig& c, const DriveParams& p) {
    if (!c.ElasticLoadOn) {
        out += t::kRigidLoad;
        return;
    }
    out += t::kElasticLoad;
    // With a position loop its paragraph has already given the gear ratio.
    if (!c.PosLoopOn) out += FormatC(t::kGearRatio, d(p.Ired));
    out += FormatC(t::kStiffness, d(p.Cn));
    out += FormatC(t::kLosses, d(p.Xn));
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
    appendCurrentLoop(out, c, p);
    out += c.SpeedRegKind == kP ? t::kSpeedRegP : t::kSpeedRegPI;
    appendSpeedTuning(out, c, p);
    appendPositionLoop(out, c, p);
    appendLoad(out, c, p);
    if (!c.ExtTorqueOn)
        out += t::kNoExternalTorque;
    else
        out += FormatC(t::kExternalTorque, d(p.Mv));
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
