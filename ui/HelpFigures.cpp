/*
 * Draws the help's diagrams into QImages on request. A figure name is looked up in one table and
 * its drawing function runs: the plots start from a white image, frame one or two Panels with
 * Axes, then put curves, straight lines and labels over them through the same Panel mapping, while
 * the cascade is a block diagram in plan coordinates of its own. The plotted values come from the
 * textbook loops or, for the real speed loop, from the drive model after tuning. No image is kept,
 * so texts and decimal marks are chosen anew at each call.
 */
#include "ui/HelpFigures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <variant>
#include <vector>

#include "commands/SetupDialog.h"
#include "core/CurrentSpeedTuning.h"
#include "core/TransientFigures.h"
#include "resources/StringTable.h"
#include "ui/HelpFigureLoops.h"

namespace keldan::ui {
namespace {

// The help window shows about 560 pixels of a page's width: the figures fit it, their two plots
// one above the other.
constexpr int kWidth = 560, kPlotHeight = 300;
const QColor kInk(40, 40, 40), kGrid(220, 220, 220), kRed(200, 30, 30), kBlue(30, 70, 200),
    kGreen(20, 140, 60), kViolet(130, 50, 170), kGray(120, 120, 120);

// A decimal comma in Russian, a point in English.
QString Num(double v, int decimals) {
    // QString::number writes a decimal point whatever the locale, so the comma has to be put in
    // afterwards.
    const QString text = QString::number(v, 'f', decimals);
    return CurrentTextLanguage() == TextLanguage::English
               ? text
               : QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The value-to-pixel mapping of one plot of a figure.
struct Panel {
    // The plot's frame in image pixels. Tick texts, the title and the axis label are written
    // outside it, so the figure must leave room around it.
    QRectF area;
    // x0 and x1 fall on the left and right edges, y0 on the bottom and y1 on the top. The ends of
    // a pair must differ, and with logX both x0 and x1 must be positive.
    double x0, x1, y0, y1;
    bool logX = false;

    double px(double x) const {
        // The fraction of the width from the left edge. On a logarithmic axis from 0.01 to 10, x =
        // 1 lies two of three decades along, so a frame at 60 with width 480 puts it at pixel 380.
        const double f = logX ? (std::log10(x) - std::log10(x0)) / (std::log10(x1) - std::log10(x0))
                              : (x - x0) / (x1 - x0);
        return area.left() + f * area.width();
    }
    // Pixel rows grow downwards, hence the subtraction from the bottom. With y from 0 to 1.2 in a
    // frame from 30 to 250, the value 1 lands at 250 - 183.3 = 66.7.
    double py(double y) const { return area.bottom() - (y - y0) / (y1 - y0) * area.height(); }
    QPointF at(double x, double y) const { return {px(x), py(y)}; }
};

QImage Blank(int plots) {
    QImage image(kWidth, kPlotHeight * plots, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the fill must come before any drawing.
    image.fill(Qt::white);
    return image;
}

void Begin(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    // The size is set in pixels, not points, so that the text fits the 16-pixel rows whatever the
    // resolution of the paint device.
    f.setPixelSize(12);
    p.setFont(f);
}

// Draws grid, frame and texts, in that order, so that the darker frame covers the ends of the grid
// lines. Nothing is clipped here: a tick outside the panel's range is drawn outside the frame.
void Axes(QPainter& p, const Panel& c, const QString& title, const QString& xLabel,
          const std::vector<std::pair<double, QString>>& xTicks,
          const std::vector<std::pair<double, QString>>& yTicks) {
    p.save();
    p.setPen(QPen(kGrid, 1));
    for (const auto& [x, text] : xTicks) p.drawLine(c.at(x, c.y0), c.at(x, c.y1));
    for (const auto& [y, text] : yTicks) p.drawLine(c.at(c.x0, y), c.at(c.x1, y));
    p.setPen(QPen(kInk, 1));
    p.drawRect(c.area);
    for (const auto& [x, text] : xTicks)
        p.drawText(QRectF(c.px(x) - 40, c.area.bottom() + 3, 80, 16), Qt::AlignHCenter, text);
    // The box ends 4 pixels left of the frame and reaches 46 pixels out, which the 60-pixel left
    // margin of the plots can hold.
    for (const auto& [y, text] : yTicks)
        p.drawText(QRectF(c.area.left() - 46, c.py(y) - 8, 42, 16), Qt::AlignRight, text);
    p.drawText(QRectF(c.area.left(), c.area.bottom() + 18, c.area.width(), 16), Qt::AlignHCenter,
               xLabel);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRectF(c.area.left(), c.area.top() - 20, c.area.width(), 16), Qt::AlignHCenter,
               title);
    p.restore();
}

// Joins the samples by straight segments inside the frame; y must be at least as long as x. A
// value that is not finite is skipped and its neighbours are joined across the gap.
void Curve(QPainter& p, const Panel& c, const std::vector<double>& x, const std::vector<double>& y,
           const QPen& pen) {
    QPainterPath path;
    for (size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(y[i])) continue;
        // Values far off the plot are limited before mapping, which keeps the pixel coordinates
        // moderate; the clip then cuts the line at the frame.
        const QPointF q = c.at(x[i], std::fmax(std::fmin(y[i], 1e6), -1e6));
        // The path's own count is tested rather than i, because the first samples may have been
        // skipped.
        if (path.elementCount() == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    p.save();
    p.setClipRect(c.area);
    p.setPen(pen);
    p.drawPath(path);
    p.restore();
}

// The ends are joined by a straight line in pixels. On a logarithmic axis with y in decibels a
// constant slope per decade is straight too, so two points are enough for an asymptote.
void Line(QPainter& p, const Panel& c, double xa, double ya, double xb, double yb,
          const QPen& pen) {
    p.save();
    p.setClipRect(c.area);
    p.setPen(pen);
    p.drawLine(c.at(xa, ya), c.at(xb, yb));
    p.restore();
}

void Label(QPainter& p, const QPointF& at, const QString& text, const QColor& color) {
    p.save();
    p.setPen(color);
    // The point is the text's top left corner. The box is as wide as the whole image, so the text
    // is not held to the frame.
    p.drawText(QRectF(at.x(), at.y(), kWidth, 16), Qt::AlignLeft, text);
    p.restore();
}

// Both ends are included, so n must be at least 2. Linear(0, 16, 801) steps by 16/800 = 0.02.
std::vector<double> Linear(double from, double to, int n) {
    std::vector<double> v(n);
    for (int k = 0; k < n; ++k) v[k] = from + (to - from) * k / (n - 1);
    return v;
}

// Neighbours have a constant ratio, which spaces them evenly on a logarithmic axis: 400 points
// from 0.01 to 10 are about 1.7 % apart. Both ends must be positive and n at least 2.
std::vector<double> Logarithmic(double from, double to, int n) {
    std::vector<double> v(n);
    for (int k = 0; k < n; ++k) v[k] = from * std::pow(to / from, double(k) / (n - 1));
    return v;
}

std::vector<double> MagnitudeDb(const Rational& r, const std::vector<double>& w) {
    std::vector<double> db;
    // A magnitude of 0 would give minus infinity, which Curve leaves out.
    for (double x : w) db.push_back(20 * std::log10(std::abs(FrequencyValue(r, x))));
    return db;
}

StepFigures FiguresOf(const std::vector<double>& t, const std::vector<double>& y) {
    // StepResponseFigures reads float arrays, so the samples are narrowed into copies that live
    // until it returns.
    const std::vector<float> tf(t.begin(), t.end()), yf(y.begin(), y.end());
    return StepResponseFigures(tf.data(), yf.data(), tf.size(), 1.0);
}

using Ticks = std::vector<std::pair<double, QString>>;

// A tick's value as the axis writes it, with a true minus sign.
std::pair<double, QString> Tick(double v, int decimals = 0) {
    return {v, Num(v, decimals).replace(QLatin1Char('-'), QChar(0x2212))};
}

// The 0 dB line is named on the axis, the others carry their numbers.
std::pair<double, QString> ZeroDb() {
    return {0, QCoreApplication::translate("HelpFigures", "0 дБ")};
}

Ticks Decades() {
    return {Tick(0.01, 2), Tick(0.1, 1), Tick(1), Tick(10)};
}

Ticks DbTicks() {
    return {Tick(-40), Tick(-20), ZeroDb(), Tick(20), Tick(40)};
}

// Left: the closed loop's step response; right: the open loop's magnitude with its asymptotes.
QImage OptimumFigure(bool modular) {
    QImage image = Blank(2);
    QPainter p(&image);
    Begin(p);
    const double span = modular ? 16 : 32;
    // The range leaves room for the overshoot: the modular response peaks near 1.04, the
    // unfiltered symmetric one near 1.43. The loops have T = 1, so t is already in units of Tμ.
    const Panel step{QRectF(60, 30, 480, 220), 0, span, 0, modular ? 1.2 : 1.6};
    std::vector<std::pair<double, QString>> tTicks;
    // The steps 4 and 8 are exact in a double, so the sum reaches span exactly and the last tick
    // is kept.
    for (double t = 0; t <= span; t += modular ? 4 : 8) tTicks.push_back({t, Num(t, 0)});
    // The tick list serves both cases. In the modular plot 1.5 maps to 250 - 275 = -25, above the
    // image, and does not appear.
    Axes(
        p, step,
        modular
            ? QCoreApplication::translate("HelpFigures", "Переходная функция 1/(2Tμ²p² + 2Tμp + 1)")
            : QCoreApplication::translate("HelpFigures", "Переходные функции (синяя — с фильтром)"),
        "t / Tμ", tTicks, {Tick(0), Tick(0.5, 1), Tick(1), Tick(1.5, 1)});
    Line(p, step, 0, 1, span, 1, QPen(kGray, 1, Qt::DashLine));
    const std::vector<double> t = Linear(0, span, 801);
    // The figures are read off a longer run, so that its end is the final value.
    const std::vector<double> tLong = Linear(0, 80, 8001);
    // Counts the label rows over all calls of drawStep. Two curves with two rows each start at 174
    // and end at 238, still above the frame's bottom at 250.
    int row = 0;
    const auto drawStep = [&](const Rational& closed, const QColor& color, const QString& name) {
        Curve(p, step, t, StepValues(closed, t), QPen(color, 2));
        // The response is computed a second time on the long grid, because the plotted one stops
        // at span.
        const StepFigures f = FiguresOf(tLong, StepValues(closed, tLong));
        Label(p, QPointF(step.area.left() + 70, step.area.bottom() - 76 + 16 * row++),
              name + QCoreApplication::translate("HelpFigures", "σ = %1 %, пик при %2·Tμ")
                         .arg(Num(f.overshootPct, 1), Num(f.peakTime, 2)),
              color);
        // Without a positive settling time the row is left out and row does not advance, so the
        // next label moves up.
        if (f.settling2 > 0)
            Label(p, QPointF(step.area.left() + 70, step.area.bottom() - 76 + 16 * row++),
                  QCoreApplication::translate("HelpFigures", "    установление ±2 %: %1·Tμ")
                      .arg(Num(f.settling2, 1)),
                  color);
    };
    if (modular) {
        drawStep(ModularClosed(), kBlue, QString());
    } else {
        drawStep(SymmetricClosed(false), kRed,
                 QCoreApplication::translate("HelpFigures", "без фильтра: "));
        drawStep(SymmetricClosed(true), kBlue,
                 QCoreApplication::translate("HelpFigures", "с фильтром: "));
    }

    // The second plot's frame lies in the lower 300 pixels of the image. Its top of 60 dB is above
    // the highest tick, 40.
    const Panel bode{QRectF(60, 340, 480, 215), 0.01, 10, -40, 60, true};
    Axes(p, bode,
         modular ? QCoreApplication::translate("HelpFigures",
                                               "ЛАХ разомкнутого контура 1/(2Tμp(Tμp + 1))")
                 : QCoreApplication::translate("HelpFigures", "ЛАХ: (4Tμp + 1)/(8Tμ²p²(Tμp + 1))"),
         "ω·Tμ", Decades(), DbTicks());
    const Rational open = modular ? ModularOpen() : SymmetricOpen();
    const std::vector<double> w = Logarithmic(0.01, 10, 400);
    // Asymptotes: the modular optimum -20 dB/dec through 0 dB at 1/(2T), then -40 beyond 1/T;
    // the symmetric optimum -40 up to 1/(4T), -20 up to 1/T, -40 beyond.
    const QPen asymptote(kGreen, 1, Qt::DashLine);
    if (modular) {
        // Passes 0 dB at x = 0.5, with a(0.01) = 34 and a(1) = -6. One decade further the -40 part
        // reaches -46, below the plot, and Line cuts it off.
        const auto a = [](double x) { return -20 * std::log10(2 * x); };
        Line(p, bode, 0.01, a(0.01), 1, a(1), asymptote);
        Line(p, bode, 1, a(1), 10, a(1) - 40, asymptote);
    } else {
        const auto a = [](double x) { return -20 * std::log10(2 * x); };  // the -20 part
        // The corner at 1/(4T) lies at 6 dB. The -40 part is traced back from there: 6 + 40
        // log10(25) = 62 at the left edge, so it enters the plot through the top.
        const double at4 = a(0.25);
        Line(p, bode, 0.01, at4 + 40 * std::log10(0.25 / 0.01), 0.25, at4, asymptote);
        Line(p, bode, 0.25, at4, 1, a(1), asymptote);
        Line(p, bode, 1, a(1), 10, a(1) - 40, asymptote);
    }
    // Drawn after the asymptotes, so the solid curve lies over the dashed lines.
    Curve(p, bode, w, MagnitudeDb(open, w), QPen(kBlue, 2));
    Line(p, bode, 0.01, 0, 10, 0, QPen(kInk, 1));
    // This is the crossing of the exact curve. The modular loop gives 0.455 with a margin of 65.5
    // degrees, below the asymptote's 0.5; the symmetric one gives 0.5 with 36.87 degrees.
    const double wc = CrossoverOf(open);
    Line(p, bode, wc, -40, wc, 60, QPen(kRed, 1, Qt::DotLine));
    Label(p, QPointF(bode.area.left() + 8, bode.area.bottom() - 52),
          QCoreApplication::translate("HelpFigures", "частота среза %1/Tμ (асимптота: 0,5/Tμ)")
              .arg(Num(wc, 3)),
          kRed);
    Label(p, QPointF(bode.area.left() + 8, bode.area.bottom() - 36),
          QCoreApplication::translate("HelpFigures", "запас по фазе %1°")
              .arg(Num(PhaseMarginDegOf(open), 2)),
          kRed);
    return image;
}

// The oscillation-index family: left the open loops' Nyquist curves with their M-circles,
// right the closed loops' magnitudes with the peaks Mr.
QImage IndexFigure() {
    QImage image = Blank(2);
    QPainter p(&image);
    Begin(p);
    // Ms and colors are read with the same index, and the loop below runs over four entries; a
    // further M needs a colour and a new loop bound.
    const double Ms[] = {1.1, 1.3, 1.5, 2.0};
    const QColor colors[] = {kBlue, kGreen, kViolet, kRed};
    // One scale on both axes, so that the M-circles are circles.
    const Panel plane{QRectF(60, 30, 480, 250), -3, 1, -1.6, -1.6 + 4.0 * 250 / 480};
    // The frame is 480 pixels for 4 units, 120 per unit, on both axes; 250 pixels of height
    // therefore cover 2.08 units, from -1.6 to 0.48.
    Axes(p, plane, QCoreApplication::translate("HelpFigures", "Годографы W(jω) и M-окружности"),
         "Re W", {Tick(-3), Tick(-2), Tick(-1), Tick(0), Tick(1)},
         {Tick(-1.5, 1), Tick(-1), Tick(-0.5, 1), Tick(0)});
    Line(p, plane, -3, 0, 1, 0, QPen(kGray, 1));
    Line(p, plane, 0, plane.y0, 0, plane.y1, QPen(kGray, 1));
    const Panel peaks{QRectF(60, 340, 480, 215), 0.01, 10, 0, 2.2, true};
    Axes(p, peaks, QCoreApplication::translate("HelpFigures", "|Φ(jω)| замкнутого контура"), "ω·Tμ",
         Decades(), {Tick(0), Tick(0.5, 1), Tick(1), Tick(1.5, 1), Tick(2)});
    const std::vector<double> w = Logarithmic(0.01, 10, 600);
    for (int i = 0; i < 4; ++i) {
        const double M = Ms[i];
        std::vector<double> re, im, mag;
        // The double integrator makes W grow without bound towards w = 0. At 0.05 the curves
        // already start left of the plot: for M = 2 the real part is about -50.
        for (double x : Logarithmic(0.05, 20, 600)) {
            const std::complex<double> v = FrequencyValue(IndexOpen(M), x);
            re.push_back(v.real());
            im.push_back(v.imag());
        }
        // Curve() takes y as a function of x; the Nyquist curve is drawn point by point.
        QPainterPath path;
        for (size_t k = 0; k < re.size(); ++k) {
            // With Tc above 1 both parts of W are negative, so a limit from below is enough here.
            const QPointF q = plane.at(std::fmax(re[k], -1e3), std::fmax(im[k], -1e3));
            if (k == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        p.save();
        // The clip holds for the curve and for its M-circle, both drawn before the restore.
        p.setClipRect(plane.area);
        p.setPen(QPen(colors[i], 2));
        p.drawPath(path);
        // The M-circle: centre -M^2/(M^2 - 1), radius M/(M^2 - 1).
        const double centre = -M * M / (M * M - 1), radius = M / (M * M - 1);
        p.setPen(QPen(colors[i], 1, Qt::DashLine));
        // These are the top left and bottom right corners of the circle's bounding square; the top
        // has the larger imaginary part. For M = 2 the centre is -1.33 and the radius 0.67, so the
        // circle runs from -2 to -0.67.
        const QPointF a = plane.at(centre - radius, radius), b = plane.at(centre + radius, -radius);
        p.drawEllipse(QRectF(a, b));
        p.restore();
        // The closed loop has its own grid, which covers exactly the lower plot's axis from 0.01
        // to 10.
        for (double x : w) mag.push_back(std::abs(FrequencyValue(IndexClosed(M), x)));
        Curve(p, peaks, w, mag, QPen(colors[i], 2));
        // Mr is measured on the closed loop by ResonancePeak, not copied from M, so the label
        // shows what the design reaches.
        Label(
            p, QPointF(peaks.area.left() + 8, peaks.area.top() + 6 + 16 * i),
            QStringLiteral("M = %1: Mr = %2").arg(Num(M, 1), Num(ResonancePeak(IndexClosed(M)), 3)),
            colors[i]);
    }
    // The point -1 is marked after the loop, so it stays visible over all curves and circles.
    p.save();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kInk);
    p.drawEllipse(plane.at(-1, 0), 3, 3);
    p.restore();
    return image;
}

// The position loop's two designs on one magnitude plot, on the help's example: a P regulator
// with the velocity gain D = 20 1/s, and a PI regulator with Kε = A/e = 10^4 1/s^2 and
// Tп = 0.021 s (crossover 210 rad/s), beside the separation bound Wcs/3.
QImage PositionFigure() {
    QImage image = Blank(1);
    QPainter p(&image);
    Begin(p);
    const Panel bode{QRectF(60, 30, 480, 230), 1, 10000, -40, 130, true};
    Axes(p, bode,
         QCoreApplication::translate("HelpFigures",
                                     "ЛАХ контура положения (контур скорости принят за 1)"),
         QCoreApplication::translate("HelpFigures", "ω, рад/с"),
         {{1, "1"}, {10, "10"}, {100, "100"}, {1000, "1000"}, {10000, "10000"}},
         {Tick(-40), ZeroDb(), Tick(40), Tick(80), Tick(120)});
    const std::vector<double> w = Logarithmic(1, 10000, 400);
    // The labels below repeat these values as fixed text, and only ωп and the crossover are
    // computed. A change here needs the same change in those strings.
    const double D = 20, Ke = 1e4, Tp = 0.021;
    // D/p falls by 20 dB per decade from 26 dB at 1 rad/s and crosses 0 dB at 20. Frequencies in
    // this figure are in rad/s, not in units of 1/T.
    const Rational pLoop{{D}, {0, 1}};
    const Rational piLoop{{Ke, Ke * Tp}, {0, 0, 1}};
    Curve(p, bode, w, MagnitudeDb(pLoop, w), QPen(kBlue, 2));
    Curve(p, bode, w, MagnitudeDb(piLoop, w), QPen(kRed, 2));
    // The PI loop's asymptotes: -40 dB/dec (Kε/ω^2, 0 dB at sqrt(Kε)) up to 1/Tп, then -20.
    const auto ke = [&](double x) { return 20 * std::log10(Ke / (x * x)); };
    // The corner lies at 1/0.021 = 47.6 rad/s. The first part falls from 80 dB to 12.9 dB there,
    // and the second ends at 12.9 - 46.4 = -33.5 dB.
    Line(p, bode, 1, ke(1), 1 / Tp, ke(1 / Tp), QPen(kRed, 1, Qt::DashLine));
    Line(p, bode, 1 / Tp, ke(1 / Tp), 10000, ke(1 / Tp) - 20 * std::log10(10000 * Tp),
         QPen(kRed, 1, Qt::DashLine));
    Line(p, bode, 1, 0, 10000, 0, QPen(kInk, 1));
    // The bound is 212.1 rad/s. Its label carries the number 212 as text and has to follow a
    // change of this value.
    const double bound = 636.376 / 3;
    Line(p, bode, bound, -40, bound, 100, QPen(kGreen, 1, Qt::DashLine));
    Label(p, bode.at(1.3, -22),
          QCoreApplication::translate("HelpFigures", "П: D/p, D = Kv = 20 1/с — 0 дБ на ω = D"),
          kBlue);
    // The three PI labels are placed in plot units, 12 dB apart, which is 12/170 of 230 pixels, or
    // about one 16-pixel row.
    Label(p, bode.at(1.3, 128),
          QCoreApplication::translate("HelpFigures",
                                      "ПИ: Kε(Tп·p + 1)/p², Kε = A/e = 10000 1/с², Tп = 0,021 с"),
          kRed);
    Label(p, bode.at(1.3, 116),
          QCoreApplication::translate("HelpFigures", "Kε/ω² проходит 0 дБ на √Kε = 100 рад/с;"),
          kRed);
    // CrossoverOf looks no higher than 100, but this loop crosses at about 215 rad/s. With w = 100
    // v the coefficients become 1 and 2.1, the search finds v = 2.15, and the factor 100 restores
    // rad/s.
    Label(p, bode.at(1.3, 104),
          QCoreApplication::translate("HelpFigures", "ωп = Kε·Tп = %1, |W| = 1 на %2 рад/с")
              .arg(Num(Ke * Tp, 0))
              // In units of 100 rad/s, where the crossover search looks.
              .arg(Num(CrossoverOf(Rational{{Ke * 1e-4, Ke * Tp * 1e-2}, {0, 0, 1}}) * 100, 0)),
          kRed);
    Label(p, bode.at(bound * 1.08, 60),
          QCoreApplication::translate("HelpFigures", "ωс/3 = 212 рад/с"), kGreen);
    return image;
}

// The start-up drive's speed loop tuned by the program and closed through the linear model the
// analysis uses, its reference stepped: with the back-EMF, nearly without it, and the textbook
// symmetric optimum with T = 2 Ty it was designed for.
std::vector<double> ModelSpeedStep(float Kw, const std::vector<double>& t) {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    // Kw is set before the derived quantities are updated, and both before the tuning, so that all
    // later steps work on the requested value.
    s.params.Kw = Kw;
    UpdateDerivedQuantities(s.params);
    const auto tuned = TuneCurrentAndSpeedLoops(s);
    // If the tuning returns its other alternative, the regulators and gains of the start-up state
    // stay in place and the response is computed with them.
    if (const auto* settings = std::get_if<CurrentSpeedSettings>(&tuned)) {
        s.regs = settings->regs;
        s.gains = settings->gains;
        s.design.Wcs = settings->Wcs;
    }
    const LinearSystem sys = LinearLoop(s, Loop::Speed, LoopView::Closed);
    const std::vector<StateVector> states = StepStates(sys, 1.0, t, 2e-6, 0, 1e300);
    std::vector<double> y;
    for (const StateVector& x : states) {
        double v = 0;
        // The model's states are looked up through component, since a system from LinearLoop need
        // not number them 0 to n - 1 as SystemOf does.
        for (int i = 0; i < sys.n; ++i) v += sys.C[i] * x[sys.component[i]];
        // outputSign is applied to the sum, so that the curve can be compared with the textbook
        // one and with the line at 1.
        y.push_back(sys.outputSign * v);
    }
    return y;
}

QImage RealSpeedLoopFigure() {
    QImage image = Blank(1);
    QPainter p(&image);
    Begin(p);
    const double span = 0.012;
    const Panel step{QRectF(60, 30, 480, 220), 0, span * 1000, 0, 1.6};
    Axes(p, step,
         QCoreApplication::translate("HelpFigures",
                                     "Контур скорости исходного варианта: скачок задания"),
         QCoreApplication::translate("HelpFigures", "t, мс"),
         {{0, "0"}, {3, "3"}, {6, "6"}, {9, "9"}, {12, "12"}},
         {Tick(0), Tick(0.5, 1), Tick(1), Tick(1.5, 1)});
    Line(p, step, 0, 1, span * 1000, 1, QPen(kGray, 1, Qt::DashLine));
    // Both grids step by 20 microseconds. The first covers the plotted 12 ms, the second runs to
    // 50 ms for the overshoot figure.
    const std::vector<double> t = Linear(0, span, 601), tLong = Linear(0, 0.05, 2501);
    std::vector<double> ms;
    // The axis is in milliseconds while the loops are computed in seconds, so only the drawn
    // abscissa is converted.
    for (double x : t) ms.push_back(1000 * x);
    const double Ty = MakeStartupState().params.Ty, Tmu = 2 * Ty;
    // The textbook loop in seconds: (4 Tmu p + 1)/(8 Tmu^3 p^3 + 8 Tmu^2 p^2 + 4 Tmu p + 1).
    const Rational textbook{{1, 4 * Tmu}, {1, 4 * Tmu, 8 * Tmu * Tmu, 8 * Tmu * Tmu * Tmu}};
    const Rational* none = nullptr;
    // A non-null textbook selects the rational function and leaves Kw unused; null selects the
    // drive model with Kw. The pointer refers to a local of this function and is used only within
    // it.
    struct Curve3 {
        const Rational* textbook;
        float Kw;
        QColor color;
        QString name;
    };
    // The third label states Kw as text while the value is read from the start-up state, so the
    // two must be kept in step by hand.
    const Curve3 curves[] = {
        {&textbook, 0, kGreen, QCoreApplication::translate("HelpFigures", "критерий (Tμ = 2·Ty)")},
        {none, 1e-6f, kBlue, QCoreApplication::translate("HelpFigures", "модель, Kw = 10⁻⁶")},
        {none, MakeStartupState().params.Kw, kRed,
         QCoreApplication::translate("HelpFigures", "модель, Kw = 1,86")},
    };
    int row = 0;
    for (const Curve3& c : curves) {
        const std::vector<double> y =
            c.textbook ? StepValues(*c.textbook, t) : ModelSpeedStep(c.Kw, t);
        // A model curve is tuned and simulated again for the long grid; neither call leaves
        // anything for the other.
        const std::vector<double> yl =
            c.textbook ? StepValues(*c.textbook, tLong) : ModelSpeedStep(c.Kw, tLong);
        Curve(p, step, ms, y, QPen(c.color, 2));
        const StepFigures f = FiguresOf(tLong, yl);
        Label(p, QPointF(step.area.left() + 200, step.area.bottom() - 70 + 16 * row++),
              c.name + QStringLiteral(": σ = %1 %").arg(Num(f.overshootPct, 1)), c.color);
    }
    return image;
}

// The cascade as the tuning sees it: regulators, converter, armature, mechanics, feedbacks.
QImage CascadeFigure() {
    // The plan's 240 units scale to 164 pixels, which leaves 12 pixels free at the bottom.
    QImage image(kWidth, 176, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    Begin(p);
    // Drawn on an 820 x 240 plan, scaled into the figure's width.
    p.scale(kWidth / 820.0, kWidth / 820.0);
    QFont f = p.font();
    // Sizes from here on are in plan units and shrink by 560/820: the font to about 9 pixels, the
    // 1.4 pen to about one.
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QPen(kInk, 1.4));
    const double y = 80, h = 36;
    struct Box {
        double x, w;
        QString text;
    };
    // Draws a summing point on the signal line and returns its centre, where a feedback wire later
    // ends. With a radius of 8, the arrow before the centre 30 stops at 22 and the next starts at
    // 38.
    const auto sum = [&](double x) {
        p.drawEllipse(QPointF(x, y), 8, 8);
        return x;
    };
    const auto box = [&](const Box& b) {
        p.drawRect(QRectF(b.x, y - h / 2, b.w, h));
        p.drawText(QRectF(b.x, y - h / 2, b.w, h), Qt::AlignCenter, b.text);
    };
    const auto arrow = [&](double x0, double x1) {
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
        p.drawLine(QPointF(x1, y), QPointF(x1 - 6, y - 4));
        p.drawLine(QPointF(x1, y), QPointF(x1 - 6, y + 4));
    };
    p.drawText(QRectF(4, y - 26, 40, 16), Qt::AlignLeft,
               QCoreApplication::translate("HelpFigures", "Upп"));
    // The positions form one chain, each part beginning where the last one ended: the box at 50 is
    // 44 wide, so the next arrow starts at 94. Widening a part means moving everything to its
    // right.
    arrow(4, 22);
    const double s1 = sum(30);
    arrow(38, 50);
    box({50, 44, QCoreApplication::translate("HelpFigures", "РП")});
    arrow(94, 106);
    const double s2 = sum(114);
    arrow(122, 134);
    box({134, 44, QCoreApplication::translate("HelpFigures", "РС")});
    arrow(178, 190);
    const double s3 = sum(198);
    arrow(206, 218);
    box({218, 44, QCoreApplication::translate("HelpFigures", "РТ")});
    arrow(262, 274);
    box({274, 96, QStringLiteral("Ky/(Ty·p + 1)")});
    p.drawText(QRectF(372, y - 30, 40, 16), Qt::AlignLeft,
               QCoreApplication::translate("HelpFigures", "Uя"));
    arrow(370, 390);
    const double s4 = sum(398);
    arrow(406, 418);
    box({418, 110, QCoreApplication::translate("HelpFigures", "(1/Rя)/(Тэ·p + 1)")});
    p.drawText(QRectF(532, y - 30, 40, 16), Qt::AlignLeft,
               QCoreApplication::translate("HelpFigures", "Iя"));
    arrow(528, 546);
    box({546, 36, QCoreApplication::translate("HelpFigures", "Кm")});
    arrow(582, 594);
    const double s5 = sum(602);
    arrow(610, 622);
    box({622, 66, QStringLiteral("1/(Jp·p)")});
    p.drawText(QRectF(694, y - 30, 40, 16), Qt::AlignLeft, QStringLiteral("ω"));
    arrow(688, 712);
    box({712, 36, QStringLiteral("1/p")});
    arrow(748, 790);
    p.drawText(QRectF(794, y - 8, 30, 16), Qt::AlignLeft, QStringLiteral("φ"));
    // The external torque and the back-EMF.
    p.drawLine(QPointF(s5, 30), QPointF(s5, y - 8));
    p.drawText(QRectF(s5 + 4, 24, 60, 16), Qt::AlignLeft,
               QCoreApplication::translate("HelpFigures", "− Mн"));
    // Runs a wire from the signal line down to level, back to the left and up to the underside of
    // the summing point at to. The gain box sits in the middle of the horizontal part.
    const auto feedback = [&](double from, double to, double level, const QString& gain) {
        p.drawLine(QPointF(from, y), QPointF(from, level));
        p.drawLine(QPointF(from, level), QPointF(to, level));
        p.drawLine(QPointF(to, level), QPointF(to, y + 8));
        if (!gain.isEmpty()) {
            const double mid = (from + to) / 2;
            // The white fill hides the wire behind the box, so it must come after the lines and
            // before the frame and text.
            p.fillRect(QRectF(mid - 40, level - 10, 80, 20), Qt::white);
            p.drawRect(QRectF(mid - 40, level - 10, 80, 20));
            p.drawText(QRectF(mid - 40, level - 10, 80, 20), Qt::AlignCenter, gain);
        }
        p.drawText(QRectF(to + 4, y + 8, 12, 14), Qt::AlignLeft, QStringLiteral("−"));
    };
    // The levels lie 30 units apart and deepen from the inner loop to the outer one, so the
    // horizontal wires do not meet. Each wire starts on an arrow: 700 and 704 both lie on the one
    // from 688 to 712.
    feedback(700, s4, 126, QStringLiteral("Kw"));
    feedback(538, s3, 156, QCoreApplication::translate("HelpFigures", "Kт"));
    feedback(704, s2, 186, QCoreApplication::translate("HelpFigures", "Kс"));
    // An empty gain means unity feedback and draws a plain wire; the text below stands just above
    // it.
    feedback(770, s1, 216, QString());
    p.drawText(QRectF(340, 200, 420, 16), Qt::AlignLeft,
               QCoreApplication::translate("HelpFigures",
                                           "единичная обратная связь по углу вала двигателя"));
    return image;
}

const std::vector<std::pair<QString, std::function<QImage()>>>& Figures() {
    // The table is built once, on the first call, and holds the drawing functions, not images. Its
    // order is the order of HelpFigureNames.
    static const std::vector<std::pair<QString, std::function<QImage()>>> figures = {
        {QStringLiteral("cascade"), CascadeFigure},
        {QStringLiteral("modular"), [] { return OptimumFigure(true); }},
        {QStringLiteral("symmetric"), [] { return OptimumFigure(false); }},
        {QStringLiteral("index-family"), IndexFigure},
        {QStringLiteral("position"), PositionFigure},
        {QStringLiteral("real-speed-loop"), RealSpeedLoopFigure},
    };
    return figures;
}

}  // namespace

QStringList HelpFigureNames() {
    QStringList names;
    for (const auto& f : Figures()) names << f.first;
    return names;
}

// The name must match exactly, case included; an unknown one yields a null image. A known one is
// drawn again at each call.
QImage HelpFigure(const QString& name) {
    for (const auto& f : Figures())
        if (f.first == name) return f.second();
    return {};
}

}  // namespace keldan::ui
