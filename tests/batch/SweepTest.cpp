#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchMain.h"
#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/Sweep.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "support/BatchRun.h"
#include "support/CsvCells.h"

namespace keldan::batch {
namespace {

// A number the batch runner wrote, read in its C form whatever the test's locale.
double CNumber(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

namespace fs = std::filesystem;
using json = nlohmann::json;

using testing::ReadBytes;
using testing::SourceDir;

using testing::Lines;

std::vector<std::string> Cells(const std::string& row) {
    return testing::CsvCells(row);
}

// A row as its header names it.
std::map<std::string, std::string> Named(const std::string& header, const std::string& row) {
    const std::vector<std::string> names = Cells(header), cells = Cells(row);
    EXPECT_EQ(names.size(), cells.size()) << row;
    std::map<std::string, std::string> m;
    for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) m[names[i]] = cells[i];
    return m;
}

class Sweep : public testing::BatchRunTest {
  protected:
    Sweep() : BatchRunTest("keldan-sweep") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BatchRunTest::SetUp());
        startupText_ = ReadBytes(SourceDir() / "examples/startup-study.json");
        std::string error;
        startup_ = ParseStudy(startupText_, error).value();
    }
    SweepAxis axis(const std::string& text) {
        std::string error;
        const auto a = ParseSweepAxis(text, error);
        EXPECT_TRUE(a) << error;
        return a.value_or(SweepAxis{});
    }

    std::string startupText_;
    Study startup_;
};

// Twenty separate batch runs of the start-up study, Jn typed into each study file, give the
// figures the sweep's rows hold: the sweep runs the same commands in states of its own.
TEST_F(Sweep, EachRowIsWhatASeparateRunOfThatPointGives) {
    const SweepAxis jn = axis("Jn=0.01:0.2:20");
    const std::vector<std::string> rows = Lines(SweepCsv(startup_, {jn}, DefaultSweepThreads()));
    ASSERT_EQ(rows.size(), 21u);

    // Column of the sweep, and where the figures file keeps it.
    const std::vector<std::pair<std::string, json::json_pointer>> compared = {
        {"Kpt", json::json_pointer("/settings/Kpt")},
        {"Kpc", json::json_pointer("/settings/Kpc")},
        {"Tc", json::json_pointer("/settings/Tc")},
        {"Wcs", json::json_pointer("/settings/Wcs")},
        {"overshootPct", json::json_pointer("/transient/overshootPct")},
        {"peakValue", json::json_pointer("/transient/peakValue")},
        {"settlingTime2", json::json_pointer("/transient/settlingTime2")},
        {"torqueMaxDeviation", json::json_pointer("/transient/torque/maxDeviation")},
        {"torqueRecoveryTime", json::json_pointer("/transient/torque/recoveryTime")},
        {"maxCurrent", json::json_pointer("/transient/maxCurrent")},
        {"current.phaseMarginDeg", json::json_pointer("/loops/0/phaseMarginDeg")},
        {"speed.crossover", json::json_pointer("/loops/1/crossover")},
        {"speed.phaseMarginDeg", json::json_pointer("/loops/1/phaseMarginDeg")},
        {"speed.gainMarginDb", json::json_pointer("/loops/1/gainMarginDb")},
        {"speed.Mr", json::json_pointer("/loops/1/Mr")},
        {"speed.designedCrossover", json::json_pointer("/loops/1/designedCrossover")},
    };
    for (std::size_t i = 0; i < jn.values.size(); ++i) {
        json study = json::parse(startupText_);
        study["params"]["Jn"] = jn.values[i];
        const fs::path file = dir_ / "point.json";
        std::ofstream(file) << study.dump();
        ASSERT_EQ(run({"--quiet", "--report", (dir_ / "point.res").string(), "--figures",
                       (dir_ / "point-figures.json").string(), file.string()}),
                  0)
            << err_.str();
        const json figures = json::parse(ReadBytes(dir_ / "point-figures.json")).at(0);
        const auto row = Named(rows[0], rows[i + 1]);
        EXPECT_EQ(row.at("Jn"), CsvNumber(jn.values[i]));
        EXPECT_EQ(row.at("status"), "ok");
        for (const auto& [column, at] : compared) {
            const json& v = figures.at(at);
            const std::string expected =
                v.is_string() ? v.get<std::string>() : CsvNumber(v.get<double>());
            EXPECT_EQ(row.at(column), expected) << column << " at Jn " << jn.values[i];
        }
    }
}

// A study of two variants: the row holds the last variant's run (an elastic load around the
// position loop), as the last entry of a separate run's figures file gives it, not the first's.
TEST_F(Sweep, ARowOfSeveralVariantsHoldsTheLastRun) {
    const std::string text = ReadBytes(SourceDir() / "examples/position-loop-study.json");
    std::string error;
    const Study study = ParseStudy(text, error).value();
    const SweepAxis jn = axis("Jn=0.05:0.2:3");
    const std::vector<std::string> rows = Lines(SweepCsv(study, {jn}, 1));
    ASSERT_EQ(rows.size(), 4u);
    // Named alike in the row and in the figures file.
    const char* columns[] = {"finalValue", "overshootPct",  "peakTime",      "riseTime",
                             "maxCurrent", "settlingTime5", "speedLimitTime"};
    for (std::size_t i = 0; i < jn.values.size(); ++i) {
        json file = json::parse(text);
        for (json& variant : file) variant["params"]["Jn"] = jn.values[i];
        const fs::path path = dir_ / "point.json";
        std::ofstream(path) << file.dump();
        ASSERT_EQ(run({"--quiet", "--report", (dir_ / "point.res").string(), "--figures",
                       (dir_ / "point-figures.json").string(), path.string()}),
                  0)
            << err_.str();
        const json figures = json::parse(ReadBytes(dir_ / "point-figures.json"));
        ASSERT_EQ(figures.size(), 2u);
        const auto row = Named(rows[0], rows[i + 1]);
        ASSERT_EQ(row.at("status"), "ok");
        int unlike = 0;  // cells where the two variants' runs differ: the test tells them apart
        for (const char* column : columns) {
            const json &last = figures[1]["transient"][column],
                       &first = figures[0]["transient"][column];
            const std::string expected = last.is_null() ? "" : CsvNumber(last.get<double>());
            EXPECT_EQ(row.at(column), expected) << column << " at Jn " << jn.values[i];
            if (first != last) ++unlike;
        }
        EXPECT_GT(unlike, 0);
    }
}

// The rows keep the points' order whatever the threads do, the first axis the slowest.
TEST_F(Sweep, RowsComeInThePointsOrderOnOneThreadAndOnAll) {
    const std::vector<SweepAxis> axes = {axis("Jn=0.01:0.2:7"), axis("Upc=1:100:3:log")};
    const std::string one = SweepCsv(startup_, axes, 1);
    EXPECT_EQ(SweepCsv(startup_, axes, DefaultSweepThreads()), one);
    EXPECT_EQ(SweepCsv(startup_, axes, 5), one);
    const std::vector<std::string> rows = Lines(one);
    ASSERT_EQ(rows.size(), 1u + 7 * 3);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto row = Named(rows[0], rows[i]);
        EXPECT_EQ(row.at("Jn"), CsvNumber(axes[0].values[(i - 1) / 3]));
        EXPECT_EQ(row.at("Upc"), CsvNumber(axes[1].values[(i - 1) % 3]));
        // The reference is followed: the speed ends at Upc.
        EXPECT_NEAR(CNumber(row.at("finalValue")) / CNumber(row.at("Upc")), 1.0, 1e-3);
    }
}

// Two points' runs are integrated side by side, and every command of a point is answered before
// any of its runs: each row is still the row of that point swept alone, whatever refuses where.
// Here the first variant's run diverges at the middle points (its step, Ty/0.14, too long for
// its loop) while the second variant would have run, the tuning refuses the last points, and
// the first points run through: the pairs mix all three.
TEST_F(Sweep, EachRowIsThatPointsAloneBesideAnyOther) {
    const std::string text = R"([
      {"setup": {"PosLoopOn": 1, "SpeedLimitOn": 1}, "params": {"Upc": 10, "Upp": 0.1, "Ired": 5},
       "tuning": {"mode": "quality", "Dobr": 31.4},
       "integration": {"IntTime": 0.5, "IntParam": 0.14, "method": "rk4"}},
      {"setup": {"ElasticLoadOn": 1}, "params": {"Cn": 488, "Xn": 0.975},
       "tuning": {"mode": "error", "Epos": 0.02, "Vmax": 1, "Amax": 1},
       "integration": {"IntTime": 0.5, "IntParam": 3, "method": "rk4"}}])";
    std::string error;
    const Study study = ParseStudy(text, error).value();
    const SweepAxis ty = axis("Ty=0.0002:0.004:9");
    const std::vector<std::string> rows = Lines(SweepCsv(study, {ty}, 1));
    ASSERT_EQ(rows.size(), 10u);
    std::map<std::string, int> statuses;
    for (std::size_t i = 0; i < ty.values.size(); ++i) {
        SweepAxis alone = ty;
        alone.values = {ty.values[i]};
        const std::vector<std::string> single = Lines(SweepCsv(study, {alone}, 1));
        ASSERT_EQ(single.size(), 2u);
        EXPECT_EQ(rows[i + 1], single[1]) << "point " << i;
        const auto row = Named(rows[0], rows[i + 1]);
        ++statuses[row.at("status") + " " + row.at("reason").substr(0, row.at("reason").find(':'))];
    }
    EXPECT_GT(statuses["ok "], 0);
    EXPECT_GT(statuses["отказ интегрирование"], 0);
    EXPECT_GT(statuses["отказ расчет настройки"], 0);
}

// A point the tuning refuses (Kt = 0 is a divisor of the current regulator's gain) keeps its
// row, with the warning the window would show, and the points after it run.
TEST_F(Sweep, ARefusedPointKeepsItsRowWithTheReason) {
    const std::vector<std::string> rows =
        Lines(SweepCsv(startup_, {axis("Kt=0:0.376:3")}, DefaultSweepThreads()));
    ASSERT_EQ(rows.size(), 4u);
    const auto refused = Named(rows[0], rows[1]);
    EXPECT_EQ(refused.at("Kt"), "0");
    EXPECT_EQ(refused.at("status"), "отказ");
    EXPECT_NE(refused.at("reason").find("расчет настройки: "), std::string::npos);
    EXPECT_NE(refused.at("reason").find("Kт"), std::string::npos);
    EXPECT_EQ(refused.at("reason").find('\n'), std::string::npos);
    EXPECT_EQ(refused.at("Kpc"), "");
    EXPECT_EQ(refused.at("overshootPct"), "");
    for (int i : {2, 3}) {
        const auto row = Named(rows[0], rows[i]);
        EXPECT_EQ(row.at("status"), "ok");
        EXPECT_EQ(row.at("reason"), "");
        EXPECT_NE(row.at("Kpt"), "");
    }
}

// Between two ends a field takes, a point can still round to 0: its row is refused by the
// parameters dialog's own check, naming the field, and the other points run.
// The ends are fields' numbers, but the points between them would round to 0 in the field:
// the sweep is refused before any point runs, not answered with refused rows.
TEST_F(Sweep, APointNoFieldTakesRefusesTheSweepBeforeItRuns) {
    const std::string study = (SourceDir() / "examples/startup-study.json").string();
    EXPECT_EQ(run({"--sweep", "Msk=-8e-46:8e-46:4", study}), 2);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("округляется до 0"), std::string::npos) << err_.str();
}

struct AxisCase {
    const char* text;
    std::vector<double> values;  // empty: refused
    const char* message;         // a part of the refusal
};

class SweepAxisText : public ::testing::TestWithParam<AxisCase> {};

TEST_P(SweepAxisText, ValuesOrTheReason) {
    const AxisCase& c = GetParam();
    std::string error;
    const auto a = ParseSweepAxis(c.text, error);
    if (c.values.empty()) {
        ASSERT_FALSE(a);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(a) << error;
    ASSERT_EQ(a->values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i)
        EXPECT_NEAR(a->values[i], c.values[i], 1e-12 * std::fabs(c.values[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SweepAxisText,
    ::testing::Values(
        AxisCase{"Jn=0:1:5", {0, 0.25, 0.5, 0.75, 1}, ""}, AxisCase{"Ra=3:1:3", {3, 2, 1}, ""},
        AxisCase{"Msk=1.5:1.5:1", {1.5}, ""}, AxisCase{"Cn=10:1000:3:log", {10, 100, 1000}, ""},
        AxisCase{"Mv=-1:-100:3:log", {-1, -10, -100}, ""},
        AxisCase{"J=1:2:3", {}, "параметр окна параметров"},
        AxisCase{"Jn", {}, "параметр окна параметров"},
        AxisCase{"Jn=1:2", {}, "НАЧАЛО:КОНЕЦ:ЧИСЛО"},
        AxisCase{"Jn=1:2:3:lin", {}, "НАЧАЛО:КОНЕЦ:ЧИСЛО"},
        AxisCase{"Jn=1:x:3", {}, "КОНЕЦ \"x\" не принято"},
        AxisCase{"Jn=1:nan:3", {}, "не конечное число"},
        // the ends as a parameter field takes them
        AxisCase{"Jn=0,01:0,05:3", {0.01, 0.03, 0.05}, ""},
        AxisCase{"Jn=0x10:1:3", {}, "шестнадцатеричная"},
        AxisCase{"Jn=1:0X1p4:3", {}, "КОНЕЦ \"0X1p4\""}, AxisCase{"Jn= 1:2:3", {}, "пробелы"},
        AxisCase{"Jn=1:2 :3", {}, "КОНЕЦ \"2 \""},
        AxisCase{"Jn=1e39:1e39:1", {}, "больше наибольшего"},
        AxisCase{"Jn=1e-50:1:3", {}, "стало бы нулем"}, AxisCase{"Jn=7abc:8:2", {}, "после числа"},
        AxisCase{"Jn=:1:2", {}, "НАЧАЛО \"\" не принято"}, AxisCase{"Jn=1:2:0", {}, "число точек"},
        AxisCase{"Jn=1:2:2.5", {}, "число точек"}, AxisCase{"Jn=1:2:0x10", {}, "число точек"},
        AxisCase{"Jn=1:2: 3", {}, "число точек"}, AxisCase{"Jn=1:2:+3", {}, "число точек"},
        AxisCase{"Jn=1:2:10000000", {}, "число точек"},
        AxisCase{"Jn=0:2:3:log", {}, "одного знака"}, AxisCase{"Jn=-1:2:3:log", {}, "одного знака"},
        // Values no field holds as a float.
        AxisCase{"Jn=-1.7e308:1.7e308:3", {}, "--sweep Jn="},
        AxisCase{"Jn=1:1e300:3:log", {}, "--sweep Jn="},
        AxisCase{"Jn=3.4e38:3.4e38:1", {3.4e38}, ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A cell's number is printf's "%.9g" in the C locale, digit for digit: where %g turns to the
// exponent form (1e-5 and 1e9 either side), where the ninth digit rounds up into a new decade,
// trailing zeros, signed zero, the smallest subnormals and the largest doubles; then the
// floats of a deterministic walk over their bit patterns, widened as the figures are.
TEST(SweepCells, NumbersArePrintfsNineDigits) {
    const double table[] = {0.0,
                            -0.0,
                            1.0,
                            -2.5,
                            0.1,
                            1e-5,
                            9.9999999949e-6,
                            0.000099999999951,
                            123456789.0,
                            999999999.0,
                            999999999.5,
                            1e9,
                            -1e9,
                            9.999999995e8,
                            1.5e-300,
                            5e-324,
                            2.2250738585072014e-308,
                            1.7976931348623157e308,
                            0.1666667,
                            57.29577951308232,
                            3.4e38};
    for (double v : table) EXPECT_EQ(CsvNumber(v), FormatC("%.9g", v)) << FormatC("%a", v);
    int differing = 0;
    for (std::uint32_t bits = 0x00000001; bits < 0x7f800000u; bits += 0x00012345u) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        for (double v : {double(f), -double(f), double(f) / 3})
            if (CsvNumber(v) != FormatC("%.9g", v)) ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(CsvNumber(INFINITY), "");
    EXPECT_EQ(CsvNumber(INFINITY, true), "inf");
    EXPECT_EQ(CsvNumber(-INFINITY, true), "-inf");
    EXPECT_EQ(CsvNumber(NAN, true), "");
}

TEST_F(Sweep, FromTheCommandLineToItsFile) {
    const std::string study = (SourceDir() / "examples/startup-study.json").string();
    const fs::path csv = dir_ / "sweep.csv";
    ASSERT_EQ(
        run({"--sweep", "Jn=0.01:0.1:4", "--sweep-csv", csv.string(), "--threads", "2", study}), 0)
        << err_.str();
    EXPECT_EQ(ReadBytes(csv), SweepCsv(startup_, {axis("Jn=0.01:0.1:4")}, 1));

    // Without a file the rows go to standard output.
    ASSERT_EQ(run({"--sweep", "Jn=0.01:0.1:4", study}), 0);
    EXPECT_EQ(out_.str(), ReadBytes(csv));

    // A parameter the configuration keeps closed is refused before any point runs.
    EXPECT_EQ(run({"--sweep", "Cn=1:2:3", "--sweep-csv", (dir_ / "closed.csv").string(), study}),
              2);
    EXPECT_NE(err_.str().find("закрыто для ввода"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(dir_ / "closed.csv"));

    for (const char* threads : {"0", "-2", "x", "2x"}) {
        EXPECT_EQ(run({"--sweep", "Jn=0.01:0.1:4", "--threads", threads, study}), 2) << threads;
        EXPECT_NE(err_.str().find("--threads"), std::string::npos);
    }
    EXPECT_EQ(run({"--sweep", "Jn=1:2", study}), 2);
}

// --figures and --bode: the figures of each variant and every loop's responses.
TEST_F(Sweep, FiguresAndBodeFilesOfAStudy) {
    const std::string study = (SourceDir() / "examples/position-loop-study.json").string();
    const fs::path figures = dir_ / "f.json", bode = dir_ / "b.csv";
    ASSERT_EQ(run({"--quiet", "--report", (dir_ / "r.res").string(), "--figures", figures.string(),
                   "--bode", bode.string(), study}),
              0)
        << err_.str();
    const json f = json::parse(ReadBytes(figures));
    ASSERT_TRUE(f.is_array());
    ASSERT_FALSE(f.empty());
    const json& last = f.back();
    // The study's last variant: a position loop around an elastic load governs the load's angle.
    ASSERT_EQ(last.at("loops").size(), 3u);
    EXPECT_EQ(last.at("transient").at("variable"), "phiLoad");
    EXPECT_EQ(last.at("loops").at(2).at("loop"), "position");
    std::size_t linearLoops = 0;
    for (const json& v : f)
        for (const json& loop : v.at("loops")) linearLoops += loop.at("linear").get<bool>();
    const std::vector<std::string> lines = Lines(ReadBytes(bode));
    EXPECT_EQ(lines.front(), "variant,loop,response,w,magDb,phaseDeg");
    EXPECT_EQ(lines.size(), 1 + linearLoops * 2 * std::size_t(kBatchGridPoints));
    // Every response's frequencies ascend and its phase is continuous.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const auto a = Cells(lines[i - 1]), b = Cells(lines[i]);
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) continue;
        EXPECT_GT(CNumber(b[3]), CNumber(a[3]));
        EXPECT_LT(std::fabs(CNumber(b[5]) - CNumber(a[5])), 90.0) << lines[i];
    }
}

// Whatever a sweep would not run, or could not, is refused before any point runs: values no
// field holds, a grid or a thread count beyond its cap, outputs a sweep does not write.
TEST_F(Sweep, RefusedBeforeAnyPointRuns) {
    const std::string study = (SourceDir() / "examples/startup-study.json").string();
    const fs::path file = dir_ / "out";
    struct Case {
        std::vector<std::string> args;
        std::string said;  // how the refusal begins
    };
    const std::string grid = "--sweep: в сетке больше 1000000 точек";
    const std::string threads = ": потоков не больше 1024.";
    const Case cases[] = {
        {{"--sweep", "Jn=1e39:1e39:1"}, "--sweep Jn=1e39:1e39:1: "},
        {{"--sweep", "Jn=-1.7e308:1.7e308:3"}, "--sweep Jn=-1.7e308:1.7e308:3: "},
        {{"--sweep", "Jn=1:1e300:3:log"}, "--sweep Jn=1:1e300:3:log: "},
        {{"--sweep", "Jn=1e-50:1e-50:1"}, "--sweep Jn=1e-50:1e-50:1: "},
        {{"--sweep", "Jn=0.01:0.2:1000000", "--sweep", "Msk=1.1:2:1000000"}, grid},
        {{"--sweep", "Jn=0.01:0.2:1001", "--sweep", "Msk=1.1:2:1000"}, grid},
        {{"--sweep", "Jn=0.01:0.02:2", "--threads", "100000"}, "--threads 100000" + threads},
        {{"--sweep", "Jn=0.01:0.02:2", "--threads", "1025"}, "--threads 1025" + threads},
        {{"--sweep", "Jn=0.01:0.02:2", "--threads", "4294967297"},
         "--threads 4294967297" + threads},
        {{"--sweep", "Jn=0.01:0.02:2", "--threads", "99999999999999999999"},
         "--threads 99999999999999999999" + threads},
        {{"--sweep", "Jn=0.01:0.02:2", "--report", file.string()}, "--report не задается"},
        {{"--sweep", "Jn=0.01:0.02:2", "--csv", file.string()}, "--csv не задается"},
        {{"--sweep", "Jn=0.01:0.02:2", "--figures", file.string()}, "--figures не задается"},
        {{"--sweep", "Jn=0.01:0.02:2", "--bode", file.string()}, "--bode не задается"},
        {{"--sweep-csv", file.string(), "--report", (dir_ / "k.res").string()},
         "--sweep-csv задается только вместе с --sweep."},
        {{"--threads", "2", "--report", (dir_ / "k.res").string()},
         "--threads задается только вместе с --sweep."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(study);
        SCOPED_TRACE(c.said);
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(err_.str().rfind(c.said, 0), 0u) << err_.str();
        EXPECT_EQ(out_.str(), "") << "a point ran";
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(dir_ / "k.res"));
    }
}

// The caps themselves are still taken: a grid of exactly the most points, the most threads.
TEST_F(Sweep, GridAndThreadsAtTheirCapsAreTaken) {
    std::string error;
    EXPECT_TRUE(SweepGridWithinCap({axis("Jn=0.01:0.2:1000"), axis("Msk=1.1:2:1000")}, error));
    EXPECT_TRUE(SweepGridWithinCap({axis("Jn=0.01:0.2:1000000")}, error));
    EXPECT_FALSE(SweepGridWithinCap(
        {axis("Jn=0.01:0.2:1000"), axis("Msk=1.1:2:1000"), axis("Ra=1:2:2")}, error));
    const std::string study = (SourceDir() / "examples/startup-study.json").string();
    ASSERT_EQ(run({"--sweep", "Jn=0.01:0.02:2", "--threads", "1024", study}), 0) << err_.str();
    EXPECT_EQ(out_.str(), SweepCsv(startup_, {axis("Jn=0.01:0.02:2")}, 1));
}

// A study without a torque has no torque figures (null, empty cells); a speed loop pushed past
// its gain margin is said to be unstable and keeps no margin; a relay current loop names no
// criterion.
TEST_F(Sweep, FiguresSayWhatALoopAndARunDoNotHave) {
    const fs::path study = dir_ / "s.json", figures = dir_ / "f.json";
    std::ofstream(study) << (R"({"setup": {"CurLoopOn": 1, "ExtTorqueOn": 0, "CurRegKind": "PI",
        "SpeedRegKind": "PI", "SpeedTuneKind": 1}, "adjust": {"Kpc": 320}})");
    ASSERT_EQ(run({"--quiet", "--report", (dir_ / "r.res").string(), "--figures", figures.string(),
                   study.string()}),
              0)
        << err_.str();
    const json f = json::parse(ReadBytes(figures)).at(0);
    EXPECT_TRUE(f.at("transient").at("torque").is_null());
    const json& speed = f.at("loops").at(1);
    EXPECT_EQ(speed.at("stable"), false);
    EXPECT_GT(speed.at("rightmostPole").get<double>(), 0);
    for (const char* key : {"phaseMarginDeg", "gainMarginDb", "bandwidth", "Mr"})
        EXPECT_TRUE(speed.at(key).is_null()) << key;
    EXPECT_EQ(f.at("loops").at(0).at("stable"), true);
    // Each loop's criterion in the program's words, as the analysis views name it.
    EXPECT_EQ(f.at("loops").at(0).at("criterion"), "модульный оптимум");
    EXPECT_EQ(speed.at("criterion"), "симметричный оптимум");

    std::ofstream(study)
        << (R"({"setup": {"CurLoopOn": 1, "CurRegKind": "relay", "SpeedRegKind": "PI"},
        "tuning": {"Wcs": 628}})");
    ASSERT_EQ(run({"--quiet", "--report", (dir_ / "r.res").string(), "--figures", figures.string(),
                   study.string()}),
              0)
        << err_.str();
    const json loops = json::parse(ReadBytes(figures)).at(0).at("loops");
    const json& relay = loops.at(0);
    EXPECT_EQ(relay.at("linear"), false);
    EXPECT_TRUE(relay.at("criterion").is_null());
    EXPECT_EQ(loops.at(1).at("criterion"), "показатель колебательности");
}

}  // namespace
}  // namespace keldan::batch
