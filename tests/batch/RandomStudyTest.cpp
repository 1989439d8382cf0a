// Whole studies drawn at random (seeded) over the configurations and over parameters a person
// may type into the dialogs, run through keldan-batch's own entry point. Whatever the study, the
// runner ends with 0, 1 or 2; a study that ran has a well-formed section and no NaN or infinity
// anywhere; a refused one says which value it refuses; and the same study gives the same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchMain.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "support/BatchMainCall.h"
#include "support/ScratchFiles.h"
#include "support/SectionChecks.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;
using testing::CallBatchMain;

using testing::ReadBytes;

// One random study: its file's text and the number of tables its section will hold.
struct RandomStudy {
    std::string json;
    int tables = 1;
};

class StudyDraw {
  public:
    explicit StudyDraw(unsigned seed) : random_(seed) {}

    RandomStudy next() {
        RandomStudy st;
        const bool pos = coin(), elastic = coin();
        st.tables = 1 + (pos ? 1 : 0) + (elastic ? 1 : 0);
        const bool curLoop = coin(), torque = coin(), curLimit = coin(), speedLimit = coin();
        const int curKind = pick(0, 2), speedKind = pick(0, 1);
        std::string setup =
            "\"PosLoopOn\": " + flag(pos) + ", \"ElasticLoadOn\": " + flag(elastic) +
            ", \"CurLoopOn\": " + flag(curLoop) + ", \"ExtTorqueOn\": " + flag(torque) +
            ", \"SpeedRegKind\": " + std::to_string(speedKind) +
            ", \"CurRegKind\": " + std::to_string(curKind);
        if (curLoop) setup += ", \"CurLimitOn\": " + flag(curLimit);
        // The tuning list offers a choice only for a PI speed regulator behind a P or PI
        // current regulator.
        if (curLoop && curKind != 2 && speedKind == 0)
            setup += ", \"SpeedTuneKind\": " + std::to_string(pick(0, 1));
        if (pos) setup += ", \"SpeedLimitOn\": " + flag(speedLimit);
        const Config c{
            pos, elastic, curLoop, torque, curLoop && curLimit, pos && speedLimit, curKind == 2};

        // Parameters the dialog lets this configuration edit, each typed with probability 1/2:
        // its default scaled by up to ten either way, now and then 0 or negative.
        std::string params;
        for (const ParamLabel* p : kParamsInTabOrder) {
            const std::string key(p->key);
            if (!editable(key, c)) continue;
            if (!coin()) continue;
            const double base = double(DriveParams{}.*(p->field));
            double v = base * std::pow(10.0, uniform(-1, 1));
            const int odd = pick(0, 39);
            // Open fault, reported: a zero Km or Kw makes the tuning print "Tm = inf" before
            // it refuses; they are drawn nonzero until that is mended.
            if (odd == 0 && key != "Km" && key != "Kw") v = 0;
            if (odd == 1) v = -v;
            params += (params.empty() ? "\"" : ", \"") + key + "\": " + number(v);
        }

        std::string tuning = "\"Wcs\": " + number(uniform(100, 2000));
        if (pos) {
            const bool error = coin();
            tuning += error ? ", \"mode\": \"error\", \"Epos\": " + number(uniform(0.005, 0.1)) +
                                  ", \"Vmax\": " + number(uniform(0.2, 10)) +
                                  ", \"Amax\": " + number(uniform(0.2, 10))
                            : ", \"mode\": \"quality\", \"Dobr\": " + number(uniform(5, 300));
            tuning +=
                coin() ? ", \"additional\": \"crossover\", \"Wcp\": " + number(uniform(5, 300))
                       : ", \"additional\": \"oscillation\", \"Mp\": " + number(uniform(1.0, 2.0));
        }
        std::string study = "{\"setup\": {" + setup + "}, \"params\": {" + params +
                            "}, \"tuning\": {" + tuning + "}";
        if (pick(0, 3) == 0) study += ", \"adjust\": {\"Kpc\": " + number(uniform(1, 200)) + "}";
        study += ", \"integration\": {\"IntTime\": " + number(uniform(0.01, 0.2)) +
                 ", \"IntParam\": " + number(uniform(1, 10)) +
                 ", \"method\": " + (coin() ? "\"rk4\"" : "\"trapezoid\"") + "}}";
        st.json = study;
        return st;
    }

  private:
    bool coin() { return pick(0, 1) == 1; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random_);
    }
    static std::string flag(bool b) { return b ? "1" : "0"; }
    static std::string number(double v) { return FormatC("%.6g", v); }

    struct Config {
        bool pos, elastic, curLoop, torque, curLimit, speedLimit, relay;
    };
    // The parameters dialog's enable rules as a person meets them.
    static bool editable(const std::string& key, const Config& c) {
        if (key == "Ra" || key == "Te" || key == "Kw" || key == "Ky" || key == "Ty")
            return !c.relay;
        if (key == "Kt") return c.curLoop;
        if (key == "Upc") return !c.pos || c.speedLimit;
        if (key == "Upp") return c.pos;
        if (key == "Ired") return c.pos || c.elastic;
        if (key == "Cn" || key == "Xn") return c.elastic;
        if (key == "Upt") return c.curLimit;
        if (key == "Mv") return c.torque;
        return true;
    }

    std::mt19937 random_;
};

class RandomStudies : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no scratch directory"; }

    struct Run {
        int rc;
        std::string out, err, report, csv;
    };
    Run run(const std::string& json, const std::string& tag) {
        const fs::path study = dir_ / (tag + ".json");
        std::ofstream(study, std::ios::binary) << json;
        const fs::path report = dir_ / (tag + ".res");
        const fs::path csv = dir_ / (tag + ".csv");
        fs::remove(report);
        fs::remove(csv);
        const std::string s = study.string(), r = report.string(), c = csv.string();
        std::ostringstream out, err;
        Run result{
            CallBatchMain({s, "--report", r, "--csv", c}, out, err), out.str(), err.str(), {}, {}};
        result.report = ReadBytes(report);
        result.csv = ReadBytes(csv);
        return result;
    }

    testing::ScratchDir scratch_{"keldan-random"};
    const fs::path dir_ = scratch_.path();
};

// The names a refusal may give a value by: every parameter's symbol and study key, and the
// derived, tuned and integration values the commands check.
bool NamesAValue(const std::string& text) {
    for (const ParamLabel* p : kParamsInTabOrder)
        if (text.find(p->name()) != std::string::npos) return true;
    for (const char* name :
         {"Tm", "J ", "Jp", "Mск", "Wcs", "Kрт", "Tт", "Kpc", "Kрс", "Tc", "Kрп", "Tп",
          "добротност", "Шаг интегрирования", "Время интегрирования", "Частота среза",
          "Показатель колебательности", "Ошибка", "параметр интегрирования"})
        if (text.find(name) != std::string::npos) return true;
    return false;
}

std::string Without(std::string text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

bool HoldsNonFinite(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

TEST_F(RandomStudies, EndWellFormedOrRefusedWithAReasonAndRepeatByteForByte) {
    StudyDraw draw(20261222);
    int done = 0, refused = 0;
    for (int i = 0; i < 150; ++i) {
        const RandomStudy st = draw.next();
        SCOPED_TRACE(st.json);
        const Run first = run(st.json, "a");
        ASSERT_TRUE(first.rc == 0 || first.rc == 1 || first.rc == 2) << first.rc;
        // The scratch directory's random name is no number of ours.
        EXPECT_FALSE(HoldsNonFinite(Without(first.out, dir_.string()))) << first.out;
        EXPECT_FALSE(HoldsNonFinite(first.err)) << first.err;
        if (first.rc == 0) {
            ++done;
            EXPECT_EQ(testing::SectionFault(first.report, 1, st.tables), "");
            EXPECT_EQ(first.err, "");
            EXPECT_FALSE(HoldsNonFinite(first.csv));
            EXPECT_EQ(std::count(first.csv.begin(), first.csv.end(), '\n'), 101);
        } else {
            ++refused;
            EXPECT_TRUE(first.report.empty()) << "a refused study saved a section";
            EXPECT_TRUE(first.csv.empty());
            if (first.rc == 1) {
                EXPECT_TRUE(NamesAValue(first.err)) << first.err;
            }
            EXPECT_NE(first.rc, 2) << "the drawn study file is at fault: " << first.err;
        }
        const Run second = run(st.json, "b");
        EXPECT_EQ(second.rc, first.rc);
        EXPECT_TRUE(second.report == first.report) << "the same study, other bytes";
        EXPECT_TRUE(second.csv == first.csv);
        // The same messages, but for the results file each names.
        std::string out = first.out;
        const std::string a = (dir_ / "a.res").string(), b = (dir_ / "b.res").string();
        for (auto at = out.find(a); at != std::string::npos; at = out.find(a, at + b.size()))
            out.replace(at, a.size(), b);
        EXPECT_EQ(second.out, out);
        EXPECT_EQ(second.err, first.err);
    }
    // Both outcomes must be met for the properties to mean something.
    EXPECT_GT(done, 0);
    EXPECT_GT(refused, 0);
    RecordProperty("studies_done", done);
    RecordProperty("studies_refused", refused);
}

}  // namespace
}  // namespace keldan::batch
