#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "batch/Study.h"
#include "batch/StudyRecorder.h"
#include "commands/Shell.h"
#include "core/DriveState.h"

class QAction;
class QMenu;
class QSettings;
class QWidget;

namespace keldan::ui {

// The File menu's study items: open a study file, save the one the window holds, choose the
// results file F2 appends to, run the opened study as the batch runner does, and the studies
// opened last. Messages go through the window's conversation; the file dialogs and the place the
// recent studies are kept are replaceable, so that tests never wait in a nested modal loop.
class StudyCommands : public QObject {
    Q_OBJECT
  public:
    enum class FileKind { OpenStudy, SaveStudy, ResultsFile };
    // Gives the chosen path, or an empty text when the person cancelled.
    using FileChooser = std::function<QString(FileKind kind, const QString& start)>;

    StudyCommands(QWidget* window, DriveState& state, Shell& shell, batch::StudyRecorder& recorder,
                  Conversation& talk);

    // Appends the items to the File menu, after a separator.
    void addTo(QMenu* fileMenu);

    void setFileChooser(FileChooser choose) { choose_ = std::move(choose); }
    // The settings file the recent studies are kept in (the user's own unless set).
    void setRecentStore(const QString& iniPath);

    bool openStudy(const QString& path);
    bool saveStudy(const QString& path);
    // Runs the opened study through the batch runner's commands into the results file; false
    // when a command refused it or the run was stopped.
    bool runStudy();

    QAction* openAction() const { return open_; }
    QAction* saveAction() const { return save_; }
    QAction* resultsFileAction() const { return resultsFile_; }
    QAction* runAction() const { return run_; }
    QStringList recentStudies() const;

    // The study dialogs' own pick of a file, in the program's look.
    static QString ChooseFile(QWidget* owner, FileKind kind, const QString& start);

  signals:
    // The drive record changed outside the menu's commands: the window follows the availability.
    void driveChanged();

  private:
    QString choose(FileKind kind, const QString& start);
    std::unique_ptr<QSettings> settings() const;
    void remember(const QString& path);
    void fillRecent();

    QWidget* window_;
    DriveState& state_;
    Shell& shell_;
    batch::StudyRecorder& recorder_;
    Conversation& talk_;
    FileChooser choose_;
    QString recentStore_;
    std::optional<batch::Study> opened_;
    QString openedPath_;
    QMenu* menu_ = nullptr;
    QAction *open_ = nullptr, *save_ = nullptr, *resultsFile_ = nullptr, *run_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recent_;
};

}  // namespace keldan::ui
