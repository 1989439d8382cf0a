/*
 * Writes a plot window's contents to a PNG, SVG or text file or to the clipboard, and gives the
 * window its buttons for that. AddPlotButtons hands captions and slots to the caller's `button`;
 * the three export slots run ExportPlotWith, which asks for a path and calls the save function it
 * was given. A save reports failure only by returning false, and ExportPlotWith turns that into
 * the warning.
 */
#include "ui/PlotExport.h"

#include <qcustomplot.h>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSvgGenerator>

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan::ui {
namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

bool SavePlotPng(QCustomPlot* plot, const QString& path) {
    return plot->savePng(path, plot->width(), plot->height());
}

bool SavePlotSvg(QCustomPlot* plot, const QString& title, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(plot->size());
    svg.setViewBox(QRect(QPoint(0, 0), plot->size()));
    svg.setTitle(title);
    QCPPainter painter;
    if (!painter.begin(&svg)) return false;
    plot->toPainter(&painter, plot->width(), plot->height());
    // The SVG generator finishes its document when painting ends, so this must come before the
    // file is closed.
    painter.end();
    file.close();
    // close() flushes what is still buffered, so a failure at that point shows only in an error()
    // read afterwards.
    return file.error() == QFileDevice::NoError;
}

bool SaveTextFile(const QString& path, const std::string& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const qint64 size = static_cast<qint64>(text.size());
    // The byte count is kept apart from error(), because a successful close() resets the error.
    const bool written = file.write(text.data(), size) == size;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

void CopyPlotPicture(QCustomPlot* plot) {
    QApplication::clipboard()->setPixmap(plot->toPixmap(plot->width(), plot->height()));
}

void ExportPlotWith(QWidget* owner, const QString& filter,
                    const std::function<bool(const QString&)>& save) {
    const QString path =
        QFileDialog::getSaveFileName(owner, owner->windowTitle(), QString(), filter);
    // The path is empty when the person cancels: nothing is saved and no warning appears.
    if (path.isEmpty()) return;
    if (!save(path)) {
        const std::string format(LoadString(str::CompareNotWritten));
        QMessageBox::warning(owner, Q(LoadString(str::Attention)),
                             Q(FormatC(format.c_str(), path.toLocal8Bit().constData())));
    }
}

void AddPlotButtons(QWidget* owner, const PlotActions& actions,
                    const std::function<void(TextId text, std::function<void()> slot)>& button) {
    const auto exportTo = [owner](QString filter, std::function<bool(const QString&)> save) {
        // Captured by value: the slot runs on a later click, when exportTo's arguments are gone.
        // `owner` is a bare pointer and must outlive the buttons.
        return [owner, filter, save] { ExportPlotWith(owner, filter, save); };
    };
    button(str::CompareReset, actions.resetZoom);
    button(str::CompareSavePng, exportTo(QStringLiteral("PNG (*.png)"), actions.savePng));
    button(str::CompareSaveSvg, exportTo(QStringLiteral("SVG (*.svg)"), actions.saveSvg));
    button(str::CompareSaveCsv, exportTo(QStringLiteral("CSV (*.csv)"), actions.saveCsv));
    button(str::CompareCopy, actions.copyPicture);
}

}  // namespace keldan::ui
