// A thousand whole studies through the real main window in one process, as a person would work a
// day: setup, parameters, tuning and integration by their menu items, the graph painted, a
// results table opened with a row marked, both analysis dialogs opened and confirmed, the report
// saved. Every section of the results file is well-formed and the process does not grow. Leaks
// are LeakSanitizer's to find in the sanitizer build, at the end of this process; that build runs
// a quarter of the studies (everything is some ten times slower there) and skips the growth check
// (freed memory waits in ASan's quarantine).
//
// What is measured is the memory the process holds: Qt's pixmap cache, which fills to its fixed
// limit (10 MB) over the first couple of hundred studies, is emptied and the freed heap handed
// back before each reading. The window is drawn in the "Windows" style here: under Qt 6.4's
// Fusion style every dialog painted leaves some 0.3 KB behind that emptying the cache does not
// return (names of its button pictures, made of the palette's cache key, which is new for every
// dialog's palette); that growth is the library's and would pass for ours.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "commands/CommandAvailability.h"
#include "commands/SaveReport.h"
#include "commands/SetupDialog.h"
#include "support/ScriptedConversation.h"
#include "support/SectionChecks.h"
#include "ui/AnalysisDialogs.h"
#include "ui/GraphWidget.h"
#include "ui/MainWindow.h"
#include "ui/ModalDialogs.h"
#include "ui/ResultsTableDialog.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELDAN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELDAN_UNDER_ASAN 1
#endif
#endif

namespace keldan::ui {
namespace {

namespace fs = std::filesystem;
using keldan::testing::ScriptedConversation;

long ResidentPages() {
    QPixmapCache::clear();
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident;
}

// The configurations a day goes through: each kind of loop and load, both schemes.
struct Kind {
    bool posLoop, elastic, torque;
    int method;  // the integration dialog's choice: 0 trapezoid, 1 RK4
};
const Kind kKinds[] = {
    {false, false, false, 0}, {false, false, false, 1}, {true, false, false, 0},
    {false, true, true, 0},   {true, true, false, 1},
};

// Runs in a directory of its own, where the window's save writes keldan.res.
class InDirectory {
  public:
    InDirectory() {
        std::error_code e;
        const fs::path base =
            fs::is_directory("/dev/shm", e) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "keldan-window-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    ~InDirectory() {
        std::error_code e;
        fs::current_path(old_, e);
        fs::remove_all(dir_, e);
    }

  private:
    fs::path dir_, old_;
};

// Draws every widget in the given style while it lives, then in the one before.
class InStyle {
  public:
    explicit InStyle(const char* name) : before_(QApplication::style()->name()) {
        QStyle* style = QStyleFactory::create(name);
        EXPECT_NE(style, nullptr) << name;
        if (style) QApplication::setStyle(style);
    }
    ~InStyle() { QApplication::setStyle(before_); }

  private:
    QString before_;
};

class Day {
  public:
    Day() : window(state, &talk) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // One study of `kind`; returns the first fault, empty when there is none.
    std::string study(const Kind& kind) {
        talk.setupWith([&kind](SetupDialog& d) {
            d.check(SetupPair::PosLoop, kind.posLoop);
            d.tick();
            d.check(SetupPair::ElasticLoad, kind.elastic);
            d.check(SetupPair::ExtTorque, kind.torque);
            d.tick();
            return true;
        });
        trigger(cmd::Setup);
        if (bool(state.config.PosLoopOn) != kind.posLoop) return "setup not taken";
        talk.ok();
        trigger(cmd::Params);
        talk.yes();
        if (state.config.PosLoopOn) talk.okChoice(0).ok();  // the quality factor as it opens
        trigger(cmd::Tuning);
        talk.okChoice(kind.method);
        trigger(cmd::Integration);
        if (!window.action(cmd::Save)->isEnabled()) return "the integration did not complete";

        // The speed's graph, painted.
        const long paints = window.graph()->paintCount();
        trigger(GraphItemId(1));
        if (window.graph()->paintCount() == paints) return "the graph was not painted";
        if (window.graph()->grab().isNull()) return "no picture of the graph";

        // Its table, with a row marked while it is open.
        int lines = 0, marked = -1;
        testing::WhenModalOpens([this, &lines, &marked](QWidget* w) {
            if (auto* t = dynamic_cast<ResultsTableDialog*>(w)) {
                lines = t->list()->count();
                t->list()->setCurrentRow(42);
                // The row mark's tick at once instead of a fifth of a second later.
                t->timer()->setInterval(0);
                for (int k = 0; k < 20 && window.graphSelection().MarkRow == -1; ++k)
                    QApplication::processEvents();
                marked = window.graphSelection().MarkRow;
            }
            testing::Click(w, "ok");
        });
        trigger(ResultItemId(1));
        if (lines != kResultRows) return "the table showed " + std::to_string(lines) + " lines";
        if (marked == -1) return "the open table marked no row";
        if (window.graphSelection().MarkRow != -1) return "the closed table left a row marked";

        bool figures = false, bode = false;
        testing::WhenModalOpens([&figures](QWidget* w) {
            figures = dynamic_cast<TransientFiguresDialog*>(w) != nullptr;
            testing::Click(w, "ok");
        });
        trigger(cmd::TransientFigures);
        testing::WhenModalOpens([&bode](QWidget* w) {
            auto* d = dynamic_cast<FrequencyResponseDialog*>(w);
            bode = d && !d->responses().empty();
            testing::Click(w, "ok");
        });
        trigger(cmd::FrequencyResponse);
        if (!figures || !bode) return "an analysis dialog did not open";

        trigger(cmd::Save);
        if (talk.unscripted != 0) return "the window asked more than a study answers";
        if (!talk.scriptDone()) return "the window asked less than a study answers";
        // The script's own record of what it was shown would grow all day.
        talk.messages.clear();
        talk.shown.clear();
        talk.progressReports.clear();
        return {};
    }

    void trigger(CommandId id) {
        window.action(id)->trigger();
        QApplication::processEvents();
    }

    DriveState state = MakeStartupState();
    ScriptedConversation talk;
    MainWindow window;
};

TEST(LongUseWindow, AThousandStudiesStayWellFormedAndDoNotGrow) {
    InDirectory here;
    InStyle windows("Windows");
    Day day;
#ifdef KELDAN_UNDER_ASAN
    constexpr int kStudies = 250, kSettled = 25;
#else
    constexpr int kStudies = 1000, kSettled = 100;
#endif
    long settled = 0;
    std::uintmax_t size = 0;
    for (int i = 0; i < kStudies; ++i) {
        const Kind& kind = kKinds[static_cast<size_t>(i) % std::size(kKinds)];
        const int number = day.window.shell().working().VariantNo;
        ASSERT_EQ(day.study(kind), "") << "study " << i;
        ASSERT_EQ(day.window.shell().working().VariantNo, number + 1) << "study " << i;
        // The section this study appended, read from where the file ended before.
        std::ifstream in(kResultsFile, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(size));
        std::stringstream section;
        section << in.rdbuf();
        size += section.str().size();
        const int tables = 1 + int(kind.posLoop) + int(kind.elastic);
        ASSERT_EQ(keldan::testing::SectionFault(section.str(), number, tables), "")
            << "study " << i;
        if (i + 1 == kSettled) settled = ResidentPages();
    }
    const long last = ResidentPages();
    RecordProperty("resident_pages_settled", static_cast<int>(settled));
    RecordProperty("resident_pages_last", static_cast<int>(last));
#ifndef KELDAN_UNDER_ASAN
    EXPECT_LE(last * 100, settled * 105) << "resident pages grew from " << settled << " after "
                                         << kSettled << " studies to " << last;
#endif
}

}  // namespace
}  // namespace keldan::ui
