#pragma once

#include <QDialog>
#include <functional>

#include "commands/ResultsTable.h"
#include "ui/TableCopy.h"

class QListWidget;
class QTimer;

namespace keldan::ui {

// Dialog 1113: the list of one variable's 100 samples under its two headings. Five times a
// second it sends the selected row (or -1) to `markRow`, which has handled it when the call
// returns; the ticks stop when the dialog closes.
class ResultsTableDialog : public QDialog {
  public:
    ResultsTableDialog(QWidget* owner, const ResultsTableContent& content,
                       std::function<void(int row)> markRow);

    QListWidget* list() const { return list_; }
    QTimer* timer() const { return timer_; }
    int selectedLine() const;  // -1 when none

    // Ctrl+C copies the selected row (all rows when none is selected) as tab-separated text;
    // "CSV..." writes every row to the file the chooser names.
    void copyRows() const;
    void saveCsv();
    void setCsvChooser(CsvPathChooser choose) { chooseCsv_ = std::move(choose); }

    void done(int result) override;

  private:
    std::function<void(int)> markRow_;
    TextTable cells_;
    CsvPathChooser chooseCsv_ = CsvFileDialog();
    QListWidget* list_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace keldan::ui
