/*
 * Drives a real main window through opening, saving and running studies, with scripted answers in
 * place of its dialogs. A test queues the paths the file chooser will hand out, triggers an action
 * or calls the study commands directly, then reads back the drive state, the enabled actions, the
 * messages and the files written. Everything is written under a temporary directory. The run test
 * goes further: it puts the same study text through the batch runner and compares the two results
 * files byte for byte.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/Study.h"
#include "batch/StudyRunner.h"
#include "commands/CommandAvailability.h"
#include "commands/SystemReason.h"
#include "resources/StringTable.h"
#include "support/ScratchFiles.h"
#include "support/ScriptedConversation.h"
#include "ui/MainWindow.h"
#include "ui/StudyCommands.h"

namespace keldan::ui {
namespace {

using keldan::testing::ScriptedConversation;
using Kind = StudyCommands::FileKind;

// Inside keldan::ui the name testing finds keldan::testing before gtest's global namespace, so
// this calls the project's own helper.
std::string ReadBytes(const QString& path) {
    return testing::ReadBytes(path.toStdString());
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
// Binary mode keeps the bytes as given on every platform. A failed open is not reported here.
void WriteText(const QString& path, const std::string& text) {
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

// One text serves both sides of the comparison: it is written to disk for the window and parsed
// directly for the batch runner.
constexpr const char* kStudy =
    R"({"setup": {"PosLoopOn": 1}, "params": {"Jn": 0.1},
        "tuning": {"attempts": [{"mode": "quality", "Dobr": 250}, {"Dobr": 31.4}]},
        "integration": {"IntTime": 0.1}})";

// The window with a scripted person, its file dialogs answered from a list of paths.
struct StudyDesk {
    StudyDesk() : window(state, &talk) {
        // The recent list is kept inside the temporary directory, so each desk starts with an
        // empty one and leaves the user's settings alone.
        window.studies().setRecentStore(dir.filePath("recent.ini"));
        window.studies().setFileChooser([this](Kind kind, const QString&) {
            // The kind is noted before the queue is looked at, so a cancelled dialog is counted
            // too.
            asked.push_back(kind);
            // An empty queue answers as a cancelled dialog does, with an empty path.
            if (paths.empty()) return QString();
            const QString p = paths.front();
            paths.erase(paths.begin());
            return p;
        });
        window.show();
        // The menu bar is built at the window's first exposure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QString file(const char* name) const { return dir.filePath(name); }
    // Needs at least one message; the tests assert that before the first call.
    const ScriptedConversation::Message& lastMessage() const { return talk.messages.back(); }

    // Member order matters: the window is built from state and talk, so both must stand before it
    // and outlive it. The directory comes first and is therefore removed last.
    QTemporaryDir dir;
    DriveState state = MakeStartupState();
    ScriptedConversation talk;
    MainWindow window;
    std::vector<QString> paths;
    std::vector<Kind> asked;
};

// A string_view need not end in a zero, so the length is passed along.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The window builds its menu bar at its first exposure; the study keys must work before that,
// like the commands' own keys (a key pressed as the window maps is not lost).
TEST(StudyCommands, KeysExistBeforeTheMenuBarIsBuilt) {
    DriveState state = MakeStartupState();
    ScriptedConversation talk;
    MainWindow window(state, &talk);
    QStringList keys;
    // The window is never shown in this test, so a key found here belongs to an action attached to
    // the window itself, not to a menu.
    for (const QAction* a : window.actions()) keys << a->shortcut().toString();
    EXPECT_TRUE(keys.contains("Ctrl+O")) << keys.join(' ').toStdString();
    EXPECT_TRUE(keys.contains("Ctrl+S")) << keys.join(' ').toStdString();
}

TEST(StudyCommands, FileMenuItemsFollowThePartsOwnWithTheirKeys) {
    StudyDesk d;
    QMenu* file = d.window.menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    QStringList texts;
    for (QAction* a : file->actions())
        if (!a->isSeparator()) texts << a->text();
    // Stops the test here, since the lines below index the list directly.
    ASSERT_GE(texts.size(), 6);
    EXPECT_EQ(texts[0], d.window.action(cmd::Save)->text());
    EXPECT_EQ(texts[1], d.window.action(cmd::Exit)->text());
    EXPECT_EQ(texts.mid(2, 4),
              (QStringList{Q(LoadString(str::OpenStudyItem)), Q(LoadString(str::SaveStudyItem)),
                           Q(LoadString(str::ResultsFileItem)), Q(LoadString(str::RunStudyItem))}));
    EXPECT_EQ(d.window.studies().openAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(d.window.studies().saveAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_FALSE(d.window.studies().runAction()->isEnabled());

    // A cancelled file dialog does nothing and says nothing.
    d.window.studies().saveAction()->trigger();
    d.window.studies().openAction()->trigger();
    EXPECT_EQ(d.asked, (std::vector<Kind>{Kind::SaveStudy, Kind::OpenStudy}));
    EXPECT_TRUE(d.talk.messages.empty());
    EXPECT_TRUE(QDir(d.dir.path()).entryList(QDir::Files).isEmpty());
}

// A file that is no study is named with its fault, and the window keeps what it held.
TEST(StudyCommands, FaultyStudyIsRefusedAndChangesNothing) {
    StudyDesk d;
    // A copy, not a reference, so the comparison at the end is with the values from before the
    // refused files.
    const DriveState before = d.state;
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        std::string fault;
    };
    const Case cases[] = {
        {"absent.json", nullptr, "файл исследования не открыт: " + SystemReasonText(ENOENT) + "."},
        {"bad.json", R"({"tuning": {"attempts": []}})",
         "tuning.attempts: значение должно быть непустым списком объектов с ответами."},
        {"closed.json", R"({"params": {"Cn": 5}})",
         "ключ params.Cn: поле \"c' =\" закрыто для ввода в этой настройке."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = d.file(c.name);
        // The absent case writes nothing, so opening it fails with ENOENT, whose system text the
        // expected fault contains.
        if (c.text) WriteText(path, c.text);
        EXPECT_FALSE(d.window.studies().openStudy(path));
        ASSERT_FALSE(d.talk.messages.empty());
        EXPECT_EQ(d.lastMessage().kind, ScriptedConversation::Kind::Warn);
        const TextId id = c.text ? str::StudyFaulty : str::StudyNotRead;
        std::string expected(LoadString(id));
        // The first replacement uses up the first %s, so the same search then finds the second:
        // path first, fault after it. A message without both marks would make replace throw.
        expected.replace(expected.find("%s"), 2, path.toStdString());
        expected.replace(expected.find("%s"), 2, c.fault);
        EXPECT_EQ(d.lastMessage().text, expected);
    }
    EXPECT_EQ(d.state.config.PosLoopOn, before.config.PosLoopOn);
    EXPECT_EQ(d.state.params.Jn, before.params.Jn);
    EXPECT_FALSE(d.window.action(cmd::Params)->isEnabled());
    EXPECT_FALSE(d.window.studies().runAction()->isEnabled());
    // A refused file must not enter the recent list either.
    EXPECT_TRUE(d.window.studies().recentStudies().isEmpty());
}

// Opened, the study's configuration and parameters stand as after a confirmed F4; run, it
// writes to the chosen results file what keldan-batch writes for it.
TEST(StudyCommands, OpenedStudyRunsAsTheBatchRunnerRunsIt) {
    StudyDesk d;
    const QString study = d.file("study.json");
    WriteText(study, kStudy);
    // Taken in order: the open action gets the study's path, the results file action the second
    // one.
    d.paths = {study, d.file("window.res")};
    d.window.studies().openAction()->trigger();
    ASSERT_FALSE(d.talk.messages.empty());
    EXPECT_EQ(d.lastMessage().kind, ScriptedConversation::Kind::Tell) << d.lastMessage().text;
    EXPECT_TRUE(d.state.config.PosLoopOn);
    EXPECT_EQ(d.state.params.Jn, 0.1f);
    for (CommandId id : {cmd::Setup, cmd::Params, cmd::CurrentValues, cmd::Tuning})
        EXPECT_TRUE(d.window.action(id)->isEnabled()) << id;
    // Opening applies the setup and parameters but does not carry out the tuning, so integration
    // stays closed until the study is run below.
    EXPECT_FALSE(d.window.action(cmd::Integration)->isEnabled());
    EXPECT_TRUE(d.window.studies().runAction()->isEnabled());
    EXPECT_EQ(d.window.studies().recentStudies(), QStringList{study});

    d.window.studies().resultsFileAction()->trigger();
    EXPECT_EQ(d.window.shell().resultsFile(), d.file("window.res").toStdString());
    EXPECT_TRUE(d.window.studies().runStudy());
    EXPECT_EQ(d.lastMessage().kind, ScriptedConversation::Kind::Tell) << d.lastMessage().text;
    EXPECT_TRUE(d.window.action(cmd::Integration)->isEnabled());
    EXPECT_TRUE(d.window.action(cmd::Save)->isEnabled());

    std::string error;
    const auto parsed = batch::ParseStudy(kStudy, error);
    ASSERT_TRUE(parsed) << error;
    batch::RunOptions options;
    options.reportPath = d.file("batch.res").toStdString();
    options.quiet = true;
    // The batch run gets its own start-up state, so nothing the window has computed can make the
    // two files agree.
    DriveState fresh = MakeStartupState();
    ShellWorkingState working;
    std::ostringstream out, err;
    ASSERT_EQ(batch::RunStudy(*parsed, fresh, working, options, out, err), batch::kStudyDone)
        << err.str();
    const std::string bytes = ReadBytes(d.file("window.res"));
    // Two empty files would also compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(bytes.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    EXPECT_TRUE(bytes == ReadBytes(d.file("batch.res")));

    // F2 then appends its own section to the same file.
    d.window.action(cmd::Save)->trigger();
    EXPECT_GT(ReadBytes(d.file("window.res")).size(), bytes.size());
}

TEST(StudyCommands, RecentStudiesNewestFirstAtMostFive) {
    StudyDesk d;
    std::vector<QString> files;
    for (int i = 0; i < 7; ++i) {
        files.push_back(d.file(("s" + std::to_string(i) + ".json").c_str()));
        // An empty object is accepted as a study, which is enough to enter the list.
        WriteText(files.back(), "{}");
        ASSERT_TRUE(d.window.studies().openStudy(files.back()));
    }
    // After s0 to s6 the list holds 6, 5, 4, 3, 2. Opening s3 again moves it to the front without
    // a duplicate, giving 3, 6, 5, 4, 2, so s2 is still the fifth.
    ASSERT_TRUE(d.window.studies().openStudy(files[3]));  // opened again: first once more
    EXPECT_EQ(d.window.studies().recentStudies(),
              (QStringList{files[3], files[6], files[5], files[4], files[2]}));
    QMenu* file = d.window.menuBar()->actions().front()->menu();
    // The recent studies close the File menu, and the ampersand makes the digit the item's access
    // key.
    EXPECT_EQ(file->actions().back()->text(), "&5 " + files[2]);
}

}  // namespace
}  // namespace keldan::ui
