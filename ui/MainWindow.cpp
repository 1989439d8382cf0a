#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "commands/MainMenu.h"
#include "resources/StringTable.h"
#include "ui/AnalysisDialogs.h"
#include "ui/ComparisonWindow.h"
#include "ui/Dialogs.h"
#include "ui/GraphWidget.h"
#include "ui/HelpViewer.h"
#include "ui/LanguageMenu.h"
#include "ui/QtConversation.h"
#include "ui/StudyCommands.h"
#include "ui/VariationDialog.h"
#include "ui/VariationWindow.h"

namespace keldan::ui {
namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QKeySequence KeyOf(Key k) {
    switch (k) {
        case Key::F2:
            return Qt::Key_F2;
        case Key::F3:
            return Qt::Key_F3;
        case Key::F4:
            return Qt::Key_F4;
        case Key::F5:
            return Qt::Key_F5;
        case Key::F6:
            return Qt::Key_F6;
        case Key::F7:
            return Qt::Key_F7;
        case Key::F8:
            return Qt::Key_F8;
        case Key::AltX:
            return Qt::ALT | Qt::Key_X;
        case Key::ShiftF1:
            return Qt::SHIFT | Qt::Key_F1;
        case Key::None:
            break;
    }
    return {};
}

// A menu shows the text after a tab in its key column; the menu's "\b" (key name at the right
// edge) means the same there.
QString ItemText(std::string_view text) {
    QString s = Q(Translated(text));
    s.replace(QLatin1Char('\b'), QLatin1Char('\t'));
    return s;
}

// The popup an item's action stands in (the window holds the action too, for its key).
QMenu* MenuHolding(const QAction* action) {
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
    return nullptr;
}

}  // namespace

MainWindow::MainWindow(DriveState& state, Conversation* talk, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      ownTalk_(talk ? nullptr : std::make_unique<QtConversation>(this)),
      recorder_(talk ? *talk : *ownTalk_),
      shell_(state, recorder_, *this) {
    setWindowTitle(Q(LoadString(str::Title)));
    graph_ = new GraphWidget(state_.table, shell_.graph(), this);
    setCentralWidget(graph_);
    // The menu bar (its first layout loads the font database, its style draws pictures) and the
    // icon wait until the window is on the screen (finishStartup), so that it maps as soon as an
    // empty window does; they are in place before its first paint. The keys work at once.
    buildActions();
    studies_ = new StudyCommands(this, state_, shell_, recorder_, talk ? *talk : *ownTalk_);
    connect(studies_, &StudyCommands::driveChanged, this, [this] { followAvailability(); });
    language_ = new LanguageMenu(this, talk ? *talk : *ownTalk_, CurrentTextLanguage());
    followAvailability();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        resize(std::min(960, room.width() * 3 / 4), std::min(680, room.height() * 3 / 4));
    }
}

MainWindow::~MainWindow() = default;

// Every item's action, with its key: the keys work from the start and with every menu closed.
void MainWindow::buildActions() {
    for (const MenuPopup& popup : MainMenu()) {
        for (const MenuItem& item : popup.items) {
            if (item.id == CommandId{}) continue;
            auto* a = new QAction(ItemText(item.text), this);
            a->setShortcut(KeyOf(item.key));
            addAction(a);
            const CommandId id = item.id;
            connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
            actions_[id] = a;
            ids_[a] = id;
        }
    }
}

void MainWindow::buildMenu() {
    // The help popup stands at the right end of the bar: a bar of its own in the corner.
    auto* helpBar = new QMenuBar(menuBar());
    QMenu* fileMenu = nullptr;
    for (const MenuPopup& popup : MainMenu()) {
        const bool right = !popup.title.empty() && popup.title.front() == '\b';
        QMenu* menu = (right ? helpBar : menuBar())
                          ->addMenu(Q(Translated(right ? std::string_view(popup.title).substr(1)
                                                       : popup.title)));
        menu->installEventFilter(this);
        if (right) helpMenu_ = menu;
        if (popup.items.front().id == cmd::Save) fileMenu = menu;
        for (const MenuItem& item : popup.items) {
            if (item.id == CommandId{}) {
                menu->addSeparator();
                continue;
            }
            QAction* a = actions_.at(item.id);
            a->setParent(menu);  // an item belongs to its popup, as one the popup made would
            menu->addAction(a);
        }
    }
    menuBar()->setCornerWidget(helpBar, Qt::TopRightCorner);
    if (fileMenu) studies_->addTo(fileMenu);
    if (helpMenu_) language_->addTo(helpMenu_);
    // The comparison of the kept runs follows the analysis popup's own items, and the variation
    // of a parameter follows it; both wait for a run that shows what the window holds.
    if (QAction* last = action(cmd::FrequencyResponse)) {
        if (QMenu* analysis = MenuHolding(last)) {
            compare_ = analysis->addAction(Q(LoadString(str::CompareMenuItem)));
            compare_->setObjectName("compareRuns");
            compare_->setEnabled(!runs_.runs().empty());
            connect(compare_, &QAction::triggered, this, [this] { openComparison(); });
            vary_ = analysis->addAction(Q(LoadString(str::VaryMenuItem)));
            vary_->setObjectName("varyParameter");
            vary_->setEnabled(!runs_.runs().empty());
            connect(vary_, &QAction::triggered, this, [this] { openVariation(); });
        }
    }
}

QAction* MainWindow::action(CommandId commandId) const {
    const auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::runCommand(CommandId id) {
    recorder_.beginCommand(id);
    shell_.run(id);
    recorder_.endCommand(id, shell_.lastCommandDone());
    followAvailability();
}

void MainWindow::followAvailability() {
    for (const auto& [id, a] : actions_) a->setEnabled(shell_.availability().isEnabled(id));
}

void MainWindow::markRow(int row) {
    shell_.markRow(row);
}

void MainWindow::showEvent(QShowEvent* event) {
    if (startupPending_ && windowHandle()) windowHandle()->installEventFilter(this);
    QMainWindow::showEvent(event);
}

// At the first exposure the window is mapped; what it paints is laid out now, before the paint.
void MainWindow::finishStartup() {
    startupPending_ = false;
    windowHandle()->removeEventFilter(this);
    setWindowIcon(QIcon(QStringLiteral(":/keldan/keldan.png")));
    buildMenu();
    menuBar()->show();  // made after the window was shown, so shown here
    if (layout()) layout()->activate();
}

// F1 (Shift+F1 too) over a highlighted menu item opens that item's help and leaves the item
// alone; with nothing highlighted it opens the menu's topic.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (startupPending_ && watched == windowHandle() && event->type() == QEvent::Expose)
        finishStartup();
    auto* menu = qobject_cast<QMenu*>(watched);
    // The help popup opens leftwards from its title, so it stays over the window's right edge.
    if (menu && menu == helpMenu_ && event->type() == QEvent::Show) {
        const QWidget* bar = menuBar()->cornerWidget(Qt::TopRightCorner);
        const int right = bar->mapToGlobal(QPoint(bar->width(), 0)).x();
        if (menu->geometry().right() > right) menu->move(right - menu->width(), menu->y());
    }
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!menu || !key || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) {
        return QMainWindow::eventFilter(watched, event);
    }
    event->accept();
    if (event->type() == QEvent::ShortcutOverride) return true;
    const auto it = ids_.find(menu->activeAction());
    const CommandId id = it == ids_.end() ? cmd::Exit : it->second;
    for (QWidget* w = QApplication::activePopupWidget(); w; w = QApplication::activePopupWidget())
        w->close();
    shell_.helpOnMenuItem(id);
    return true;
}

void MainWindow::repaintGraph() {
    graph_->repaint();
}

void MainWindow::openResultsTable(int var) {
    if (openTable_) {
        openTable_(var);
        return;
    }
    OpenResultsTable(this, state_, var, [this](int row) { markRow(row); });
}

void MainWindow::showAbout() {
    if (showAbout_)
        showAbout_();
    else
        ShowAboutBox(this);
}

void MainWindow::showHelpIndex() {
    if (showHelp_)
        showHelp_(kHelpIndexPage);
    else
        ShowHelpIndex(this);
}

void MainWindow::showHelpOnHelp() {
    if (showHelp_)
        showHelp_(kHelpOnHelpPage);
    else
        ShowHelpOnHelp(this);
}

void MainWindow::showHelpTopic(int topic) {
    if (showHelp_)
        showHelp_(topic);
    else
        ShowHelpTopic(this, topic);
}

void MainWindow::closeWindow() {
    close();
}

void MainWindow::showTransientFigures(const RunAnalysis& run) {
    ShowTransientFigures(this, run);
}

void MainWindow::showFrequencyResponse() {
    ShowFrequencyResponse(this, state_);
}

void MainWindow::runCompleted(const DriveState& state, IntegrationMethod method,
                              std::int32_t variantNo, const RunAnalysis& run,
                              const RunTrace& trace) {
    runs_.keep(state, method, variantNo, run.figures, trace.trace());
    if (compare_) compare_->setEnabled(true);
    if (vary_) vary_->setEnabled(true);
    if (comparison_) comparison_->refresh();
}

VariationWindow* MainWindow::openVariation() {
    VariationDialog dialog(state_, this);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return showVariation(dialog.axes(), dialog.logScale());
}

VariationWindow* MainWindow::showVariation(const std::vector<batch::SweepAxis>& axes,
                                           bool logScale) {
    // The study the window holds, as File → Save study writes it: the configuration, the
    // parameters and the answers the person gave, so that every point is designed as the
    // window's drive was and the rows are those of the batch runner for the saved study.
    auto* window =
        new VariationWindow(recorder_.study(state_, shell_.working()), axes, logScale, runs_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setRunKept([this](int number) {
        if (compare_) compare_->setEnabled(true);
        ComparisonWindow* comparison = openComparison();
        comparison->refresh();
        std::vector<int> shown = comparison->chosenRuns();
        shown.push_back(number);
        comparison->choose(shown, comparison->chosenVars());
    });
    window->show();
    return window;
}

ComparisonWindow* MainWindow::openComparison() {
    if (!comparison_) {
        comparison_ = new ComparisonWindow(runs_, this);
        comparison_->setAttribute(Qt::WA_DeleteOnClose);
    }
    comparison_->show();
    comparison_->raise();
    comparison_->activateWindow();
    return comparison_;
}

}  // namespace keldan::ui
