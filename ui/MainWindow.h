#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "batch/StudyRecorder.h"
#include "batch/Sweep.h"
#include "commands/Shell.h"
#include "core/DriveState.h"
#include "view/RunStore.h"

class QAction;
class QMenu;

namespace keldan::ui {

class ComparisonWindow;
class VariationWindow;
class GraphWidget;
class LanguageMenu;
class StudyCommands;

// The program's one main window: the menu and its keys, the graph as the client area, and the
// commands carried out through the shell. The dialogs the commands open are owned by this window.
class MainWindow : public QMainWindow, private ShellView {
    Q_OBJECT
  public:
    // Without a conversation of its own the window talks to the person through real dialogs.
    explicit MainWindow(DriveState& state, Conversation* talk = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The selected row of an open results table (-1: none), sent while the table is open.
    void markRow(int row);

    QAction* action(CommandId commandId) const;
    GraphWidget* graph() const { return graph_; }
    const GraphSelection& graphSelection() const { return shell_.graph(); }
    const Shell& shell() const { return shell_; }
    // The File menu's study items.
    StudyCommands& studies() const { return *studies_; }
    // The help popup's language submenu, at its end.
    LanguageMenu& language() const { return *language_; }
    // The completed runs kept for comparison, and their window (null until it is opened).
    const RunStore& runs() const { return runs_; }
    ComparisonWindow* openComparison();
    // Анализ → Вариация параметра: the dialog, then the sweep's window (null when cancelled);
    // the window alone for axes already chosen.
    VariationWindow* openVariation();
    VariationWindow* showVariation(const std::vector<batch::SweepAxis>& axes, bool logScale);

    // What opens modal windows of its own, replaceable so that a test drives the window without
    // a nested modal loop. Help pages: kHelpIndexPage, kHelpOnHelpPage or a topic number.
    static constexpr int kHelpIndexPage = -1, kHelpOnHelpPage = -2;
    void setResultsTableOpener(std::function<void(int var)> open) { openTable_ = std::move(open); }
    void setAboutBox(std::function<void()> show) { showAbout_ = std::move(show); }
    void setHelp(std::function<void(int page)> show) { showHelp_ = std::move(show); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildActions();
    void buildMenu();
    void finishStartup();
    void runCommand(CommandId id);
    void followAvailability();

    // ShellView
    void repaintGraph() override;
    void openResultsTable(int var) override;
    void showAbout() override;
    void showHelpIndex() override;
    void showHelpOnHelp() override;
    void showHelpTopic(int topic) override;
    void closeWindow() override;
    void showTransientFigures(const RunAnalysis& run) override;
    void showFrequencyResponse() override;
    void runCompleted(const DriveState& state, IntegrationMethod method, std::int32_t variantNo,
                      const RunAnalysis& run, const RunTrace& trace) override;

    DriveState& state_;
    std::unique_ptr<Conversation> ownTalk_;
    batch::StudyRecorder recorder_;  // between the shell and the person: the study's answers
    Shell shell_;
    GraphWidget* graph_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    std::map<CommandId, QAction*> actions_;
    std::map<QAction*, CommandId> ids_;
    std::function<void(int)> openTable_;
    std::function<void()> showAbout_;
    std::function<void(int)> showHelp_;
    bool startupPending_ = true;  // the menu bar and the icon wait for the first exposure
    StudyCommands* studies_ = nullptr;
    LanguageMenu* language_ = nullptr;
    RunStore runs_;
    QAction* compare_ = nullptr;  // Анализ → Сравнение прогонов, after the menu's own items
    QPointer<ComparisonWindow> comparison_;
    QAction* vary_ = nullptr;  // Анализ → Вариация параметра, after the comparison
};

}  // namespace keldan::ui
