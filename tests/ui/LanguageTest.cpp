/*
 * Checks how the window's language is chosen, kept and applied: from locale and stored choice,
 * through the translators, to the help pages and the language submenu. Locales are passed in as
 * values and settings live in temporary ini files, so neither the machine's locale nor the user's
 * settings decide a result. The text language is shared by the whole process. Tests that change it
 * therefore use a fixture that sets it back to Russian, the language the window tests at the end
 * expect.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <set>

#include "commands/CommandAvailability.h"
#include "commands/HelpTopics.h"
#include "support/ScriptedConversation.h"
#include "ui/HelpViewer.h"
#include "ui/Language.h"
#include "ui/LanguageMenu.h"
#include "ui/MainWindow.h"

namespace keldan::ui {
namespace {

using keldan::testing::ScriptedConversation;
constexpr TextLanguage kRu = TextLanguage::Russian, kEn = TextLanguage::English;

// One row of the locale table; why is printed when the row fails.
struct LocaleCase {
    const char* why;
    LocaleEnvironment env;
    TextLanguage expected;
};

class SystemLanguage : public ::testing::TestWithParam<LocaleCase> {};

// The first non-empty value of LC_ALL, LC_MESSAGES and LANG decides alone. With LC_ALL "C" and
// LANG "en_US.UTF-8" the answer is Russian, because C, POSIX and an unset locale count as Russian
// and LANG is not consulted. A named language other than Russian gives English, so "uk_UA.UTF-8"
// does too.
TEST_P(SystemLanguage, FollowsTheLocaleAsTheCLibraryReadsIt) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(LanguageOfLocale(c.env), c.expected) << c.why;
    // A choice in the window goes before the locale, whatever it says.
    EXPECT_EQ(LanguageOf(LanguageChoice::System, c.env), c.expected) << c.why;
    EXPECT_EQ(LanguageOf(LanguageChoice::Russian, c.env), kRu) << c.why;
    EXPECT_EQ(LanguageOf(LanguageChoice::English, c.env), kEn) << c.why;
}

// Fields: LC_ALL, LC_MESSAGES, LANG.
INSTANTIATE_TEST_SUITE_P(
    Locales, SystemLanguage,
    ::testing::Values(
        LocaleCase{"nothing set", {"", "", ""}, kRu},
        LocaleCase{"Russian", {"", "", "ru_RU.UTF-8"}, kRu},
        LocaleCase{"Russian without a territory", {"", "", "ru"}, kRu},
        LocaleCase{"English", {"", "", "en_US.UTF-8"}, kEn},
        LocaleCase{"British English", {"", "", "en_GB"}, kEn},
        LocaleCase{"another language", {"", "", "de_DE@euro"}, kEn},
        LocaleCase{"Ukrainian is not Russian", {"", "", "uk_UA.UTF-8"}, kEn},
        LocaleCase{"C", {"", "", "C"}, kRu}, LocaleCase{"C.UTF-8", {"", "", "C.UTF-8"}, kRu},
        LocaleCase{"POSIX", {"", "", "POSIX"}, kRu},
        LocaleCase{"LC_ALL before LANG", {"ru_RU.UTF-8", "", "en_US.UTF-8"}, kRu},
        LocaleCase{"LC_ALL before LC_MESSAGES", {"en_US.UTF-8", "ru_RU.UTF-8", ""}, kEn},
        LocaleCase{"LC_MESSAGES before LANG", {"", "en_GB.UTF-8", "ru_RU.UTF-8"}, kEn},
        LocaleCase{"a C LC_ALL hides LANG", {"C", "", "en_US.UTF-8"}, kRu},
        LocaleCase{"an empty LC_ALL is not set", {"", "", "en_US.UTF-8"}, kEn},
        LocaleCase{"a language without a territory", {"", "", "de"}, kEn}));

TEST(LanguageChoice, IsKeptInTheSettingsAndAnythingElseIsTheSystems) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("keldan.ini"), QSettings::IniFormat);
    EXPECT_EQ(StoredLanguageChoice(settings), LanguageChoice::System);
    // System comes last on purpose: it has to remove the key that the Russian choice has just
    // written, which the check after the loop confirms.
    for (LanguageChoice c :
         {LanguageChoice::English, LanguageChoice::Russian, LanguageChoice::System}) {
        StoreLanguageChoice(settings, c);
        // A second object on the same file stands in for the next start. Within one process
        // QSettings objects on one file see each other's changes at once, so no sync is needed.
        QSettings again(dir.filePath("keldan.ini"), QSettings::IniFormat);
        EXPECT_EQ(StoredLanguageChoice(again), c);
    }
    EXPECT_FALSE(settings.contains("language")) << "the system's language leaves no key";
    // An unknown value is read as the system's choice, not reported as an error.
    settings.setValue("language", "fr");
    EXPECT_EQ(StoredLanguageChoice(settings), LanguageChoice::System);
}

// The translators change the language of the texts for as long as they live, and leave the
// process as it was.
struct TranslatorsFixture : ::testing::Test {
    // Runs after the test body even when an assertion ended it early, so an English test cannot
    // leak its language into later ones.
    ~TranslatorsFixture() override { SetTextLanguage(TextLanguage::Russian); }
    // The program's source texts are Russian and translate() returns the source when no translator
    // answers. "Отмена" therefore needs no loaded file, while "Cancel" proves that the English one
    // is in use.
    static QString Cancel() { return QCoreApplication::translate("DialogButtons", "Отмена"); }
    // The reverse of Cancel(): Qt's source texts are English, so "Cancel" is what comes back
    // without a Qt translation and "Отмена" proves that qtbase_ru.qm is in use.
    static QString QtsOwnCancel() {
        return QCoreApplication::translate("QPlatformTheme", "Cancel");
    }
};

TEST_F(TranslatorsFixture, EnglishLoadsTheWindowsTextsAndTellsTheQtFreeOnes) {
    {
        // Lives in a block of its own so that its destructor has run before the last check of the
        // test.
        WindowTranslators english(*QCoreApplication::instance(), kEn);
        EXPECT_TRUE(english.loaded().contains("keldan_ui_en.qm"))
            << english.loaded().join(' ').toStdString();
        EXPECT_FALSE(english.loaded().contains("qtbase_ru.qm"));
        EXPECT_EQ(CurrentTextLanguage(), kEn);
        EXPECT_EQ(Cancel(), "Cancel");
        EXPECT_EQ(QtsOwnCancel(), "Cancel");
    }
    EXPECT_EQ(Cancel(), QString::fromUtf8("Отмена")) << "the translator is removed with its owner";
}

TEST_F(TranslatorsFixture, RussianLoadsQtsOwnRussianTextsWhereTheyAreInstalled) {
    const QString qtDir = WindowTranslators::DefaultQtTranslations();
    ASSERT_TRUE(QFile::exists(qtDir + "/qtbase_ru.qm"))
        << "Qt's translations (qt6-translations-l10n) are not installed in " << qtDir.toStdString();
    {
        WindowTranslators russian(*QCoreApplication::instance(), kRu);
        // The only file needed for Russian, as the program's own texts are already Russian in the
        // source.
        EXPECT_EQ(russian.loaded(), QStringList{"qtbase_ru.qm"});
        EXPECT_EQ(CurrentTextLanguage(), kRu);
        EXPECT_EQ(QtsOwnCancel(), QString::fromUtf8("Отмена"));
        EXPECT_EQ(Cancel(), QString::fromUtf8("Отмена"));
    }
    // Without Qt's translations the window still starts; Qt's texts stay English.
    QTemporaryDir empty;
    // Created after the translators of the block above are gone; otherwise they would still answer
    // for Qt's texts. The empty directory takes the place of the installed translations.
    WindowTranslators bare(*QCoreApplication::instance(), kRu, empty.path());
    EXPECT_TRUE(bare.loaded().isEmpty());
    EXPECT_EQ(QtsOwnCancel(), "Cancel");
}

// Each English text keeps what the code fills into its source and the key its source marks,
// and reads without Cyrillic letters (the language menu names Russian in Russian on purpose).
TEST(WindowTranslation, EveryEntryKeepsItsPlaceholdersAndAccelerator) {
    // Reads the translation source from the source tree, so KELDAN_SOURCE_DIR must be set when the
    // test runs.
    QFile ts(qEnvironmentVariable("KELDAN_SOURCE_DIR") + "/translations/keldan_ui_en.ts");
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << ts.fileName().toStdString();
    QXmlStreamReader xml(&ts);
    // Kept across loop turns: a context name holds for all the messages that follow it, and a
    // source text for the translation after it.
    QString context, source;
    int entries = 0;
    const QRegularExpression placeholder(R"(%\d)"), cyrillic(R"([\x{0400}-\x{04FF}])");
    // A multiset ignores order but counts repeats: "%1 of %2" matches "%2: %1", while "%1 %1" does
    // not match "%1". The pattern takes one digit, so "%12" counts as "%1".
    const auto placeholders = [&](const QString& s) {
        std::multiset<QString> found;
        for (auto m = placeholder.globalMatch(s); m.hasNext();) found.insert(m.next().captured());
        return found;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // readElementText stops on the closing tag, which has the same name, so no more than one
        // of these three comparisons matches in a turn. A nested element inside a text raises a
        // reader error, which ends the loop and is caught by hasError below.
        if (xml.name() == u"name") context = xml.readElementText();
        if (xml.name() == u"source") source = xml.readElementText();
        if (xml.name() != u"translation") continue;
        const QString english = xml.readElementText();
        ++entries;
        SCOPED_TRACE((context + ": " + source).toStdString());
        EXPECT_FALSE(english.isEmpty());
        EXPECT_EQ(placeholders(english), placeholders(source));
        // Compares only whether a key is marked at all, since the marked letter normally differs
        // between the languages.
        EXPECT_EQ(english.count('&') > 0, source.count('&') > 0) << english.toStdString();
        if (context != "LanguageMenu") {
            EXPECT_FALSE(english.contains(cyrillic)) << english.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Guards against a file that parses but holds few or no entries, for which the loop would
    // check next to nothing.
    EXPECT_GT(entries, 50);
}

// The English help page for a name when it is written, else the Russian; a link from an English
// page to one not yet written reads the Russian page under the English address.
TEST(HelpLanguage, EnglishPagesWhereTheyAreWrittenRussianOtherwise) {
    // A made-up list of existing pages, so the results do not change as real pages get translated.
    const std::set<QString> written = {"/help/en/index.html", "/help/en/topic-1001.html"};
    const auto exists = [&](const QString& path) { return written.count(path) > 0; };
    struct Case {
        const char* page;
        TextLanguage language;
        const char* url;
    } const cases[] = {
        {"index.html", kEn, "qrc:/help/en/index.html"},
        {"topic-1001.html", kEn, "qrc:/help/en/topic-1001.html"},
        {"topic-1002.html", kEn, "qrc:/help/topic-1002.html"},
        {"index.html", kRu, "qrc:/help/index.html"},
        {"topic-1001.html", kRu, "qrc:/help/topic-1001.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpPageUrl(c.page, c.language, exists).toString(), c.url) << c.page;

    // Only a qrc address under /help/en/ whose page is absent from the list is redirected:
    // "topic-1002.html#limits" loses the "en/" and keeps its anchor. The web address has the same
    // path shape and must come back unchanged.
    const struct {
        const char* asked;
        const char* read;
    } loads[] = {
        {"qrc:/help/en/topic-1001.html", "qrc:/help/en/topic-1001.html"},
        {"qrc:/help/en/topic-1002.html", "qrc:/help/topic-1002.html"},
        {"qrc:/help/en/topic-1002.html#limits", "qrc:/help/topic-1002.html#limits"},
        {"qrc:/help/topic-1002.html", "qrc:/help/topic-1002.html"},
        {"https://example.org/help/en/x.html", "https://example.org/help/en/x.html"},
    };
    for (const auto& l : loads)
        EXPECT_EQ(HelpPageToLoad(QUrl(l.asked), exists).toString(), l.read) << l.asked;
}

QWidget* OpenHelpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "keldanHelp" && w->isVisible()) return w;
    return nullptr;
}

// Gives the text as Qt renders it, so that it can be compared with what the browser shows. An
// unreadable page gives an empty string, which the caller rules out by first requiring the
// browser's text not to be empty.
QString PlainTextOfPage(const QString& resource) {
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));
    return doc.toPlainText();
}

// In English the viewer opens the English address of a page, and shows the English page where it
// is written, the Russian one where it is not: never an empty page.
TEST_F(TranslatorsFixture, TheEnglishHelpViewerShowsEveryPageUnderItsEnglishAddress) {
    // Set before the window opens, because the address is compared with the one HelpPageUrl gives
    // for the current language.
    SetTextLanguage(kEn);
    ShowHelpTopic(nullptr, kHelpTopicMenu);
    QWidget* help = OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    auto* browser = help->findChild<QTextBrowser*>();
    const QString topic = QStringLiteral("topic-%1.html").arg(kHelpTopicMenu);
    EXPECT_EQ(browser->source(), HelpPageUrl(topic));
    // Lists the Russian pages only, as entryList does not descend into en/.
    for (const QString& page : QDir(":/help").entryList({"*.html"})) {
        SCOPED_TRACE(page.toStdString());
        browser->setSource(QUrl("qrc:/help/en/" + page));
        const QString written =
            QFile::exists(":/help/en/" + page) ? ":/help/en/" + page : ":/help/" + page;
        // The address stays English even when Russian text is shown. Relative links resolve
        // against it, so a link to "topic-1002.html" asks for the page under en/ again.
        EXPECT_EQ(browser->source().toString(), "qrc:/help/en/" + page);
        EXPECT_FALSE(browser->toPlainText().isEmpty());
        EXPECT_EQ(browser->toPlainText(), PlainTextOfPage(written));
    }
    help->close();
}

// The help popup ends with the language submenu; a choice is kept, and one that changes the
// language tells, in both languages, that it takes effect at the next start.
struct LanguageDesk {
    LanguageDesk() : window(state, &talk) {
        // A private ini file keeps the user's own choice out of the test and untouched by it.
        window.language().setStore(dir.filePath("keldan.ini"));
        // The locale agrees with the Russian window, so choosing the system's language is no
        // change until a test sets another locale.
        window.language().setLocale({"", "", "ru_RU.UTF-8"});
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Reads the file through a fresh QSettings. A missing key gives an empty string, which is how
    // the system's choice appears here.
    QString stored() const {
        return QSettings(dir.filePath("keldan.ini"), QSettings::IniFormat)
            .value("language")
            .toString();
    }
    // The order of these members matters: the window is given the state and the conversation, so
    // both must be built before it and destroyed after it.
    QTemporaryDir dir;
    DriveState state = MakeStartupState();
    ScriptedConversation talk;
    MainWindow window;
};

TEST(LanguageMenuInWindow, StandsLastInTheHelpPopupAndKeepsTheChoice) {
    LanguageDesk desk;
    QMenu* submenu = desk.window.language().menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->title(), QString::fromUtf8("Язык / Language"));
    // The help popup is found as the parent of the About action, so the test does not depend on
    // the popup's title. A parent that is not a menu gives null and stops the test below.
    QMenu* help = desk.window.action(cmd::About)
                      ? qobject_cast<QMenu*>(desk.window.action(cmd::About)->parent())
                      : nullptr;
    ASSERT_NE(help, nullptr);
    ASSERT_FALSE(help->actions().isEmpty());
    EXPECT_EQ(help->actions().back(), submenu->menuAction());
    QStringList items;
    for (QAction* a : submenu->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("Как в системе / As the system"),
                                  QString::fromUtf8("Русский"), "English"}));
    // Nothing has been stored yet, so the system's choice is the one marked.
    EXPECT_TRUE(desk.window.language().action(LanguageChoice::System)->isChecked());

    // The window speaks Russian: English changes it, at the next start.
    desk.window.language().action(LanguageChoice::English)->trigger();
    EXPECT_EQ(desk.stored(), "en");
    EXPECT_TRUE(desk.window.language().action(LanguageChoice::English)->isChecked());
    ASSERT_EQ(desk.talk.messages.size(), 1u);
    EXPECT_EQ(desk.talk.messages[0].kind, ScriptedConversation::Kind::Tell);
    EXPECT_EQ(desk.talk.messages[0].caption, "Язык / Language");
    EXPECT_NE(desk.talk.messages[0].text.find("при следующем запуске"), std::string::npos);
    EXPECT_NE(desk.talk.messages[0].text.find("started again"), std::string::npos);

    // Back to what the window speaks: kept, nothing to tell; the system's (Russian here) too.
    desk.window.language().action(LanguageChoice::Russian)->trigger();
    EXPECT_EQ(desk.stored(), "ru");
    desk.window.language().action(LanguageChoice::System)->trigger();
    EXPECT_EQ(desk.stored(), "");
    // The record accumulates over the whole test, so a count still at one means that the last two
    // choices told nothing.
    EXPECT_EQ(desk.talk.messages.size(), 1u);
}

TEST(LanguageMenuInWindow, TheSystemsLanguageTellsWhenTheLocaleDiffersFromTheWindow) {
    LanguageDesk desk;
    // Picked while window and locale are both Russian, so it tells nothing, and the single message
    // counted below belongs to the switch to the system's language.
    desk.window.language().action(LanguageChoice::Russian)->trigger();
    desk.window.language().setLocale({"", "", "en_US.UTF-8"});
    desk.window.language().action(LanguageChoice::System)->trigger();
    ASSERT_EQ(desk.talk.messages.size(), 1u) << "the system speaks English, the window Russian";
    // A new window reads the kept choice.
    MainWindow again(desk.state, &desk.talk);
    // The mark follows the file at the moment setStore reads it.
    again.language().setStore(desk.dir.filePath("keldan.ini"));
    EXPECT_TRUE(again.language().action(LanguageChoice::System)->isChecked());
    // The system's choice leaves no key and could pass for a mere default. Writing "en" behind the
    // window's back and setting the store again shows that the mark really comes from the file.
    QSettings(desk.dir.filePath("keldan.ini"), QSettings::IniFormat).setValue("language", "en");
    again.language().setStore(desk.dir.filePath("keldan.ini"));
    EXPECT_TRUE(again.language().action(LanguageChoice::English)->isChecked());
}

}  // namespace
}  // namespace keldan::ui
