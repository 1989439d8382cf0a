#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <cmath>

#include "ui/HelpFigureLoops.h"
#include "ui/HelpFigures.h"
#include "ui/HelpViewer.h"

namespace keldan::ui {
namespace {

QString HelpDir() {
    return QString::fromLocal8Bit(qgetenv("KELDAN_SOURCE_DIR")) + QStringLiteral("/resources/help");
}

// Every figure a page of the help names, with the page that names it.
QMap<QString, QString> FiguresNamedByThePages() {
    QMap<QString, QString> named;
    const QRegularExpression img(QStringLiteral("<img src=\"figure:([^\"]+)\""));
    const QDir dir(HelpDir());
    for (const QString& page : dir.entryList({QStringLiteral("*.html")})) {
        QFile f(dir.filePath(page));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(f.readAll());
        for (auto m = img.globalMatch(html); m.hasNext();) named.insert(m.next().captured(1), page);
    }
    return named;
}

// How many pixels are not the white background, and how many colours the image holds.
struct Ink {
    int pixels = 0;
    int colours = 0;
};

Ink InkOf(const QImage& image) {
    Ink ink;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c != qRgb(255, 255, 255)) ++ink.pixels;
            colours.insert(c);
        }
    ink.colours = int(colours.size());
    return ink;
}

TEST(HelpFigures, EveryFigureAPageNamesIsPaintedWithCurvesAndText) {
    const QMap<QString, QString> named = FiguresNamedByThePages();
    ASSERT_GE(named.size(), 5) << "the derivation pages name their figures";
    for (auto it = named.begin(); it != named.end(); ++it) {
        SCOPED_TRACE((it.key() + QStringLiteral(" on ") + it.value()).toStdString());
        EXPECT_TRUE(HelpFigureNames().contains(it.key()));
        const QImage image = HelpFigure(it.key());
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 500);
        const Ink ink = InkOf(image);
        // Axes, text and curves: a few per cent of the image at least, and colours beyond
        // black and white.
        EXPECT_GT(ink.pixels, image.width() * image.height() / 50);
        EXPECT_GT(ink.colours, 8);
    }
    EXPECT_TRUE(HelpFigure(QStringLiteral("no-such-figure")).isNull());
}

// The figures draw the textbook loops through the core's response and step computations; the
// numbers they print are the textbook's.
TEST(HelpFigures, TheTextbookLoopsGiveTheCriteriasFigures) {
    EXPECT_NEAR(CrossoverOf(ModularOpen()), 0.455, 5e-4);
    EXPECT_NEAR(PhaseMarginDegOf(ModularOpen()), 65.53, 0.01);
    EXPECT_NEAR(CrossoverOf(SymmetricOpen()), 0.5, 1e-6);  // 1/(a T), midway between the corners
    EXPECT_NEAR(PhaseMarginDegOf(SymmetricOpen()), 36.87, 0.01);
    EXPECT_NEAR(ResonancePeak(ModularClosed()), 1.0, 1e-9);
    struct Case {
        double M, Mr;
    };
    for (const Case c : {Case{1.1, 1.096}, Case{1.3, 1.264}, Case{1.5, 1.407}, Case{2.0, 1.682}}) {
        const double peak = ResonancePeak(IndexClosed(c.M));
        EXPECT_NEAR(peak, c.Mr, 5e-4) << "M = " << c.M;
        EXPECT_LT(peak, c.M) << "the design is sufficient: the peak stays below M";
    }
    // The symmetric optimum's closed loop is the index family's at M = 2.
    for (double w : {0.1, 0.5, 2.0})
        EXPECT_NEAR(std::abs(FrequencyValue(SymmetricClosed(false), w) -
                             FrequencyValue(IndexClosed(2.0), w)),
                    0, 1e-12);
    // Step overshoots: 4.3 % for the modular optimum, 43.4 % and 8.1 % for the symmetric one
    // without and with the reference filter.
    std::vector<double> t;
    for (int k = 0; k <= 4000; ++k) t.push_back(40.0 * k / 4000);
    const auto overshoot = [&](const Rational& r) {
        double peak = 0;
        for (double y : StepValues(r, t)) peak = std::fmax(peak, y);
        return 100 * (peak - 1);
    };
    EXPECT_NEAR(overshoot(ModularClosed()), 4.32, 0.01);
    EXPECT_NEAR(overshoot(SymmetricClosed(false)), 43.4, 0.1);
    EXPECT_NEAR(overshoot(SymmetricClosed(true)), 8.1, 0.1);
}

// The viewer paints a page's figures into the page itself.
TEST(HelpFigures, TheHelpViewerShowsAPagesFigure) {
    ShowHelpTopic(nullptr, 2212);
    QTextBrowser* browser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("keldanHelp"))
            browser = w->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    QTest::qWait(50);
    const QVariant figure = browser->document()->resource(QTextDocument::ImageResource,
                                                          QUrl(QStringLiteral("figure:symmetric")));
    ASSERT_TRUE(figure.isValid());
    EXPECT_FALSE(figure.value<QImage>().isNull());
    browser->window()->close();
}

}  // namespace
}  // namespace keldan::ui
