#include "ui/HelpViewer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "resources/StringTable.h"
#include "ui/HelpFigures.h"

namespace keldan::ui {
namespace {

const QString kIndexPage = QStringLiteral("index.html");
const QString kHelpOnHelpPage = QStringLiteral("using-help.html");

QString TopicPage(int topic) {
    return QStringLiteral("topic-%1.html").arg(topic);
}

bool ResourceExists(const QString& path) {
    return QFile::exists(QLatin1Char(':') + path);
}

// A page's <img src="figure:NAME"> is painted by the help's figure code when the page asks for
// it; everything else loads as the browser would.
class FigureBrowser : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;

  protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("figure")) {
            const QImage figure = HelpFigure(name.path());
            if (!figure.isNull()) return figure;
        }
        if (type == QTextDocument::HtmlResource)
            return QTextBrowser::loadResource(type, HelpPageToLoad(name, ResourceExists));
        return QTextBrowser::loadResource(type, name);
    }
};

// One window for all help: it stays open beside the main window and follows links between the
// pages; a topic without a page of its own falls back to the index with a note saying so.
class HelpWindow : public QWidget {
  public:
    explicit HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
        setObjectName(QStringLiteral("keldanHelp"));
        setAttribute(Qt::WA_DeleteOnClose);
        const std::string_view title = LoadString(str::Title);
        setWindowTitle(QCoreApplication::translate("HelpViewer", "Справка — %1")
                           .arg(QString::fromUtf8(title.data(), qsizetype(title.size()))));
        auto* back = new QPushButton(QCoreApplication::translate("HelpViewer", "< &Назад"), this);
        auto* forward =
            new QPushButton(QCoreApplication::translate("HelpViewer", "&Вперед >"), this);
        auto* index =
            new QPushButton(QCoreApplication::translate("HelpViewer", "&Содержание"), this);
        back->setObjectName(QStringLiteral("back"));
        forward->setObjectName(QStringLiteral("forward"));
        index->setObjectName(QStringLiteral("index"));
        note_ = new QLabel(this);
        note_->setObjectName(QStringLiteral("note"));
        note_->setWordWrap(true);
        note_->setStyleSheet(QStringLiteral("QLabel { background: #fff6cc; padding: 4px; }"));
        note_->hide();
        browser_ = new FigureBrowser(this);
        browser_->setOpenExternalLinks(true);
        browser_->document()->setDocumentMargin(12);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addWidget(index);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(note_);
        layout->addWidget(browser_);

        back->setEnabled(false);
        forward->setEnabled(false);
        connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
        connect(index, &QPushButton::clicked, this, [this] { open(HelpPageUrl(kIndexPage)); });
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            if (!keepNote_) note_->hide();
        });
        // Escape puts the help away, as it closes a dialog; a dialog behind it stays open.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        resize(640, 560);
    }

    void open(const QUrl& page, const QString& note = {}) {
        keepNote_ = !note.isEmpty();
        note_->setText(note);
        note_->setVisible(keepNote_);
        browser_->setSource(page);
        keepNote_ = false;
    }

  private:
    QTextBrowser* browser_;
    QLabel* note_;
    bool keepNote_ = false;
};

QPointer<HelpWindow> theWindow;

QWidget* MainWindowOf(QWidget* w) {
    while (w && w->parentWidget()) w = w->parentWidget();
    return w;
}

// A modal dialog blocks every window but its own children, so help asked for from a dialog
// stands as the dialog's child while it is open, and goes back to the main window when the
// dialog closes instead of closing with it.
class DialogWatch : public QObject {
  public:
    DialogWatch(QWidget* dialog, QWidget* home) : QObject(dialog), home_(home) {
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && theWindow && theWindow->parent() == watched) {
            // The dialog has hidden its child windows by now; a help window the person closed
            // is gone (it deletes itself), so one that is still here is shown again.
            const QRect where = theWindow->geometry();
            theWindow->setParent(home_, Qt::Window);
            theWindow->setGeometry(where);
            theWindow->show();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> home_;
};

// The first time, beside the main window on its right when the screen has room there, else
// over its right part; later the window stays where the person put it.
void PlaceBeside(QWidget& help, const QWidget* home) {
    if (!home || !home->isVisible() || !home->screen()) return;
    const QRect screen = home->screen()->availableGeometry();
    const QRect main = home->frameGeometry();
    const int width = std::min(help.width(), screen.width());
    int x = main.right() + 8;
    if (x + width > screen.right()) x = std::max(screen.left(), screen.right() - width);
    help.move(x, std::max(screen.top(), main.top()));
}

HelpWindow& Window(QWidget* owner) {
    QWidget* home = MainWindowOf(owner);
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* parent = modal ? modal : home;
    if (!theWindow) {
        theWindow = new HelpWindow(parent);
        PlaceBeside(*theWindow, home);
    } else if (theWindow->parentWidget() != parent) {
        const QRect where = theWindow->geometry();
        theWindow->setParent(parent, Qt::Window);
        theWindow->setGeometry(where);
    }
    if (modal && !modal->property("keldanHelpWatch").toBool()) {
        modal->setProperty("keldanHelpWatch", true);
        new DialogWatch(modal, home == modal ? nullptr : home);
    }
    theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
    return *theWindow;
}

}  // namespace

QUrl HelpPageUrl(const QString& page, TextLanguage language,
                 const std::function<bool(const QString&)>& exists) {
    const QString english = QStringLiteral("/help/en/") + page;
    if (language == TextLanguage::English && exists(english))
        return QUrl(QStringLiteral("qrc") + QLatin1Char(':') + english);
    return QUrl(QStringLiteral("qrc:/help/") + page);
}

QUrl HelpPageToLoad(const QUrl& url, const std::function<bool(const QString&)>& exists) {
    const QString english = QStringLiteral("/help/en/");
    if (url.scheme() != QLatin1String("qrc") || !url.path().startsWith(english) ||
        exists(url.path()))
        return url;
    QUrl russian = url;
    russian.setPath(QStringLiteral("/help/") + url.path().mid(english.size()));
    return russian;
}

QUrl HelpPageUrl(const QString& page) {
    return HelpPageUrl(page, CurrentTextLanguage(), ResourceExists);
}

void ShowHelpIndex(QWidget* owner) {
    Window(owner).open(HelpPageUrl(kIndexPage));
}

void ShowHelpOnHelp(QWidget* owner) {
    Window(owner).open(HelpPageUrl(kHelpOnHelpPage));
}

void ShowHelpTopic(QWidget* owner, int topic) {
    const QString page = TopicPage(topic);
    if (ResourceExists(QStringLiteral("/help/") + page)) {
        Window(owner).open(HelpPageUrl(page));
        return;
    }
    Window(owner).open(HelpPageUrl(kIndexPage),
                       QCoreApplication::translate(
                           "HelpViewer", "Раздел справки %1 не найден; открыто содержание.")
                           .arg(topic));
}

}  // namespace keldan::ui
