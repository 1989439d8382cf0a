#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "resources/StringTable.h"

class QWidget;

namespace keldan::ui {

// The help of the program: an index, a page on using help and numbered topics
// (commands/HelpTopics.h), in one viewer window that stays open beside the main window.
void ShowHelpIndex(QWidget* owner);
void ShowHelpOnHelp(QWidget* owner);
void ShowHelpTopic(QWidget* owner, int topic);

// Where a help page ("index.html", "topic-1001.html") is read from: the English page under
// :/help/en/ when the window speaks English and that page is written, else the Russian one.
QUrl HelpPageUrl(const QString& page, TextLanguage language,
                 const std::function<bool(const QString& resourcePath)>& exists);
QUrl HelpPageUrl(const QString& page);  // in the window's language, from the compiled-in pages
// What the viewer reads for an address: a page of the English help that is not written yet is
// read from the Russian page of that name, and keeps its English address, so that its links still
// lead into the English pages.
QUrl HelpPageToLoad(const QUrl& url,
                    const std::function<bool(const QString& resourcePath)>& exists);

}  // namespace keldan::ui
