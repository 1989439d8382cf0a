#pragma once

#include <string>
#include <vector>

#include "core/DriveState.h"
#include "core/FrequencyResponse.h"
#include "core/TransientFigures.h"

namespace keldan::batch {

// The frequencies of every loop's responses in the batch outputs.
inline constexpr int kBatchGridPoints = 400;

// What the batch runner tells of one integrated variant: its settings, the transient figures
// of its run and the frequency responses of its tuned loops.
struct VariantAnalysis {
    RegulatorSettings regs;
    PositionDesign design;
    RealismOptions realism;
    TransientFigures transient;
    std::vector<LoopResponse> loops;
};

VariantAnalysis AnalyseVariant(const DriveState& state, const TransientFigures& transient);
// The same figures without the loops' responses on the grid: what AnalysisCsvCells reads.
VariantAnalysis AnalyseVariantFigures(const DriveState& state, const TransientFigures& transient);

// --figures: one JSON object per variant, in order. A figure that does not exist is null; a gain
// margin of a loop whose phase never reaches -180 degrees is the string "inf". Under a digital
// controller each linear loop also has its "sampled" figures.
std::string FiguresJson(const std::vector<VariantAnalysis>& variants);

// --bode: variant, loop, open or closed, w, magnitude in dB, phase in degrees, one line each.
std::string BodeCsv(const std::vector<VariantAnalysis>& variants);

// The settings and figures as CSV cells (after the swept values of a sweep's row), with their
// header; a figure that does not exist is an empty cell, an infinite gain margin "inf". With
// `sampled` (a sweep of a digital controller) each loop's sampled crossover, phase and gain
// margins follow, after all the others.
std::string AnalysisCsvHeader(bool sampled = false);
std::string AnalysisCsvCells(const VariantAnalysis& a, bool sampled = false);
// As many empty cells, for a point that was refused.
std::string EmptyAnalysisCsvCells(bool sampled = false);

// Writes a whole output file as WriteOutputFile does: a regular file replaced only when the new
// one is whole, a pipe or a device written in place; false with the system's reason.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

// A real printed so that it reads back exactly; empty when it is not finite ("inf" for +inf
// where `infinite` allows it).
std::string CsvNumber(double v, bool infinite = false);

}  // namespace keldan::batch
