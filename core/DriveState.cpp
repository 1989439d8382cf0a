#include "core/DriveState.h"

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
    {4, "Uрс", LoadString(1311), LoadString(1319)},
    {3, "Uрт", LoadString(1312), LoadString(1320)},
    {2, "Uя", LoadString(1313), LoadString(1321)},
    {1, "Iя", LoadString(1314), LoadString(1322)},
    {0, "Ск.", LoadString(1315), LoadString(1323)},
    {5, "Уг.", LoadString(1316), LoadString(1324)},
    {6, "Ск.н.", LoadString(1317), LoadString(1325)},
    {7, "Уг.н.", LoadString(1318), LoadString(1326)},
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
    p.J = static_cast<float>(double(p.Jd) + p.Jn);
    p.Tm = static_cast<float>((double(p.J) * p.Ra) / (double(p.Km) * p.Kw));
    p.UpcKc = static_cast<float>(double(p.Upc) * p.Kc);
    p.UptKt = static_cast<float>(double(p.Upt) * p.Kt);
}

DriveState MakeStartupState() {
    DriveState s;
    s.params.Kw = s.params.Km;
    UpdateDerivedQuantities(s.params);
    return s;
}

}  // namespace keldan
