#pragma once

#include <QString>
#include <functional>
#include <string>

#include "resources/Ids.h"

class QCustomPlot;
class QWidget;

namespace keldan::ui {

// What a plot window shows, to a file or the clipboard; a save is false when the file could not
// be written whole.
bool SavePlotPng(QCustomPlot* plot, const QString& path);
bool SavePlotSvg(QCustomPlot* plot, const QString& title, const QString& path);
bool SaveTextFile(const QString& path, const std::string& text);
void CopyPlotPicture(QCustomPlot* plot);

// Asks where an export goes and saves it there; a file that could not be written is named in a
// warning.
void ExportPlotWith(QWidget* owner, const QString& filter,
                    const std::function<bool(const QString&)>& save);

// What a plot window's own buttons do.
struct PlotActions {
    std::function<void()> resetZoom;
    std::function<bool(const QString&)> savePng, saveSvg, saveCsv;
    std::function<void()> copyPicture;
};

// The buttons every plot window has, in their order: reset, PNG, SVG, CSV, copy. `button` makes
// each with its text's string-table id where the window keeps its buttons; an export asks for its
// file first.
void AddPlotButtons(QWidget* owner, const PlotActions& actions,
                    const std::function<void(TextId text, std::function<void()> slot)>& button);

}  // namespace keldan::ui
