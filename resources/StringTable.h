#pragma once

#include <string_view>

#include "resources/Ids.h"

namespace keldan {

// Ids of the program's string table. The numbers are the ones the dialogs, messages and the
// results-table headings are known by; texts are UTF-8, byte for byte as the program shows them.
namespace str {
// The setup dialog's lists: speed regulators, tuning criteria, current regulators.
inline constexpr TextId SpeedRegPI{1201};
inline constexpr TextId SpeedRegP{1202};
inline constexpr TextId TuneOscillationIndex{1203};
inline constexpr TextId TuneModularOptimum{1204};
inline constexpr TextId TuneSymmetricOptimum{1205};
inline constexpr TextId CurRegP{1206};
inline constexpr TextId CurRegRelay{1207};
inline constexpr TextId CurRegPI{1208};
// Captions, and the question of the tuning.
inline constexpr TextId Attention{1250};    // caption of warnings and questions
inline constexpr TextId Information{1251};  // caption of results and confirmations
inline constexpr TextId AskTuning{1252};
// The current/speed tuning's messages; %7.7f: the value named.
inline constexpr TextId InertiaJ{1253};
inline constexpr TextId TimeConstantTm{1254};
inline constexpr TextId NoCurrentLoop{1255};
inline constexpr TextId NoCurSpeedRegP{1256};
inline constexpr TextId NoCurSpeedRegPGain{1257};
inline constexpr TextId NoCurSpeedRegPI{1258};
inline constexpr TextId NoCurSpeedRegPIGain{1259};
inline constexpr TextId NoCurSpeedRegPITc{1260};
inline constexpr TextId CurRegRelayTuned{1261};
inline constexpr TextId CurRegRelayNoGain{1262};
inline constexpr TextId CurRegRelayNoTimeConstant{1263};
inline constexpr TextId CurRegPTuned{1264};
inline constexpr TextId CurRegPGain{1265};
inline constexpr TextId CurRegPITuned{1266};
inline constexpr TextId CurRegPIGain{1267};
inline constexpr TextId CurRegPITt{1268};
inline constexpr TextId SpeedRegPTuned{1269};
inline constexpr TextId SpeedRegPGain{1270};
inline constexpr TextId SpeedRegPITuned{1271};
inline constexpr TextId SpeedRegPIGain{1272};
inline constexpr TextId SpeedRegPITc{1273};
// The position design's messages and warnings; %7.7f: the value named.
inline constexpr TextId PosRegPDesigned{1274};
inline constexpr TextId PosRegPGain{1275};
inline constexpr TextId SeparationWcs{1276};
inline constexpr TextId SeparationWn{1277};
inline constexpr TextId SeparationWcsRule{1278};
inline constexpr TextId SeparationWcsBound{1279};
inline constexpr TextId SeparationWnRule{1280};
inline constexpr TextId SeparationWnBound{1281};
inline constexpr TextId SeparationReason{1282};
inline constexpr TextId QualityFactorDobr{1283};
inline constexpr TextId OnlyPIPositionRegulator{1284};
inline constexpr TextId NeedAdditionalData{1285};
inline constexpr TextId CrossoverMp{1286};
inline constexpr TextId CrossoverPosRegPI{1287};
inline constexpr TextId CrossoverKpp{1288};
inline constexpr TextId CrossoverTp{1289};
inline constexpr TextId CrossoverWcs{1290};
inline constexpr TextId CrossoverWn{1291};
inline constexpr TextId RangeMp{1292};
inline constexpr TextId RangeStability{1293};
inline constexpr TextId RangeLimits{1294};
inline constexpr TextId RangeRaiseCrossover{1295};
inline constexpr TextId RangeUseIndex{1296};
inline constexpr TextId IndexWcp{1297};
inline constexpr TextId IndexPosRegPI{1298};
inline constexpr TextId IndexKpp{1299};
inline constexpr TextId IndexTp{1300};
inline constexpr TextId IndexWcs{1301};
inline constexpr TextId IndexWn{1302};
inline constexpr TextId ShortNameFirst{1311};  // + ResultVar
inline constexpr TextId FullNameFirst{1319};   // + ResultVar
inline constexpr TextId TimeAxis{1327};
inline constexpr TextId Title{1331};
inline constexpr TextId TuningDone{1332};
inline constexpr TextId Integrated{1333};
inline constexpr TextId ReportSaved{1334};
// Our own texts, for data the calculations refuse.
inline constexpr TextId DegenerateValue{1401};  // %s: the name of the value
inline constexpr TextId TuningImpossible{1402};
inline constexpr TextId IntegrationImpossible{1403};
inline constexpr TextId InfiniteValue{1412};  // %s: the name of the value
// Our own texts for a run that is refused: %s how the step is formed, %ld the step bound.
inline constexpr TextId StepNotPositive{1404};
inline constexpr TextId TimeNotFinite{1405};
inline constexpr TextId TimeStalls{1406};
inline constexpr TextId TooManySteps{1407};
// Our own texts for a failed save: %s the results file, %s the system's reason.
inline constexpr TextId ReportNotOpened{1420};
inline constexpr TextId ReportNotWritten{1421};
inline constexpr TextId ReportPartlyWritten{1422};
inline constexpr TextId ReportNotClosed{1423};
// %s: the results file, %lld: the bytes of a torn section cut off its end before a save.
inline constexpr TextId TornSectionRemoved{1424};
inline constexpr TextId ReportNotSaved{1425};
inline constexpr TextId IntegrationDiverged{1410};  // %.6g: the time of the first row not finite
// Our own texts for a number field whose text cannot be stored: %s the field's label, %s the
// text, %s why (one of the reasons after it).
inline constexpr TextId FieldRefused{1430};
inline constexpr TextId FieldEmpty{1431};
inline constexpr TextId FieldNoNumber{1432};
inline constexpr TextId FieldTrailingText{1433};
inline constexpr TextId FieldHexadecimal{1434};
inline constexpr TextId FieldNotFinite{1435};
inline constexpr TextId FieldTooLarge{1436};
inline constexpr TextId FieldUnderflow{1437};
// Our own texts for a finite value outside the range its formula holds for.
inline constexpr TextId NegativeValue{1440};       // %s the value's name, %7.7f the value
inline constexpr TextId IndexNotAboveOne{1441};    // %s the index's symbol, %7.7f the index
inline constexpr TextId SettingRuleFails{1442};    // %s the setting, %7.7f its value, %s the rule
inline constexpr TextId IntTimeNotPositive{1443};  // %7.7f: the integration time
// %.6g the row's time, %s the variable, %.6g the bound.
inline constexpr TextId IntegrationBeyondBound{1444};
// The units the graph names beside its vertical axis.
inline constexpr TextId UnitVolt{1460};
inline constexpr TextId UnitAmpere{1461};
inline constexpr TextId UnitRadPerSecond{1462};
inline constexpr TextId UnitRadian{1463};
// A run stopped by Cancel in its progress dialog, with and without the rows of an earlier run.
inline constexpr TextId IntegrationCancelled{1464};
inline constexpr TextId IntegrationCancelledNoRows{1465};
// The analysis views' own notes: the basis of the angles, a relay current loop's tuning, a
// closed loop with a pole in the right half-plane (%s: the pole's real part; the loop's name).
inline constexpr TextId AngleBasis{1470};
inline constexpr TextId RelayCurrentNoCriterion{1471};
inline constexpr TextId ClosedLoopUnstable{1472};
inline constexpr TextId UnstableMark{1473};
inline constexpr TextId RunLoopUnstable{1474};  // %s: the loop's name, %s: the pole's real part
// The File menu's study items, their file dialogs and their messages; %s: a file's path, the
// system's reason or the file's fault, %d: a count of variants.
inline constexpr TextId OpenStudyItem{1530};
inline constexpr TextId SaveStudyItem{1531};
inline constexpr TextId ResultsFileItem{1532};
inline constexpr TextId RunStudyItem{1533};
inline constexpr TextId OpenStudyCaption{1535};
inline constexpr TextId SaveStudyCaption{1536};
inline constexpr TextId ResultsFileCaption{1537};
inline constexpr TextId StudyFilter{1538};
inline constexpr TextId ResultsFilter{1539};
inline constexpr TextId AnyFileFilter{1540};
inline constexpr TextId StudyNotRead{1541};
inline constexpr TextId StudyNotWritten{1542};
inline constexpr TextId StudySaved{1543};
inline constexpr TextId StudyOpened{1544};
inline constexpr TextId StudyRunDone{1545};
inline constexpr TextId StudyRunStopped{1546};
inline constexpr TextId StudyRunProgress{1547};
inline constexpr TextId StudyRunCancel{1548};
inline constexpr TextId StudyFaulty{1549};
// The runs kept for comparison: %d the run's number, %d its report variant; %d changes more.
inline constexpr TextId RunLabel{1500};
inline constexpr TextId RunFirst{1501};
inline constexpr TextId RunUnchanged{1502};
inline constexpr TextId RunMoreChanges{1503};
// The result variables' units, and the time axis of the comparison plots.
inline constexpr TextId UnitSpeed{1504}, UnitCurrent{1505}, UnitVoltage{1506}, UnitAngle{1507};
inline constexpr TextId CompareTimeAxis{1508};
// The comparison window.
inline constexpr TextId CompareTitle{1510};
inline constexpr TextId CompareRuns{1511};
inline constexpr TextId CompareVariables{1512};
inline constexpr TextId CompareReset{1513};
inline constexpr TextId CompareSavePng{1514};
inline constexpr TextId CompareSaveSvg{1515};
inline constexpr TextId CompareSaveCsv{1516};
inline constexpr TextId CompareCopy{1517};
inline constexpr TextId CompareReference{1518};
inline constexpr TextId CompareNotWritten{1519};  // %s: the file
inline constexpr TextId CompareMenuItem{1520};
inline constexpr TextId CompareHint{1521};
inline constexpr TextId CompareNoRuns{1522};
inline constexpr TextId CompareCursor{1523};  // %.6g: the cursor's time
// The variation of a parameter: its dialog, its window and its progress.
inline constexpr TextId VaryTitle{1550};
inline constexpr TextId VaryMenuItem{1551};
inline constexpr TextId VaryParam{1552};
inline constexpr TextId VarySecondParam{1553};
inline constexpr TextId VaryFrom{1554};
inline constexpr TextId VaryTo{1555};
inline constexpr TextId VaryCount{1556};
inline constexpr TextId VaryLog{1557};
inline constexpr TextId VaryFigures{1558};
inline constexpr TextId VaryProgress{1559};  // %d points done, %d in all
inline constexpr TextId VaryCancelled{1560};
inline constexpr TextId VarySaveCsv{1561};
inline constexpr TextId VaryRefused{1562};
inline constexpr TextId VaryHint{1563};
inline constexpr TextId VarySameParam{1564};
inline constexpr TextId VaryCancel{1565};
inline constexpr TextId VaryPointNotRun{1566};  // %s: why
inline constexpr TextId VaryDone{1567};         // %d points, %d of them refused
inline constexpr TextId TableCopy{1570};
inline constexpr TextId TableSaveCsv{1571};
inline constexpr TextId TableCsvButton{1572};
inline constexpr TextId TableNotWritten{1573};  // %s: the file
// The kept runs' frequency responses overlaid.
inline constexpr TextId BodeOverlayTitle{1580};
inline constexpr TextId BodeOverlayLoop{1581};
inline constexpr TextId BodeOverlayOpen{1582};
inline constexpr TextId BodeOverlayClosed{1583};
inline constexpr TextId BodeOverlayMagnitude{1584};
inline constexpr TextId BodeOverlayPhase{1585};
inline constexpr TextId BodeOverlayFrequency{1586};
inline constexpr TextId BodeOverlayAbsent{1587};  // %d: the run, %s: why
inline constexpr TextId BodeOverlayNoLoop{1588};
inline constexpr TextId BodeOverlayCursor{1589};  // %.6g: the cursor's frequency
inline constexpr TextId BodeOverlayHint{1590};
inline constexpr TextId BodeOverlayView{1591};
// keldan-batch's own messages: its usage, its refusals of options (%s an option, a path or the
// text given, %d a bound), its progress line, the steps a refusal names, what it wrote.
inline constexpr TextId BatchUsage{1600};
inline constexpr TextId BatchUnknownOption{1601};
inline constexpr TextId BatchOutputIsStudy{1602};
inline constexpr TextId BatchOutputsSame{1603};
inline constexpr TextId BatchOnlyWithSweep{1604};
inline constexpr TextId BatchReportByDefault{1605};
inline constexpr TextId BatchNotWithSweep{1606};
inline constexpr TextId BatchTooManyThreads{1607};
inline constexpr TextId BatchThreadsNotACount{1608};
inline constexpr TextId BatchShardWithoutSweep{1609};
inline constexpr TextId BatchReportNotWritable{1610};
inline constexpr TextId BatchProgressPoint{1611};
inline constexpr TextId BatchProgressVariant{1612};
inline constexpr TextId BatchVariantPrefix{1620};  // %d: the variant's number
inline constexpr TextId BatchStepParams{1621};
inline constexpr TextId BatchStepTuning{1622};
inline constexpr TextId BatchStepAdjust{1623};
inline constexpr TextId BatchStepIntegration{1624};
inline constexpr TextId BatchStepSave{1625};
inline constexpr TextId BatchReportWritten{1626};    // %s: the results file
inline constexpr TextId BatchReportNotSynced{1627};  // %s: the results file, %s: the reason
// The tuning criteria as the analysis and the figures name them.
inline constexpr TextId CriterionModularOptimum{1830};
inline constexpr TextId CriterionSymmetricOptimum{1831};
inline constexpr TextId CriterionOscillationIndex{1832};
inline constexpr TextId CriterionCrossover{1833};
inline constexpr TextId CriterionQualityFactor{1834};
inline constexpr TextId CriterionCrossoverAndOscillationIndex{1835};
// The variation plot's axis titles of figures the analysis tables show in a row of another.
inline constexpr TextId FigurePeakTime{1880};
inline constexpr TextId FigurePhaseCrossover{1881};
inline constexpr TextId FigureDesignedM{1882};
inline constexpr TextId FigureDesignedDobr{1883};
// The drive as it is built: its menu item and dialog, the dialog's refusal (%7.7f: the value),
// and what the transient figures say of the converter's limit.
inline constexpr TextId MenuRealism{1940};
inline constexpr TextId RealismCaption{1941};
inline constexpr TextId RealismConverterNote{1942};
inline constexpr TextId RealismUdLabel{1943};
inline constexpr TextId RealismUdUnit{1944};
inline constexpr TextId RealismUdNegative{1945};
inline constexpr TextId ConverterLimitTime{1946};
// The elastic load's two models, as the realism dialog offers them.
inline constexpr TextId RealismLoadHeading{1947};
inline constexpr TextId RealismLoadPartsModel{1948};
inline constexpr TextId RealismLoadTwoMass{1949};
// Friction: the dialog's note, labels and units, and the refusal (%s the label's symbol, twice;
// %7.7f the value).
inline constexpr TextId RealismFrictionNote{1960};
inline constexpr TextId RealismBdLabel{1961};
inline constexpr TextId RealismBnLabel{1962};
inline constexpr TextId RealismMcLabel{1963};
inline constexpr TextId RealismViscousUnit{1964};
inline constexpr TextId RealismTorqueUnit{1965};
inline constexpr TextId RealismFrictionNegative{1966};
inline constexpr TextId BatchStepRealism{1967};  // the step a refusal names
// The digital controller and the encoder: the dialog's notes, labels, units and choices, and
// the refusals (%s the label's symbol, twice; %7.7f the values).
inline constexpr TextId RealismDigitalNote{2000};
inline constexpr TextId RealismTsLabel{2001};
inline constexpr TextId RealismSecondUnit{2002};
inline constexpr TextId RealismRuleHeading{2003};
inline constexpr TextId RealismRuleTustin{2004};
inline constexpr TextId RealismRuleForward{2005};
inline constexpr TextId RealismDelayHeading{2006};
inline constexpr TextId RealismDelayOff{2007};
inline constexpr TextId RealismDelayOn{2008};
inline constexpr TextId RealismEncoderNote{2009};
inline constexpr TextId RealismLinesLabel{2010};
inline constexpr TextId RealismLinesUnit{2011};
inline constexpr TextId RealismNoiseLabel{2012};
inline constexpr TextId RealismRadianUnit{2013};
inline constexpr TextId RealismSeedLabel{2014};
inline constexpr TextId RealismValueNegative{2015};
inline constexpr TextId RealismLinesNotWhole{2016};
inline constexpr TextId RealismEncoderNotSampled{2017};
inline constexpr TextId RealismNoiseWithoutEncoder{2018};
inline constexpr TextId RealismSeedNotWhole{2019};
inline constexpr TextId SamplingTooShort{2020};
inline constexpr TextId SamplingBeyondSpan{2021};
// The loops under the digital controller beside the continuous ones: what the rows add to their
// names (%s: Ts), the note on the controller (%s: Ts, the Nyquist frequency, the rule, the
// delay), an unstable sampled loop (%s: its largest pole's modulus), the variation plot's axis
// titles of the sampled figures, and a period too far from the drive's time constants to read.
inline constexpr TextId SampledRowSuffix{2040};
inline constexpr TextId SampledNote{2041};
inline constexpr TextId SampledRuleTustin{2042};
inline constexpr TextId SampledRuleForward{2043};
inline constexpr TextId SampledDelay{2044};
inline constexpr TextId SampledNoDelay{2045};
inline constexpr TextId SampledUnstable{2046};
inline constexpr TextId SampledFigureSuffix{2047};
inline constexpr TextId SampledUnreadable{2048};  // %s: Ts
}  // namespace str

// The language of the texts the window and the batch runner's messages show, chosen once at the
// start (the system's locale, or the window's setting). The results file stays Russian whatever
// it is: its texts are part of its format.
enum class TextLanguage { Russian, English };
void SetTextLanguage(TextLanguage language);
TextLanguage CurrentTextLanguage();

// The text of a string-table entry in the current language; an unknown id gives an empty text.
std::string_view LoadString(TextId id);
// The text of an entry in the language named: the results file asks for Russian.
std::string_view LoadString(TextId id, TextLanguage language);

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
