#include "core/DriveState.h"

#include "core/Rounding.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

constexpr float ResultRow::*kColumns[kResultColumns] = {
    &ResultRow::w,   &ResultRow::Ia,    &ResultRow::Ua,      &ResultRow::Urt, &ResultRow::Urs,
    &ResultRow::phi, &ResultRow::wLoad, &ResultRow::phiLoad, &ResultRow::t,
};

// Menu order puts the speed-regulator input first, so the variable is not its column. The short
// name of variable 1 has a Latin p where its menu text has a Cyrillic р. The texts are the
// Russian ones, as a file's format takes them; what shows them puts them through Translated.
const ResultVarInfo kResultVars[kResultVarCount] = {
    {4, KELDAN_TEXT("Uрс"),
     LoadString(TextId{str::ShortNameFirst.value + 0}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 0}, TextLanguage::Russian)},
    {3, KELDAN_TEXT("Uрт"),
     LoadString(TextId{str::ShortNameFirst.value + 1}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 1}, TextLanguage::Russian)},
    {2, KELDAN_TEXT("Uя"), LoadString(TextId{str::ShortNameFirst.value + 2}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 2}, TextLanguage::Russian)},
    {1, KELDAN_TEXT("Iя"), LoadString(TextId{str::ShortNameFirst.value + 3}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 3}, TextLanguage::Russian)},
    {0, KELDAN_TEXT("Ск."),
     LoadString(TextId{str::ShortNameFirst.value + 4}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 4}, TextLanguage::Russian)},
    {5, KELDAN_TEXT("Уг."),
     LoadString(TextId{str::ShortNameFirst.value + 5}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 5}, TextLanguage::Russian)},
    {6, KELDAN_TEXT("Ск.н."),
     LoadString(TextId{str::ShortNameFirst.value + 6}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 6}, TextLanguage::Russian)},
    {7, KELDAN_TEXT("Уг.н."),
     LoadString(TextId{str::ShortNameFirst.value + 7}, TextLanguage::Russian),
     LoadString(TextId{str::FullNameFirst.value + 7}, TextLanguage::Russian)},
};

}  // namespace

float ResultRow::column(int c) const {
    return this->*kColumns[c];
}
float& ResultRow::column(int c) {
    return this->*kColumns[c];
}

const ResultVarInfo& ResultVar(int v) {
    return kResultVars[v];
}
int ResultVarColumn(int v) {
    return kResultVars[v].column;
}

void UpdateDerivedQuantities(DriveParams& p) {
    p.J = StoreFloat(double(p.Jd) + p.Jn);
    p.Tm = StoreFloat((double(p.J) * p.Ra) / (double(p.Km) * p.Kw));
    p.UpcKc = StoreFloat(double(p.Upc) * p.Kc);
    p.UptKt = StoreFloat(double(p.Upt) * p.Kt);
}

DriveState MakeStartupState() {
    DriveState s;
    s.params.Kw = s.params.Km;
    UpdateDerivedQuantities(s.params);
    return s;
}

}  // namespace keldan
