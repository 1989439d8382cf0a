/*
 * Resolves which language the window speaks and installs the translators for it. A stored choice
 * of Russian or English wins outright, while System falls through to the locale variables, reduced
 * to a bare language code. WindowTranslators then sets the language of the Qt-free texts, loads
 * the files that language needs and owns them until it is destroyed.
 */
#include "ui/Language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace keldan::ui {
namespace {

const QString kLanguageKey = QStringLiteral("language");
const QString kCompiledIn = QStringLiteral(":/keldan/translations");

// "ru_RU.UTF-8", "ru", "de_DE@euro" → "ru", "ru", "de"; C and POSIX say no language.
QString LanguageCode(const QString& locale) {
    // The encoding and modifier go first, then the region, so "en-US" gives "en" and "C.UTF-8"
    // gives "c", which the lower-casing lets the test below match.
    QString code = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    code = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return code == QLatin1String("c") || code == QLatin1String("posix") ? QString() : code;
}

TextLanguage OfCode(const QString& code) {
    return code.isEmpty() || code == QLatin1String("ru") ? TextLanguage::Russian
                                                         : TextLanguage::English;
}

}  // namespace

LocaleEnvironment LocaleEnvironment::OfProcess() {
    return {qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG")};
}

TextLanguage LanguageOfLocale(const LocaleEnvironment& env) {
    // The first non-empty variable decides alone, even when it names no language: LC_ALL=C with
    // LANG=en_US.UTF-8 gives Russian, because LANG is not consulted.
    const QString& locale = !env.lcAll.isEmpty()        ? env.lcAll
                            : !env.lcMessages.isEmpty() ? env.lcMessages
                                                        : env.lang;
    return OfCode(LanguageCode(locale));
}

TextLanguage LanguageOf(LanguageChoice choice, const LocaleEnvironment& env) {
    switch (choice) {
        case LanguageChoice::Russian:
            return TextLanguage::Russian;
        case LanguageChoice::English:
            return TextLanguage::English;
        case LanguageChoice::System:
            break;
    }
    return LanguageOfLocale(env);
}

LanguageChoice StoredLanguageChoice(const QSettings& settings) {
    const QString value = settings.value(kLanguageKey).toString();
    if (value == QLatin1String("ru")) return LanguageChoice::Russian;
    if (value == QLatin1String("en")) return LanguageChoice::English;
    // A missing key lands here too, which is why storing System removes the key instead of writing
    // a word for it.
    return LanguageChoice::System;
}

void StoreLanguageChoice(QSettings& settings, LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::Russian:
            settings.setValue(kLanguageKey, QStringLiteral("ru"));
            break;
        case LanguageChoice::English:
            settings.setValue(kLanguageKey, QStringLiteral("en"));
            break;
        case LanguageChoice::System:
            settings.remove(kLanguageKey);
            break;
    }
    // Writes the change out now instead of leaving it to a later pass of the event loop.
    settings.sync();
}

WindowTranslators::WindowTranslators(QCoreApplication& app, TextLanguage language,
                                     const QString& qtTranslations) {
    // Set before any file is tried, so the Qt-free texts know the language even when no translator
    // loads.
    SetTextLanguage(language);
    if (language == TextLanguage::English) {
        install(app, QStringLiteral("keldan_ui_en.qm"), kCompiledIn);
        install(app, QStringLiteral("keldan_en.qm"), kCompiledIn);
    } else {
        install(app, QStringLiteral("qtbase_ru.qm"), qtTranslations);
    }
}

WindowTranslators::~WindowTranslators() {
    // The application holds plain pointers to the translators, so they are taken out here, before
    // the vector destroys them after this body.
    for (const auto& t : translators_) QCoreApplication::removeTranslator(t.get());
}

QString WindowTranslators::DefaultQtTranslations() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

// A file that is not there is no fault: the texts then stay in their source language.
void WindowTranslators::install(QCoreApplication& app, const QString& file, const QString& dir) {
    const QString path = dir + QLatin1Char('/') + file;
    auto translator = std::make_unique<QTranslator>();
    // On either failure the translator is freed on return, and the file does not appear in
    // loaded().
    if (!QFile::exists(path) || !translator->load(path)) return;
    app.installTranslator(translator.get());
    // Moving the pointer leaves the translator at its address, so the one the application was
    // given stays valid.
    translators_.push_back(std::move(translator));
    loaded_ << file;
}

std::unique_ptr<QSettings> LanguageSettings(const QString& iniPath) {
    if (iniPath.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("keldan"), QStringLiteral("keldan"));
    return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

}  // namespace keldan::ui
