#pragma once

#include <QString>
#include <functional>
#include <string>

#include "commands/TableText.h"

class QBoxLayout;
class QDialog;
class QPushButton;
class QTableWidget;
class QWidget;

namespace keldan::ui {

// Asks where a table's CSV goes; an empty path means the person cancelled. Tests inject one so
// that no real file dialog opens.
using CsvPathChooser = std::function<QString(QWidget* parent)>;
CsvPathChooser CsvFileDialog();

// The table's text on the clipboard.
void CopyTableText(const std::string& text);

// Writes `csv` whole to the file the chooser names; a file that cannot be written is named in a
// warning and the table stays as it was.
void SaveTableCsv(QWidget* parent, const CsvPathChooser& choose, const std::string& csv);

// The cells of a shown table as texts, under its column headings.
TextTable ShownCells(const QTableWidget* table);

// The table's copy and export: Ctrl+C anywhere in the dialog and the context menu of `view`
// copy; a "CSV..." button added below the dialog's buttons and the context menu export.
QPushButton* AddTableExport(QDialog* dialog, QWidget* view, QBoxLayout* buttons,
                            std::function<void()> copy, std::function<void()> saveCsv);

}  // namespace keldan::ui
