#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace keldan::ui {

// The help's figures, painted from the textbook loops of ui/HelpFigureLoops.h through the
// core's response and step computations, so that a figure cannot drift from the formulas it
// shows. A page names one as <img src="figure:NAME">; the help viewer paints it on request.
QStringList HelpFigureNames();
// A null image for a name that is no figure.
QImage HelpFigure(const QString& name);

}  // namespace keldan::ui
