/*
 * Opens, saves and runs study files for a window and keeps the list of the studies opened last.
 * Opening and running both start from a fresh drive record and session and work on local copies.
 * openStudy hands these to the window once each variant has been accepted, while runStudy hands
 * them over however the run ended. runStudy needs a study that openStudy has taken in before. The
 * menu actions ask for a path where one is needed and then call the public methods, which can also
 * be called directly with a path.
 */
#include "ui/StudyCommands.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QSettings>
#include <QTreeView>
#include <initializer_list>
#include <sstream>

#include "batch/OutputFile.h"
#include "batch/StudyCheck.h"
#include "batch/StudyConversation.h"
#include "batch/StudyFile.h"
#include "batch/StudyRunner.h"
#include "batch/StudyWriter.h"
#include "commands/ParamsDialog.h"
#include "commands/SetupCommand.h"
#include "resources/StringTable.h"

namespace keldan::ui {
namespace {

// With at most five entries, the number in front of a recent study stays a single digit that can
// serve as its menu key.
constexpr int kRecentCount = 5;
const QString kRecentKey = QStringLiteral("studies/recent");

// The length is passed on because a string_view need not end in a zero byte.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The way back from Q, in UTF-8 as well, so a path with non-ASCII letters comes through both
// unchanged.
std::string U(const QString& s) {
    return s.toUtf8().toStdString();
}

// A string-table text with its "%s" and "%d" filled in order.
std::string Filled(TextId id, std::initializer_list<std::string> values) {
    std::string text(LoadString(id));
    size_t at = 0;
    for (const std::string& v : values) {
        // A '%' and the character after it count as one placeholder, whichever letter that is, so
        // the table's text must not hold a literal percent sign here. Values left over once no
        // placeholder is found are dropped.
        at = text.find('%', at);
        if (at == std::string::npos || at + 1 >= text.size()) break;
        text.replace(at, 2, v);
        // The search goes on behind the value put in, so a '%' inside a path is not taken for the
        // next placeholder. With "%s: %s" and the value "a%b", the second search starts at 3, just
        // past the "b".
        at += v.size();
    }
    return text;
}

// The batch runner's messages for a window: "\n" as the message boxes' "\r\n".
std::string WindowText(const std::string& text) {
    // Line ends at the close of the text are cut after the conversion, so both characters have to
    // be popped: "a\nb\n" becomes "a\r\nb".
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

// The window becomes the QObject parent and so deletes this object. The drive record, shell,
// recorder and conversation are held by reference and must outlive it. The file chooser starts as
// the real dialog over the window.
StudyCommands::StudyCommands(QWidget* window, DriveState& state, Shell& shell,
                             batch::StudyRecorder& recorder, Conversation& talk)
    : QObject(window),
      window_(window),
      state_(state),
      shell_(shell),
      recorder_(recorder),
      talk_(talk),
      choose_([window](FileKind kind, const QString& start) {
          return ChooseFile(window, kind, start);
      }) {
    // The actions, with their keys, exist from the start; the File menu takes them when the
    // window builds its menu bar.
    open_ = new QAction(Q(LoadString(str::OpenStudyItem)), this);
    open_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    save_ = new QAction(Q(LoadString(str::SaveStudyItem)), this);
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    resultsFile_ = new QAction(Q(LoadString(str::ResultsFileItem)), this);
    run_ = new QAction(Q(LoadString(str::RunStudyItem)), this);
    run_->setEnabled(false);  // until a study is opened
    // A shortcut works only while its action belongs to a widget. Adding the actions to the window
    // makes the keys work without the File menu.
    for (QAction* a : {open_, save_, run_, resultsFile_}) window_->addAction(a);
    connect(open_, &QAction::triggered, this, [this] {
        const QString path = choose(FileKind::OpenStudy, openedPath_);
        if (!path.isEmpty()) openStudy(path);
    });
    connect(save_, &QAction::triggered, this, [this] {
        const QString path = choose(FileKind::SaveStudy, openedPath_);
        if (!path.isEmpty()) saveStudy(path);
    });
    connect(run_, &QAction::triggered, this, [this] { runStudy(); });
    connect(resultsFile_, &QAction::triggered, this, [this] {
        // The dialog starts at the results file now in use, whereas the two study items start at
        // the study last opened or saved.
        const QString path = choose(FileKind::ResultsFile, Q(shell_.resultsFile()));
        if (!path.isEmpty()) shell_.setResultsFile(U(path));
    });
}

// The menu and the separator must both be set before fillRecent uses them. fillRecent appends its
// entries at the menu's end, so an item added to the menu after this call would stand above the
// recent studies once the list is rebuilt.
void StudyCommands::addTo(QMenu* fileMenu) {
    menu_ = fileMenu;
    menu_->addSeparator();
    for (QAction* a : {open_, save_, resultsFile_, run_}) menu_->addAction(a);
    recentSeparator_ = menu_->addSeparator();
    fillRecent();
}

// May be called before or after addTo: without a menu fillRecent does nothing, and addTo fills the
// list itself.
void StudyCommands::setRecentStore(const QString& iniPath) {
    recentStore_ = iniPath;
    fillRecent();
}

// An unset chooser counts as a cancelled dialog, and the callers do nothing on an empty path.
QString StudyCommands::choose(FileKind kind, const QString& start) {
    return choose_ ? choose_(kind, start) : QString();
}

QString StudyCommands::ChooseFile(QWidget* owner, FileKind kind, const QString& start) {
    QFileDialog dialog(owner);
    const QString any = Q(LoadString(str::AnyFileFilter));
    switch (kind) {
        case FileKind::OpenStudy:
            dialog.setWindowTitle(Q(LoadString(str::OpenStudyCaption)));
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilters({Q(LoadString(str::StudyFilter)), any});
            break;
        case FileKind::SaveStudy:
            dialog.setWindowTitle(Q(LoadString(str::SaveStudyCaption)));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setNameFilters({Q(LoadString(str::StudyFilter)), any});
            dialog.setDefaultSuffix(QStringLiteral("json"));
            break;
        case FileKind::ResultsFile:
            // The save appends to the file chosen: an existing one is no file to warn about.
            dialog.setWindowTitle(Q(LoadString(str::ResultsFileCaption)));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            dialog.setNameFilters({Q(LoadString(str::ResultsFilter)), any});
            dialog.setDefaultSuffix(QStringLiteral("res"));
            break;
    }
    // The program's own dialog: the same on every desktop, and driven by keys alone.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Wide enough for a file's size and date beside its name, each column whole.
    dialog.resize(840, 500);
    // The views can be found as child widgets because the native dialog was switched off above, so
    // this loop must stay after that option.
    for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Set after the call for the whole header, which would otherwise overwrite it: the name
        // column takes the width the others leave.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (!start.isEmpty()) dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

// Reads, parses and checks the file, then tries its variants on local copies. Each failure returns
// before a member or the window's drive record is touched, so a faulty file leaves the study in
// use as it was.
bool StudyCommands::openStudy(const QString& path) {
    const std::string file = U(path);
    std::string error;
    const auto text = batch::ReadStudyFile(file, error);
    if (!text) {
        talk_.warn(LoadString(str::Attention), Filled(str::StudyNotRead, {file, error}));
        return false;
    }
    auto study = batch::ParseStudy(*text, error);
    // A failed parse skips the check, which would have no study to look at. Whichever of the two
    // fails leaves its text in `error` for the one message.
    if (!study || !batch::CheckStudyAgainstDialogs(*study, error)) {
        talk_.warn(LoadString(str::Attention), Filled(str::StudyFaulty, {file, error}));
        return false;
    }
    // The configuration and the parameters as the batch runner enters them, variant after
    // variant, from the program's start; the session's section count goes on.
    DriveState work = MakeStartupState();
    ShellWorkingState session;
    // The variant number is the one value carried over from the window's session; the rest starts
    // anew.
    session.VariantNo = shell_.working().VariantNo;
    std::ostringstream silent;
    for (const batch::Variant& v : study->variants) {
        batch::StudyConversation talk(v, silent, true);
        // A result of 0 from either command means the variant was refused, and the parameters are
        // not tried after a refused setup. `work` and `session` pass from one variant to the next,
        // so a later variant builds on the earlier ones.
        if (RunSetupCommand(work.config, session.SetupDefaultsPending, talk) == 0 ||
            RunParamsCommand(work, talk) == 0) {
            talk_.warn(LoadString(str::Attention), Filled(str::StudyFaulty, {file, talk.reason()}));
            return false;
        }
    }
    state_ = work;
    // The recorder has to see the study before the next line moves it into opened_.
    recorder_.opened(*study);
    opened_ = std::move(study);
    openedPath_ = path;
    // The flag is false because opening integrates nothing; runStudy passes whether its run was
    // completed.
    shell_.studyLoaded(false, session);
    run_->setEnabled(true);
    remember(path);
    emit driveChanged();
    talk_.tell(LoadString(str::Information), Filled(str::StudyOpened, {file}));
    return true;
}

// Writes what the recorder makes of the current drive record and session, not opened_. That one
// stays as it is, so runStudy goes on running the study as it was opened.
bool StudyCommands::saveStudy(const QString& path) {
    const std::string file = U(path);
    std::string error;
    if (!batch::WriteOutputFile(file, batch::WriteStudy(recorder_.study(state_, shell_.working())),
                                error)) {
        talk_.warn(LoadString(str::Attention), Filled(str::StudyNotWritten, {error}));
        return false;
    }
    // Changed after a successful write, so a failed save does not move the place where the next
    // dialog starts.
    openedPath_ = path;
    remember(path);
    talk_.tell(LoadString(str::Information), Filled(str::StudySaved, {file}));
    return true;
}

// Runs on the calling thread and returns when the run has ended. The window stays alive through
// the events handled in the progress callback.
bool StudyCommands::runStudy() {
    if (!opened_) return false;
    // A copy of its own, so the run does not depend on opened_ while events are being handled.
    const batch::Study study = *opened_;
    const int total = static_cast<int>(study.variants.size());
    QProgressDialog progress(window_);
    progress.setWindowTitle(Q(LoadString(str::Information)));
    progress.setCancelButtonText(Q(LoadString(str::StudyRunCancel)));
    progress.setRange(0, total);
    // Shows the dialog at once instead of after Qt's usual delay.
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setLabelText(Q(Filled(str::StudyRunProgress, {"1", std::to_string(total)})));
    progress.show();
    QCoreApplication::processEvents();

    batch::RunOptions options;
    options.reportPath = shell_.resultsFile();
    options.quiet = true;
    // `done` counts finished variants and the label names the one now under way: after 2 of 5 the
    // bar stands at 2 and the text gets 3 and 5. After the last one the label is left alone, since
    // there is no sixth. The result is false once the person has cancelled.
    options.progress = [&](std::size_t done, std::size_t all) {
        progress.setValue(static_cast<int>(done));
        if (done < all)
            progress.setLabelText(
                Q(Filled(str::StudyRunProgress, {std::to_string(done + 1), std::to_string(all)})));
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    // As the batch runner does: from the program's start, the section count going on.
    DriveState work = MakeStartupState();
    ShellWorkingState session;
    session.VariantNo = shell_.working().VariantNo;
    std::ostringstream out, err;
    const int code = batch::RunStudy(study, work, session, options, out, err);
    // Has to be read before close(), because closing a QProgressDialog counts as cancelling it.
    const bool cancelled = progress.wasCanceled();
    progress.close();
    // Taken over after a stopped run too, so the window shows the state the runner left behind,
    // and the recorder is given the study that belongs to it.
    state_ = work;
    recorder_.opened(study);
    shell_.studyLoaded(code == batch::kStudyDone, session);
    emit driveChanged();
    if (code == batch::kStudyDone) {
        talk_.tell(LoadString(str::Information),
                   Filled(str::StudyRunDone, {std::to_string(total), options.reportPath}));
        return true;
    }
    // A cancelled run may leave no message of its own, and then the cancel text serves as the
    // reason. Messages from the runner take precedence.
    const std::string why = cancelled && err.str().empty()
                                ? std::string(LoadString(str::StudyRunCancel))
                                : WindowText(err.str());
    talk_.warn(LoadString(str::Attention), Filled(str::StudyRunStopped, {why}));
    return false;
}

// Each call makes a new QSettings, which writes its changes out when it is destroyed, so a list
// stored by remember can be read by the next call.
std::unique_ptr<QSettings> StudyCommands::settings() const {
    if (recentStore_.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("keldan"), QStringLiteral("keldan"));
    return std::make_unique<QSettings>(recentStore_, QSettings::IniFormat);
}

QStringList StudyCommands::recentStudies() const {
    return settings()->value(kRecentKey).toStringList();
}

void StudyCommands::remember(const QString& path) {
    QStringList list = recentStudies();
    // The absolute path makes one file one entry, however it was named. Opening C with A, B, C in
    // the list gives C, A, B.
    const QString full = QFileInfo(path).absoluteFilePath();
    list.removeAll(full);
    list.prepend(full);
    while (list.size() > kRecentCount) list.removeLast();
    settings()->setValue(kRecentKey, list);
    fillRecent();
}

// The studies opened last, newest first, each by its number and path.
void StudyCommands::fillRecent() {
    if (menu_ == nullptr) return;
    for (QAction* a : recent_) {
        menu_->removeAction(a);
        delete a;
    }
    recent_.clear();
    const QStringList list = recentStudies();
    // Without recent studies the separator would stand at the menu's end with nothing below it.
    recentSeparator_->setVisible(!list.isEmpty());
    for (int i = 0; i < list.size(); ++i) {
        // The "&" makes the number the entry's menu key. The number is filled in before the path,
        // so a "%1" within a path stays as it is.
        QAction* a = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(list[i]));
        const QString path = list[i];
        connect(a, &QAction::triggered, this, [this, path] { openStudy(path); });
        recent_.append(a);
    }
}

}  // namespace keldan::ui
