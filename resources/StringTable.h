#pragma once

#include <string_view>

namespace keldan {

// Ids of the program's string table. The numbers are the ones the dialogs, messages and the
// results-table headings are known by; texts are UTF-8, byte for byte as the program shows them.
namespace str {
// The setup dialog's lists: speed regulators, tuning criteria, current regulators.
inline constexpr int SpeedRegPI = 1201;
inline constexpr int SpeedRegP = 1202;
inline constexpr int TuneOscillationIndex = 1203;
inline constexpr int TuneModularOptimum = 1204;
inline constexpr int TuneSymmetricOptimum = 1205;
inline constexpr int CurRegP = 1206;
inline constexpr int CurRegRelay = 1207;
inline constexpr int CurRegPI = 1208;
// Captions, and the question of the tuning.
inline constexpr int Attention = 1250;    // caption of warnings and questions
inline constexpr int Information = 1251;  // caption of results and confirmations
inline constexpr int AskTuning = 1252;
// The current/speed tuning's messages; %7.7f: the value named.
inline constexpr int InertiaJ = 1253;
inline constexpr int TimeConstantTm = 1254;
inline constexpr int NoCurrentLoop = 1255;
inline constexpr int NoCurSpeedRegP = 1256;
inline constexpr int NoCurSpeedRegPGain = 1257;
inline constexpr int NoCurSpeedRegPI = 1258;
inline constexpr int NoCurSpeedRegPIGain = 1259;
inline constexpr int NoCurSpeedRegPITc = 1260;
inline constexpr int CurRegRelayTuned = 1261;
inline constexpr int CurRegRelayNoGain = 1262;
inline constexpr int CurRegRelayNoTimeConstant = 1263;
inline constexpr int CurRegPTuned = 1264;
inline constexpr int CurRegPGain = 1265;
inline constexpr int CurRegPITuned = 1266;
inline constexpr int CurRegPIGain = 1267;
inline constexpr int CurRegPITt = 1268;
inline constexpr int SpeedRegPTuned = 1269;
inline constexpr int SpeedRegPGain = 1270;
inline constexpr int SpeedRegPITuned = 1271;
inline constexpr int SpeedRegPIGain = 1272;
inline constexpr int SpeedRegPITc = 1273;
// The position design's messages and warnings; %7.7f: the value named.
inline constexpr int PosRegPDesigned = 1274;
inline constexpr int PosRegPGain = 1275;
inline constexpr int SeparationWcs = 1276;
inline constexpr int SeparationWn = 1277;
inline constexpr int SeparationWcsRule = 1278;
inline constexpr int SeparationWcsBound = 1279;
inline constexpr int SeparationWnRule = 1280;
inline constexpr int SeparationWnBound = 1281;
inline constexpr int SeparationReason = 1282;
inline constexpr int QualityFactorDobr = 1283;
inline constexpr int OnlyPIPositionRegulator = 1284;
inline constexpr int NeedAdditionalData = 1285;
inline constexpr int CrossoverMp = 1286;
inline constexpr int CrossoverPosRegPI = 1287;
inline constexpr int CrossoverKpp = 1288;
inline constexpr int CrossoverTp = 1289;
inline constexpr int CrossoverWcs = 1290;
inline constexpr int CrossoverWn = 1291;
inline constexpr int RangeMp = 1292;
inline constexpr int RangeStability = 1293;
inline constexpr int RangeLimits = 1294;
inline constexpr int RangeRaiseCrossover = 1295;
inline constexpr int RangeUseIndex = 1296;
inline constexpr int IndexWcp = 1297;
inline constexpr int IndexPosRegPI = 1298;
inline constexpr int IndexKpp = 1299;
inline constexpr int IndexTp = 1300;
inline constexpr int IndexWcs = 1301;
inline constexpr int IndexWn = 1302;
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
inline constexpr int InfiniteValue = 1412;  // %s: the name of the value
// Our own texts for a run that is refused: %s how the step is formed, %ld the step bound.
inline constexpr int StepNotPositive = 1404;
inline constexpr int TimeNotFinite = 1405;
inline constexpr int TimeStalls = 1406;
inline constexpr int TooManySteps = 1407;
// Our own texts for a failed save: %s the results file, %s the system's reason.
inline constexpr int ReportNotOpened = 1420;
inline constexpr int ReportNotWritten = 1421;
inline constexpr int ReportPartlyWritten = 1422;
inline constexpr int ReportNotClosed = 1423;
// %s: the results file, %lld: the bytes of a torn section cut off its end before a save.
inline constexpr int TornSectionRemoved = 1424;
inline constexpr int ReportNotSaved = 1425;
inline constexpr int IntegrationDiverged = 1410;  // %.6g: the time of the first row not finite
// Our own texts for a number field whose text cannot be stored: %s the field's label, %s the
// text, %s why (one of the reasons after it).
inline constexpr int FieldRefused = 1430;
inline constexpr int FieldEmpty = 1431;
inline constexpr int FieldNoNumber = 1432;
inline constexpr int FieldTrailingText = 1433;
inline constexpr int FieldHexadecimal = 1434;
inline constexpr int FieldNotFinite = 1435;
inline constexpr int FieldTooLarge = 1436;
inline constexpr int FieldUnderflow = 1437;
// Our own texts for a finite value outside the range its formula holds for.
inline constexpr int NegativeValue = 1440;       // %s the value's name, %7.7f the value
inline constexpr int IndexNotAboveOne = 1441;    // %s the index's symbol, %7.7f the index
inline constexpr int SettingRuleFails = 1442;    // %s the setting, %7.7f its value, %s the rule
inline constexpr int IntTimeNotPositive = 1443;  // %7.7f: the integration time
// %.6g the row's time, %s the variable, %.6g the bound.
inline constexpr int IntegrationBeyondBound = 1444;
// The units the graph names beside its vertical axis.
inline constexpr int UnitVolt = 1460;
inline constexpr int UnitAmpere = 1461;
inline constexpr int UnitRadPerSecond = 1462;
inline constexpr int UnitRadian = 1463;
// A run stopped by Cancel in its progress dialog, with and without the rows of an earlier run.
inline constexpr int IntegrationCancelled = 1464;
inline constexpr int IntegrationCancelledNoRows = 1465;
// The analysis views' own notes: the basis of the angles, a relay current loop's tuning, a
// closed loop with a pole in the right half-plane (%s: the pole's real part; the loop's name).
inline constexpr int AngleBasis = 1470;
inline constexpr int RelayCurrentNoCriterion = 1471;
inline constexpr int ClosedLoopUnstable = 1472;
inline constexpr int UnstableMark = 1473;
inline constexpr int RunLoopUnstable = 1474;  // %s: the loop's name, %s: the pole's real part
// The File menu's study items, their file dialogs and their messages; %s: a file's path, the
// system's reason or the file's fault, %d: a count of variants.
inline constexpr int OpenStudyItem = 1530;
inline constexpr int SaveStudyItem = 1531;
inline constexpr int ResultsFileItem = 1532;
inline constexpr int RunStudyItem = 1533;
inline constexpr int OpenStudyCaption = 1535;
inline constexpr int SaveStudyCaption = 1536;
inline constexpr int ResultsFileCaption = 1537;
inline constexpr int StudyFilter = 1538;
inline constexpr int ResultsFilter = 1539;
inline constexpr int AnyFileFilter = 1540;
inline constexpr int StudyNotRead = 1541;
inline constexpr int StudyNotWritten = 1542;
inline constexpr int StudySaved = 1543;
inline constexpr int StudyOpened = 1544;
inline constexpr int StudyRunDone = 1545;
inline constexpr int StudyRunStopped = 1546;
inline constexpr int StudyRunProgress = 1547;
inline constexpr int StudyRunCancel = 1548;
inline constexpr int StudyFaulty = 1549;
// The runs kept for comparison: %d the run's number, %d its report variant; %d changes more.
inline constexpr int RunLabel = 1500;
inline constexpr int RunFirst = 1501;
inline constexpr int RunUnchanged = 1502;
inline constexpr int RunMoreChanges = 1503;
// The result variables' units, and the time axis of the comparison plots.
inline constexpr int UnitSpeed = 1504, UnitCurrent = 1505, UnitVoltage = 1506, UnitAngle = 1507;
inline constexpr int CompareTimeAxis = 1508;
// The comparison window.
inline constexpr int CompareTitle = 1510;
inline constexpr int CompareRuns = 1511;
inline constexpr int CompareVariables = 1512;
inline constexpr int CompareReset = 1513;
inline constexpr int CompareSavePng = 1514;
inline constexpr int CompareSaveSvg = 1515;
inline constexpr int CompareSaveCsv = 1516;
inline constexpr int CompareCopy = 1517;
inline constexpr int CompareReference = 1518;
inline constexpr int CompareNotWritten = 1519;  // %s: the file
inline constexpr int CompareMenuItem = 1520;
inline constexpr int CompareHint = 1521;
inline constexpr int CompareNoRuns = 1522;
inline constexpr int CompareCursor = 1523;  // %.6g: the cursor's time
// The variation of a parameter: its dialog, its window and its progress.
inline constexpr int VaryTitle = 1550;
inline constexpr int VaryMenuItem = 1551;
inline constexpr int VaryParam = 1552;
inline constexpr int VarySecondParam = 1553;
inline constexpr int VaryFrom = 1554;
inline constexpr int VaryTo = 1555;
inline constexpr int VaryCount = 1556;
inline constexpr int VaryLog = 1557;
inline constexpr int VaryFigures = 1558;
inline constexpr int VaryProgress = 1559;  // %d points done, %d in all
inline constexpr int VaryCancelled = 1560;
inline constexpr int VarySaveCsv = 1561;
inline constexpr int VaryRefused = 1562;
inline constexpr int VaryHint = 1563;
inline constexpr int VarySameParam = 1564;
inline constexpr int VaryCancel = 1565;
inline constexpr int VaryPointNotRun = 1566;  // %s: why
inline constexpr int VaryDone = 1567;         // %d points, %d of them refused
inline constexpr int TableCopy = 1570;
inline constexpr int TableSaveCsv = 1571;
inline constexpr int TableCsvButton = 1572;
inline constexpr int TableNotWritten = 1573;  // %s: the file
// The kept runs' frequency responses overlaid.
inline constexpr int BodeOverlayTitle = 1580;
inline constexpr int BodeOverlayLoop = 1581;
inline constexpr int BodeOverlayOpen = 1582;
inline constexpr int BodeOverlayClosed = 1583;
inline constexpr int BodeOverlayMagnitude = 1584;
inline constexpr int BodeOverlayPhase = 1585;
inline constexpr int BodeOverlayFrequency = 1586;
inline constexpr int BodeOverlayAbsent = 1587;  // %d: the run, %s: why
inline constexpr int BodeOverlayNoLoop = 1588;
inline constexpr int BodeOverlayCursor = 1589;  // %.6g: the cursor's frequency
inline constexpr int BodeOverlayHint = 1590;
inline constexpr int BodeOverlayView = 1591;
// keldan-batch's own messages: its usage, its refusals of options (%s an option, a path or the
// text given, %d a bound), its progress line, the steps a refusal names, what it wrote.
inline constexpr int BatchUsage = 1600;
inline constexpr int BatchUnknownOption = 1601;
inline constexpr int BatchOutputIsStudy = 1602;
inline constexpr int BatchOutputsSame = 1603;
inline constexpr int BatchOnlyWithSweep = 1604;
inline constexpr int BatchReportByDefault = 1605;
inline constexpr int BatchNotWithSweep = 1606;
inline constexpr int BatchTooManyThreads = 1607;
inline constexpr int BatchThreadsNotACount = 1608;
inline constexpr int BatchShardWithoutSweep = 1609;
inline constexpr int BatchReportNotWritable = 1610;
inline constexpr int BatchProgressPoint = 1611;
inline constexpr int BatchProgressVariant = 1612;
inline constexpr int BatchVariantPrefix = 1620;  // %d: the variant's number
inline constexpr int BatchStepParams = 1621;
inline constexpr int BatchStepTuning = 1622;
inline constexpr int BatchStepAdjust = 1623;
inline constexpr int BatchStepIntegration = 1624;
inline constexpr int BatchStepSave = 1625;
inline constexpr int BatchReportWritten = 1626;    // %s: the results file
inline constexpr int BatchReportNotSynced = 1627;  // %s: the results file, %s: the reason
// The tuning criteria as the analysis and the figures name them.
inline constexpr int CriterionModularOptimum = 1830;
inline constexpr int CriterionSymmetricOptimum = 1831;
inline constexpr int CriterionOscillationIndex = 1832;
inline constexpr int CriterionCrossover = 1833;
inline constexpr int CriterionQualityFactor = 1834;
inline constexpr int CriterionCrossoverAndOscillationIndex = 1835;
// The variation plot's axis titles of figures the analysis tables show in a row of another.
inline constexpr int FigurePeakTime = 1880;
inline constexpr int FigurePhaseCrossover = 1881;
inline constexpr int FigureDesignedM = 1882;
inline constexpr int FigureDesignedDobr = 1883;
// The drive as it is built: its menu item and dialog, the dialog's refusal (%7.7f: the value),
// and what the transient figures say of the converter's limit.
inline constexpr int MenuRealism = 1940;
inline constexpr int RealismCaption = 1941;
inline constexpr int RealismConverterNote = 1942;
inline constexpr int RealismUdLabel = 1943;
inline constexpr int RealismUdUnit = 1944;
inline constexpr int RealismUdNegative = 1945;
inline constexpr int ConverterLimitTime = 1946;
// The elastic load's two models, as the realism dialog offers them.
inline constexpr int RealismLoadHeading = 1947;
inline constexpr int RealismLoadPartsModel = 1948;
inline constexpr int RealismLoadTwoMass = 1949;
// Friction: the dialog's note, labels and units, and the refusal (%s the label's symbol, twice;
// %7.7f the value).
inline constexpr int RealismFrictionNote = 1960;
inline constexpr int RealismBdLabel = 1961;
inline constexpr int RealismBnLabel = 1962;
inline constexpr int RealismMcLabel = 1963;
inline constexpr int RealismViscousUnit = 1964;
inline constexpr int RealismTorqueUnit = 1965;
inline constexpr int RealismFrictionNegative = 1966;
inline constexpr int BatchStepRealism = 1967;  // the step a refusal names
// The digital controller and the encoder: the dialog's notes, labels, units and choices, and
// the refusals (%s the label's symbol, twice; %7.7f the values).
inline constexpr int RealismDigitalNote = 2000;
inline constexpr int RealismTsLabel = 2001;
inline constexpr int RealismSecondUnit = 2002;
inline constexpr int RealismRuleHeading = 2003;
inline constexpr int RealismRuleTustin = 2004;
inline constexpr int RealismRuleForward = 2005;
inline constexpr int RealismDelayHeading = 2006;
inline constexpr int RealismDelayOff = 2007;
inline constexpr int RealismDelayOn = 2008;
inline constexpr int RealismEncoderNote = 2009;
inline constexpr int RealismLinesLabel = 2010;
inline constexpr int RealismLinesUnit = 2011;
inline constexpr int RealismNoiseLabel = 2012;
inline constexpr int RealismRadianUnit = 2013;
inline constexpr int RealismSeedLabel = 2014;
inline constexpr int RealismValueNegative = 2015;
inline constexpr int RealismLinesNotWhole = 2016;
inline constexpr int RealismEncoderNotSampled = 2017;
inline constexpr int RealismNoiseWithoutEncoder = 2018;
inline constexpr int RealismSeedNotWhole = 2019;
inline constexpr int SamplingTooShort = 2020;
inline constexpr int SamplingBeyondSpan = 2021;
}  // namespace str

// The language of the texts the window and the batch runner's messages show, chosen once at the
// start (the system's locale, or the window's setting). The results file stays Russian whatever
// it is: its texts are part of its format.
enum class TextLanguage { Russian, English };
void SetTextLanguage(TextLanguage language);
TextLanguage CurrentTextLanguage();

// The text of a string-table entry in the current language; an unknown id gives an empty text.
std::string_view LoadString(int id);
// The text of an entry in the language named: the results file asks for Russian.
std::string_view LoadString(int id, TextLanguage language);

// A Russian text the program shows, in the current language: its English form when the language
// is English and the text has one, else the text itself. Texts outside the string table (a
// dialog's content, the menu, the batch runner's refusals) are marked in their sources with
// KELDAN_TEXT or KELDAN_TR, so that lupdate gathers them into translations/keldan_en.ts.
const char* Translated(const char* russian);
std::string_view Translated(std::string_view russian);

// The language a locale's name asks for: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty decides; English for a language other than Russian, Russian for Russian and for
// a locale without a language (none, "C", "POSIX").
TextLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same for the process's own environment.
TextLanguage LocaleTextLanguage();

}  // namespace keldan

// Marks a Russian text for translation. KELDAN_TEXT(t) is t itself, for a text kept in a table
// at compile time and translated where it is shown; KELDAN_TR(t) is t in the current language.
#define KELDAN_TEXT(text) text
#define KELDAN_TR(text) ::keldan::Translated(text)
// A Russian text that is part of a file's format (a value of a CSV column), the same in every
// language; lupdate does not gather it.
#define KELDAN_DATA(text) text
