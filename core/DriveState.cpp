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
// name of variable 1 has a Latin p where its menu text has a Cyrillic р.
const ResultVarInfo kResultVars[kResultVarCount] = {
    {4, KELDAN_TEXT("Uрс"), LoadString(str::ShortNameFirst + 0),
     LoadString(str::FullNameFirst + 0)},
    {3, KELDAN_TEXT("Uрт"), LoadString(str::ShortNameFirst + 1),
     LoadString(str::FullNameFirst + 1)},
    {2, KELDAN_TEXT("Uя"), LoadString(str::ShortNameFirst + 2), LoadString(str::FullNameFirst + 2)},
    {1, KELDAN_TEXT("Iя"), LoadString(str::ShortNameFirst + 3), LoadString(str::FullNameFirst + 3)},
    {0, KELDAN_TEXT("Ск."), LoadString(str::ShortNameFirst + 4),
     LoadString(str::FullNameFirst + 4)},
    {5, KELDAN_TEXT("Уг."), LoadString(str::ShortNameFirst + 5),
     LoadString(str::FullNameFirst + 5)},
    {6, KELDAN_TEXT("Ск.н."), LoadString(str::ShortNameFirst + 6),
     LoadString(str::FullNameFirst + 6)},
    {7, KELDAN_TEXT("Уг.н."), LoadString(str::ShortNameFirst + 7),
     LoadString(str::FullNameFirst + 7)},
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
