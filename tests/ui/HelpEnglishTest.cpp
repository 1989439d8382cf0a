/*
 * Reads both sets of HTML help pages from the resources and compares them by what regular
 * expressions pull out of the raw text. Small extractors turn a page into lists of links, figures,
 * anchors, tags or numbers, and most comparisons join these into one line with Line. The page
 * tests pair files by name, follow links and figures within the English set, and check tag nesting
 * and language. The last test runs the extractors on short literal samples, so a changed pattern
 * should be tried there first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <string>

#include "ui/HelpFigures.h"

// The English help is the Russian help page for page: the same names, the same links, figures,
// headings, lists and table rows, the same numbers, and no Cyrillic letter outside a quotation
// marked <span lang="ru">.
namespace keldan::ui {
namespace {

const QString kRussian = QStringLiteral(":/help");
const QString kEnglish = QStringLiteral(":/help/en");

// A file that cannot be opened gives an empty string, not an error, so callers that need the page
// must check for that.
QString Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// A list as one readable line, so that a failure shows the texts themselves.
std::string Line(const QStringList& list) {
    return list.join(QStringLiteral(" | ")).toStdString();
}

// Subfolders are not entered, so the English pages under /help/en do not count among the Russian
// ones. Sorting by name lets two folders be compared as lists.
QStringList Pages(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// Returns the first capture group of each match in page order, so the pattern must have one around
// the wanted part.
QStringList Captures(const QString& html, const QString& pattern) {
    QStringList found;
    const QRegularExpression re(pattern);
    for (auto m = re.globalMatch(html); m.hasNext();) found << m.next().captured(1);
    return found;
}

QStringList Links(const QString& html) {
    return Captures(html, QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\""));
}

// The figure: prefix stays outside the group, so figure:modular gives modular, the form
// HelpFigureNames is searched for.
QStringList Figures(const QString& html) {
    return Captures(html, QStringLiteral("<img\\s[^>]*src=\"figure:([^\"]*)\""));
}

// The numbers a batch run of a worked example checks, with their study and key.
QStringList CheckedNumbers(const QString& html) {
    // The group takes in the whole span, attributes included, so study, key and number must agree
    // character for character. Unlike in Numbers, a decimal comma is not turned into a point.
    return Captures(html, QStringLiteral("(<span class=\"check\"[^>]*>[^<]*</span>)"));
}

// A set, so order and repeats do not count. Both id and name attributes are collected, since a
// link may lead to either.
QSet<QString> Anchors(const QString& html) {
    const QStringList a = Captures(html, QStringLiteral("\\s(?:id|name)=\"([^\"]*)\""));
    return QSet<QString>(a.begin(), a.end());
}

// The page's skeleton: how many of each structural element it holds, in order of first use.
QStringList Skeleton(const QString& html) {
    QStringList shape;
    for (const char* tag :
         {"h1", "h2", "h3", "ul", "ol", "li", "table", "tr", "th", "td", "img", "pre", "hr"}) {
        // The space or bracket after the name keeps th from counting thead. Closing tags do not
        // match because of their slash. An absent tag still gives an entry, such as h3:0, so the
        // lists of two pages line up.
        const QRegularExpression re(QStringLiteral("<%1[\\s>]").arg(QLatin1String(tag)));
        shape << QStringLiteral("%1:%2").arg(QLatin1String(tag)).arg(html.count(re));
    }
    return shape;
}

// The numbers a page states, outside its tags: each must survive the translation (a decimal
// comma may become a point).
QStringList Numbers(QString html) {
    // Tags become spaces instead of vanishing, or the cells 1 and 2 side by side would read as 12.
    // Digits inside attributes, such as topic numbers in links, go with the tags.
    html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    // A number may not follow a letter, digit, underscore or point, so the 1 of F1 is skipped,
    // while 2.5e-3 is taken whole.
    QStringList numbers =
        Captures(html, QStringLiteral("(?<![\\w.])(\\d+(?:[.,]\\d+)?(?:[eE][-+]?\\d+)?)"));
    numbers.replaceInStrings(QStringLiteral(","), QStringLiteral("."));
    // Word order differs between the languages, so the numbers are compared sorted, as text, with
    // repeats kept. The commas must be replaced first, because a comma sorts before a point: 1,5
    // would come before 1.4, but 1.5 comes after it.
    numbers.sort();
    return numbers;
}

// Every element opened is closed in order; the void elements stand alone.
std::string FirstUnbalancedTag(const QString& html) {
    static const QSet<QString> kVoid = {QStringLiteral("meta"), QStringLiteral("hr"),
                                        QStringLiteral("br"), QStringLiteral("img"),
                                        QStringLiteral("!doctype")};
    QStringList open;
    const QRegularExpression tag(QStringLiteral("<(/?)([!A-Za-z][A-Za-z0-9]*)[^>]*>"));
    for (auto m = tag.globalMatch(html); m.hasNext();) {
        const auto t = m.next();
        const QString name = t.captured(2).toLower();
        if (kVoid.contains(name)) continue;
        if (t.captured(1).isEmpty()) {
            // Open elements form a stack. For a p holding a b, a closing p takes b off the stack,
            // the names differ, and that closing tag is returned.
            open << name;
        } else if (open.isEmpty() || open.takeLast() != name) {
            return t.captured(0).toStdString();
        }
    }
    return open.isEmpty() ? std::string() : "<" + open.last().toStdString() + "> left open";
}

std::string CyrillicOutsideRussianQuotes(QString html) {
    // The quotation is removed only if no other tag stands inside the span, since the pattern
    // stops at the next angle bracket.
    html.remove(QRegularExpression(QStringLiteral("<span lang=\"ru\">[^<]*</span>")));
    // Matches the whole word around a Cyrillic letter, so a failure shows a readable word and not
    // a lone letter. Attribute values are searched as well.
    const QRegularExpression cyrillic(QStringLiteral("[^\\s<>]*[\\x{0400}-\\x{04FF}][^\\s<>]*"));
    const auto m = cyrillic.match(html);
    return m.hasMatch() ? m.captured(0).toStdString() : std::string();
}

TEST(HelpEnglish, EveryRussianPageHasAnEnglishPageOfTheSameNameAndNoOther) {
    const QStringList russian = Pages(kRussian);
    // Without a lower bound, two empty folders would compare equal and the test would pass.
    ASSERT_GE(russian.size(), 50);
    EXPECT_EQ(Line(Pages(kEnglish)), Line(russian));
}

TEST(HelpEnglish, EachPageKeepsTheRussianLinksFiguresStructureAndNumbers) {
    for (const QString& name : Pages(kRussian)) {
        SCOPED_TRACE(name.toStdString());
        const QString ru = Read(kRussian + '/' + name);
        const QString en = Read(kEnglish + '/' + name);
        // A missing or empty English page ends the whole test here, so later pages are not
        // compared in that run.
        ASSERT_FALSE(en.isEmpty());
        EXPECT_EQ(Line(Links(en)), Line(Links(ru)));
        EXPECT_EQ(Line(Figures(en)), Line(Figures(ru)));
        EXPECT_EQ(Anchors(en), Anchors(ru)) << Line(Anchors(en).values());
        EXPECT_EQ(Line(CheckedNumbers(en)), Line(CheckedNumbers(ru)));
        EXPECT_EQ(Line(Skeleton(en)), Line(Skeleton(ru)));
        EXPECT_EQ(Line(Numbers(en)), Line(Numbers(ru)));
    }
}

TEST(HelpEnglish, EveryLinkLeadsToAnEnglishPageAndAnchorAndEveryFigureIsPainted) {
    const QStringList pages = Pages(kEnglish);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const QString html = Read(kEnglish + '/' + name);
        for (const QString& href : Links(html)) {
            // Web addresses are not looked up; the remaining links are taken as pages of this
            // folder.
            if (href.startsWith(QLatin1String("http"))) continue;
            const QString page = href.section('#', 0, 0);
            const QString anchor = href.section('#', 1);
            // topic-2502.html#x splits into page topic-2502.html and anchor x. A link of the form
            // #x has no page part and means the page it stands on.
            const QString target = page.isEmpty() ? name : page;
            EXPECT_TRUE(pages.contains(target)) << href.toStdString();
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(Anchors(Read(kEnglish + '/' + target)).contains(anchor))
                    << href.toStdString();
            }
        }
        for (const QString& figure : Figures(html)) {
            EXPECT_TRUE(HelpFigureNames().contains(figure)) << figure.toStdString();
            // A listed name is not enough: the figure must also yield an image that is not null.
            EXPECT_FALSE(HelpFigure(figure).isNull()) << figure.toStdString();
        }
    }
}

TEST(HelpEnglish, EveryPageIsWellFormedAndWrittenInEnglish) {
    for (const QString& name : Pages(kEnglish)) {
        SCOPED_TRACE(name.toStdString());
        const QString html = Read(kEnglish + '/' + name);
        EXPECT_TRUE(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
        EXPECT_EQ(FirstUnbalancedTag(html), "");
        EXPECT_EQ(CyrillicOutsideRussianQuotes(html), "");
        // The title must repeat the text of the first h1 that holds no inner tags. Without a
        // match, value(0) gives an empty string instead of failing on an empty list.
        const QString title = Captures(html, QStringLiteral("<title>([^<]*)</title>")).value(0);
        EXPECT_EQ(title.toStdString(),
                  Captures(html, QStringLiteral("<h1>([^<]*)</h1>")).value(0).toStdString());
    }
}

// The checks above must see the faults they are for: a page they pass, spoiled one way at a
// time.
TEST(HelpEnglish, TheChecksCatchASpoiledPage) {
    // This sample has to pass the nesting and language checks, and it also feeds the extractors
    // below. The 2502 in its link must not show up among its numbers, which leaves 0.001 alone.
    const QString good = QStringLiteral(
        "<p>Step <a href=\"topic-2502.html#x\">h = 0.001 s</a></p><ul><li>one</li></ul>"
        "<img src=\"figure:modular\" alt=\"a\">");
    EXPECT_EQ(FirstUnbalancedTag(good), "");
    EXPECT_EQ(CyrillicOutsideRussianQuotes(good), "");
    EXPECT_EQ(FirstUnbalancedTag(QStringLiteral("<p><b>x</p></b>")), "</p>");
    EXPECT_EQ(FirstUnbalancedTag(QStringLiteral("<ul><li>x</ul>")), "</ul>");
    EXPECT_EQ(FirstUnbalancedTag(QStringLiteral("<p>x")), "<p> left open");
    EXPECT_EQ(CyrillicOutsideRussianQuotes(QStringLiteral("the Kрс gain")), "Kрс");
    EXPECT_EQ(CyrillicOutsideRussianQuotes(QStringLiteral("<span lang=\"ru\">Язык</span>")), "");
    EXPECT_EQ(Line(Numbers(good)), "0.001");
    EXPECT_EQ(Line(Numbers(QStringLiteral("<p>h = 0,001 s</p>"))), "0.001");
    EXPECT_EQ(Line(Numbers(QStringLiteral("<td>V</td><td>0.48</td>"))), "0.48");
    EXPECT_EQ(Line(Numbers(QStringLiteral("<a href=\"topic-258.html\">F1</a> 2.5e-3"))), "2.5e-3");
    EXPECT_NE(Line(Skeleton(good)), Line(Skeleton(QStringLiteral("<p>one</p>"))));
    EXPECT_EQ(Line(Links(good)), "topic-2502.html#x");
    EXPECT_EQ(Line(Figures(good)), "modular");
    const QString checked = QStringLiteral(
        "<span class=\"check\" data-study=\"help/speed-symmetric\" data-key=\"Kpc\">80.5</span>");
    EXPECT_EQ(Line(CheckedNumbers(QStringLiteral("Kpc = ") + checked + QStringLiteral(" here"))),
              checked.toStdString());
    EXPECT_EQ(Anchors(QStringLiteral("<a name=\"rise\"></a><h2 id=\"ringing\">x</h2>")),
              (QSet<QString>{QStringLiteral("rise"), QStringLiteral("ringing")}));
}

}  // namespace
}  // namespace keldan::ui
