#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/DriveState.h"
#include "ui/GraphWidget.h"
#include "view/GraphGeometry.h"

namespace keldan {
namespace {

// The graph painted by the real widget into an image, checked at the pixels the view's formulas
// give for the metrics of one fixed font: DejaVu Sans Mono at 14 pixels (fonts-dejavu-core), so
// that the expected pixels do not depend on the machine's fonts.
constexpr const char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

QFont FixedFont() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(kFontFile);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    QFont font(family);
    font.setPixelSize(14);
    return font;
}

// The view's layout, worked out here from the metrics by the formulas alone (the client sizes
// below keep every sum far inside 16 bits).
struct Expected {
    int acw, ch, W, H, mx, my, x0, x1, y0, y1;
    int gridRow(int i) const { return static_cast<int>(y1 - i * (y1 - y0) / 10.0L); }
    int gridColumn(int i) const { return static_cast<int>((x1 - x0) / 10.0L * i + x0); }
    int valueLabelTop(int i) const { return static_cast<int>(y1 - (y1 - y0) / 10.0L * i - ch / 2); }
};

Expected ExpectedFor(int width, int height) {
    const QFontMetrics m(FixedFont());
    Expected e{};
    e.acw = m.averageCharWidth();
    e.ch = m.height();
    e.W = width;
    e.H = height;
    e.mx = 10 * e.acw;
    e.my = 2 * e.ch;
    e.x0 = e.mx + 5;
    e.x1 = e.W - e.mx - e.my;
    e.y0 = 2 * e.my;
    e.y1 = e.H - e.my;
    return e;
}

bool IsBlue(QRgb c) {
    return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) > 200;
}
bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}
bool IsDark(QRgb c) {  // text and the marker: black or its grey edges
    return qRed(c) < 140 && qGreen(c) < 140 && qBlue(c) < 140;
}
bool IsWhite(QRgb c) {
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

// Share of the pixels of row y from x = a to b (inclusive) that pass `test`.
double RowShare(const QImage& image, int y, int a, int b, const std::function<bool(QRgb)>& test) {
    int hits = 0;
    for (int x = a; x <= b; ++x) hits += test(image.pixel(x, y));
    return double(hits) / (b - a + 1);
}
double ColumnShare(const QImage& image, int x, int a, int b,
                   const std::function<bool(QRgb)>& test) {
    int hits = 0;
    for (int y = a; y <= b; ++y) hits += test(image.pixel(x, y));
    return double(hits) / (b - a + 1);
}
bool AnyIn(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

constexpr int kSpeed = 4;  // the variable "Ск.", column 0 (w)

class GraphWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(FixedFont().family().isEmpty()) << kFontFile << " is missing";
        state_ = MakeStartupState();
        widget_.setFont(FixedFont());
    }

    // Rows from t = 0 to t = T, the motor speed given per row.
    void Fill(float T, const std::function<float(int)>& value) {
        for (int r = 0; r < kResultRows; ++r) {
            state_.table[r].t = r == kResultRows - 1 ? T : static_cast<float>(T * r / 99.0);
            state_.table[r].w = value(r);
        }
    }

    // What the widget paints at this size, over an image first filled with grey.
    QImage Paint(int width, int height) {
        widget_.resize(width, height);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        widget_.render(&image);
        return image;
    }

    DriveState state_;
    GraphSelection shown_;
    ui::GraphWidget widget_{state_.table, shown_};
};

TEST_F(GraphWidgetTest, WithoutAVariableOnlyAxesArrowheadsAndDottedGrid) {
    const QImage image = Paint(800, 600);
    const Expected e = ExpectedFor(800, 600);
    ASSERT_EQ(e.acw, QFontMetrics(widget_.font()).averageCharWidth());

    // The axis pen is 3 wide: its middle column and row are blue, 3 pixels off them white.
    const int midY = (e.gridRow(4) + e.gridRow(5)) / 2;
    EXPECT_TRUE(IsBlue(image.pixel(e.x0, midY)));
    EXPECT_TRUE(IsWhite(image.pixel(e.x0 - 3, midY)));
    EXPECT_TRUE(IsWhite(image.pixel(e.x0 + 3, midY)));
    EXPECT_EQ(ColumnShare(image, e.x0, e.my + 2, e.y1, IsBlue), 1.0);     // up to the tip
    EXPECT_EQ(RowShare(image, e.y1, e.x0, e.W - e.mx - 2, IsBlue), 1.0);  // on to the tip
    EXPECT_TRUE(IsWhite(image.pixel(e.x0, e.my - 4)));
    EXPECT_TRUE(IsWhite(image.pixel(e.W - e.mx + 4, e.y1)));

    // Arrowheads end W div 150 beside and W div 50 along the axis.
    EXPECT_TRUE(IsBlue(image.pixel(e.x0 - e.W / 150, e.my + e.W / 50)));
    EXPECT_TRUE(IsBlue(image.pixel(e.x0 + e.W / 150, e.my + e.W / 50)));
    EXPECT_TRUE(IsBlue(image.pixel(e.W - e.mx - e.W / 50, e.y1 + e.W / 150)));
    EXPECT_TRUE(IsBlue(image.pixel(e.W - e.mx - e.W / 50, e.y1 - e.W / 150)));

    // Ten dotted lines each way: about a third of a grid row is blue, the rows beside it are
    // crossed only by the vertical lines.
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const int y = e.gridRow(i), x = e.gridColumn(i);
        const double on = RowShare(image, y, e.x0 + 3, e.x1 - 3, IsBlue);
        EXPECT_GT(on, 0.25);
        EXPECT_LT(on, 0.75);
        EXPECT_LT(RowShare(image, y + 2, e.x0 + 3, e.x1 - 3, IsBlue), 0.05);
        const double down = ColumnShare(image, x, e.y0 + 3, e.y1 - 3, IsBlue);
        EXPECT_GT(down, 0.25);
        EXPECT_LT(down, 0.75);
        EXPECT_LT(ColumnShare(image, x - 2, e.y0 + 3, e.y1 - 3, IsBlue), 0.05);
    }

    // Nothing else: no curve, no marker, no text, and the background covered.
    EXPECT_FALSE(AnyIn(image, image.rect(), IsRed));
    EXPECT_FALSE(AnyIn(image, image.rect(), IsDark));
    EXPECT_FALSE(AnyIn(image, image.rect(), [](QRgb c) { return c == qRgb(128, 128, 128); }));
}

TEST_F(GraphWidgetTest, CurveRunsFromOnePixelRightOfTheAxisToTheRightEdge) {
    // Extremes in the middle, so that the end points stand free of the axes: rows 0 and 99 read
    // 3 and 7 on a range from 1 to 9.
    Fill(0.05f, [](int r) { return r == 30 ? 1.0f : r == 60 ? 9.0f : r == 99 ? 7.0f : 3.0f; });
    shown_.PlotVar = kSpeed;
    const QImage image = Paint(800, 600);
    const Expected e = ExpectedFor(800, 600);

    const float yscale = static_cast<float>((e.y1 - e.y0) / (9.0L - 1.0L));
    const float xscale = static_cast<float>((e.x1 - e.x0) / static_cast<long double>(0.05f));
    const int firstY = static_cast<int>(e.y1 - (3.0L - 1.0L) * yscale);
    const int lastX = static_cast<int>(static_cast<long double>(0.05f) * xscale + e.x0);
    const int lastY = static_cast<int>(e.y1 - (7.0L - 1.0L) * yscale);
    EXPECT_TRUE(IsRed(image.pixel(e.x0 + 1, firstY)));
    EXPECT_FALSE(IsRed(image.pixel(e.x0 + 1, firstY - 4)));
    EXPECT_FALSE(IsRed(image.pixel(e.x0 + 1, firstY + 4)));
    EXPECT_TRUE(IsRed(image.pixel(lastX, lastY)));
    EXPECT_FALSE(IsRed(image.pixel(lastX + 4, lastY)));
    EXPECT_FALSE(IsRed(image.pixel(lastX, lastY - 4)));
    // The smallest value lies on the horizontal axis, the largest on the top edge.
    const int x30 = static_cast<int>(state_.table[30].t * static_cast<long double>(xscale) + e.x0);
    const int x60 = static_cast<int>(state_.table[60].t * static_cast<long double>(xscale) + e.x0);
    EXPECT_TRUE(IsRed(image.pixel(x30, e.y1)));
    EXPECT_TRUE(IsRed(image.pixel(x60, e.y0)));
    EXPECT_FALSE(AnyIn(image, QRect(e.x0 + 1, e.y0 - 4, e.x1 - e.x0, 2), IsRed));
}

TEST_F(GraphWidgetTest, TextsStayInsideTheirLabelBoxes) {
    Fill(0.05f, [](int r) { return 1.0f + 8.0f * r / 99; });
    shown_.PlotVar = kSpeed;
    const QImage image = Paint(800, 600);
    const Expected e = ExpectedFor(800, 600);

    // Every dark pixel belongs to a value label, a time label or the title.
    QImage boxes(image.size(), QImage::Format_RGB32);
    boxes.fill(Qt::black);
    QPainter mask(&boxes);
    mask.setBrush(Qt::white);
    mask.setPen(Qt::NoPen);
    const QFontMetrics m(FixedFont());
    for (int i = 0; i <= 10; ++i) {
        const QRect box(6, e.valueLabelTop(i), e.x0 - 12, e.ch);
        EXPECT_TRUE(AnyIn(image, box, IsDark)) << "value label " << i;
        // Right-aligned: its last column of ink is within a character of the box's right edge.
        EXPECT_TRUE(AnyIn(image, QRect(e.x0 - 6 - e.acw, box.top(), e.acw, e.ch), IsDark));
        mask.drawRect(box);
    }
    const int step = (e.x1 - e.x0) / 10;
    const QString numbers[] = {"0.0050000", "0.0150000", "0.0250000", "0.0350000", "0.0450000"};
    for (int k = 0; k < 6; ++k) {
        const int i = 2 * k + 1;
        const QString text = k < 5 ? numbers[k] : QString("Time");
        const int left = i * step + e.x0 - m.horizontalAdvance(text) / 2;
        const QRect box(left, e.y1 + 3, e.mx, e.ch);
        EXPECT_TRUE(AnyIn(image, box, IsDark)) << "time label " << i;
        mask.drawRect(box);
    }
    const QString title = QString::fromUtf8(ResultVar(kSpeed).fullName.data(),
                                            int(ResultVar(kSpeed).fullName.size()));
    const QRect titleBox(e.x0 + 2 * e.mx, e.my / 2, m.horizontalAdvance(title), e.ch);
    EXPECT_TRUE(AnyIn(image, titleBox, IsDark));
    mask.drawRect(titleBox);
    // The unit, level with the axis' tip over the value labels' column.
    const QRect unitBox(6, e.my - e.ch / 2, e.x0 - 12, e.ch);
    EXPECT_TRUE(AnyIn(image, unitBox, IsDark));
    mask.drawRect(unitBox);
    mask.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsDark(image.pixel(x, y)) && boxes.pixel(x, y) != qRgb(255, 255, 255))
                FAIL() << "ink outside every label at " << x << "," << y;
}

// The label drawn alone, as the view draws it, into a white image of the same size.
QImage LabelAlone(QSize size, const QRect& box, int align, const QString& text) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(FixedFont());
    p.setPen(Qt::black);
    p.drawText(box, align | Qt::TextSingleLine, text);
    return image;
}

bool SameIn(const QImage& a, const QImage& b, const QRect& box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

TEST_F(GraphWidgetTest, AllNegativeColumnIsLabelledUpToZero) {
    Fill(0.05f, [](int r) { return -8.0f + 7.0f * r / 99; });
    shown_.PlotVar = kSpeed;
    const QImage image = Paint(800, 600);
    const Expected e = ExpectedFor(800, 600);
    const QRect top(6, e.valueLabelTop(10), e.x0 - 12, e.ch);
    EXPECT_TRUE(SameIn(image, LabelAlone(image.size(), top, Qt::AlignRight, "0.0000"), top));
    const QRect bottom(6, e.valueLabelTop(0), e.x0 - 12, e.ch);
    EXPECT_TRUE(SameIn(image, LabelAlone(image.size(), bottom, Qt::AlignRight, "-8.0000"), bottom));
    // The largest value, -1, stands an eighth of the height below the top edge.
    const float yscale = static_cast<float>((e.y1 - e.y0) / (8.0L + 8.43e-37L));
    EXPECT_TRUE(IsRed(image.pixel(e.x1, static_cast<int>(e.y1 - 7.0L * yscale))));
    EXPECT_FALSE(AnyIn(image, QRect(e.x0 + 2, e.y0 - 1, e.x1 - e.x0 - 2, 5), IsRed));
}

TEST_F(GraphWidgetTest, MarkerOfRowZeroStandsOnTheVerticalAxis) {
    Fill(0.05f, [](int r) { return float(r); });
    shown_.PlotVar = kSpeed;
    shown_.MarkRow = 0;
    const QImage image = Paint(800, 600);
    const Expected e = ExpectedFor(800, 600);
    const int midY = (e.gridRow(4) + e.gridRow(5)) / 2;
    EXPECT_EQ(ColumnShare(image, e.x0, e.y0 + 1, e.y1 - 2, IsDark), 1.0);
    EXPECT_FALSE(IsDark(image.pixel(e.x0 + 3, midY)));
    EXPECT_FALSE(IsDark(image.pixel(e.x0 - 3, midY)));
    // From the top edge of the plot, not from the axis' tip.
    EXPECT_TRUE(IsBlue(image.pixel(e.x0, e.y0 - 4)));
}

TEST_F(GraphWidgetTest, ResizeLaysEverythingOutAgain) {
    Fill(0.05f, [](int r) { return float(r); });
    shown_.PlotVar = kSpeed;
    const long before = widget_.paintCount();
    for (const QSize size : {QSize(800, 600), QSize(1000, 700), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        const QImage image = Paint(size.width(), size.height());
        const Expected e = ExpectedFor(size.width(), size.height());
        EXPECT_EQ(RowShare(image, e.y1, e.x0 + 2, e.W - e.mx - 2, IsBlue), 1.0);
        EXPECT_TRUE(IsBlue(image.pixel(e.W - e.mx - e.W / 50, e.y1 + e.W / 150)));
        EXPECT_TRUE(IsRed(image.pixel(e.x0 + 1, e.y1)));
    }
    EXPECT_EQ(widget_.paintCount(), before + 3);
}

TEST_F(GraphWidgetTest, ColumnsWithoutAScaleAreDrawnWithoutFailure) {
    const Expected e = ExpectedFor(800, 600);
    const int middle = e.gridRow(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float T;
        std::function<float(int)> value;
        bool flatInTheMiddle;  // a red line along grid line 5 across the plot
        bool anyCurve;
    };
    const Case cases[] = {
        {"constant", 0.05f, [](int) { return 10.0f; }, true, true},
        {"zero throughout", 0.05f, [](int) { return 0.0f; }, true, true},
        {"zero time axis", 0.0f, [](int) { return 2.5f; }, true, true},
        {"nan column", 0.05f, [&](int) { return nan; }, false, false},
        {"nan rows", 0.05f, [&](int r) { return r % 7 == 3 ? nan : float(r); }, false, true},
        {"infinite time", std::numeric_limits<float>::infinity(), [](int r) { return float(r); },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.T, c.value);
        shown_.PlotVar = kSpeed;
        shown_.MarkRow = 50;
        const QImage image = Paint(800, 600);
        // The axis is whole; the marker and the curve may cross it.
        EXPECT_EQ(RowShare(image, e.y1, e.x0, e.W - e.mx - 2, [](QRgb p) { return !IsWhite(p); }),
                  1.0);
        if (c.flatInTheMiddle) {
            EXPECT_GT(RowShare(image, middle, e.x0 + 2, e.x1, IsRed), 0.95);
        }
        EXPECT_EQ(AnyIn(image, QRect(e.x0 + 2, e.y0 - 2, e.x1 - e.x0, e.y1 - e.y0 + 4), IsRed),
                  c.anyCurve);
        // Nothing red outside the plot area: no point was flung off it.
        EXPECT_FALSE(AnyIn(image, QRect(0, 0, e.W, e.y0 - 3), IsRed));
        EXPECT_FALSE(AnyIn(image, QRect(0, e.y1 + 3, e.W, e.H), IsRed));
        EXPECT_FALSE(AnyIn(image, QRect(e.x1 + 3, 0, e.W, e.H), IsRed));
    }
}

// The armature voltage of the start-up drive run with Upc = 1000, at the window sizes a person
// uses: every label is drawn whole (as the text alone, unclipped, would be), inside the window,
// and no two run into each other.
TEST_F(GraphWidgetTest, LabelsAreWholeAndApartAtEverySize) {
    constexpr int kVoltage = 2;  // "Uя", column 2
    for (int r = 0; r < kResultRows; ++r) {
        state_.table[r].t = static_cast<float>(0.0496 * r / 99.0);
        state_.table[r].Ua = r == 3 ? 788729.25f : r == 6 ? -509539.6f : 1130.0f;
    }
    shown_.PlotVar = kVoltage;
    const QFontMetrics m(FixedFont());
    const GraphFont font{
        m.averageCharWidth(), m.height(), [&](std::string_view text) {
            return m.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size())));
        }};
    for (const QSize size : {QSize(420, 300), QSize(1200, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        const QImage image = Paint(size.width(), size.height());
        const GraphGeometry g =
            ComputeGraphGeometry(state_.table, shown_, font, size.width(), size.height());
        std::vector<const GraphLabel*> labels;
        for (const GraphLabel& l : g.timeLabels) labels.push_back(&l);
        for (const GraphLabel& l : g.valueLabels) labels.push_back(&l);
        labels.push_back(&g.unitLabel);
        ASSERT_GE(g.valueLabels.size(), 6u);
        ASSERT_GE(g.timeLabels.size(), 3u);  // two numbers at least, and the axis name

        std::vector<QRect> inks;
        for (const GraphLabel* l : labels) {
            const QString text = QString::fromStdString(l->text);
            const int w = m.horizontalAdvance(text);
            const QRect ink(l->alignRight ? l->right - w : l->left, l->top, w, m.height());
            EXPECT_TRUE(QRect(0, 0, size.width(), size.height()).contains(ink)) << l->text;
            const QRect box(l->left, l->top, l->right - l->left, l->bottom - l->top);
            const int align = l->alignRight ? Qt::AlignRight : Qt::AlignLeft;
            // Drawn alone without a clip: a text cut by its box or by the window differs.
            QImage alone(size, QImage::Format_RGB32);
            alone.fill(Qt::white);
            QPainter p(&alone);
            p.setFont(FixedFont());
            p.setPen(Qt::black);
            p.drawText(box, align | Qt::TextSingleLine | Qt::TextDontClip, text);
            p.end();
            EXPECT_TRUE(SameIn(image, alone, ink.adjusted(-2, 0, 2, 0))) << l->text;
            for (const QRect& other : inks)
                EXPECT_FALSE(ink.adjusted(-2, 0, 2, 0).intersects(other)) << l->text;
            inks.push_back(ink);
        }
        // The voltage's own ends, whole, and its unit.
        EXPECT_NEAR(QString::fromStdString(g.valueLabels.front().text).toDouble(), -509539.6, 1.0);
        EXPECT_NEAR(QString::fromStdString(g.valueLabels.back().text).toDouble(), 788729.25, 1.0);
        EXPECT_EQ(g.unitLabel.text, "В");
        EXPECT_EQ(g.timeLabels.back().text, "Time");
    }
}

}  // namespace
}  // namespace keldan
