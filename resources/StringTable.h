#pragma once

#include <string_view>

namespace keldan {

// Ids of the program's string table. The numbers are the ones the dialogs, messages and the
// results-table headings are known by; texts are UTF-8, byte for byte as the program shows them.
namespace str {
inline constexpr int Attention = 1250;    // caption of warnings and questions
inline constexpr int Information = 1251;  // caption of results and confirmations
inline constexpr int AskTuning = 1252;
inline constexpr int ShortNameFirst = 1311;  // + ResultVar
inline constexpr int FullNameFirst = 1319;   // + ResultVar
inline constexpr int TimeAxis = 1327;
inline constexpr int Title = 1331;
inline constexpr int TuningDone = 1332;
inline constexpr int Integrated = 1333;
inline constexpr int ReportSaved = 1334;
// Our own texts, for data the calculations refuse.
inline constexpr int DegenerateValue = 1401;  // %s: the name of the value
inline constexpr int TuningImpossible = 1402;
inline constexpr int IntegrationImpossible = 1403;
inline constexpr int IntegrationDiverged = 1410;  // %.6g: the time of the first row not finite
}  // namespace str

// The text of a string-table entry; an unknown id gives an empty text.
std::string_view LoadString(int id);

}  // namespace keldan
