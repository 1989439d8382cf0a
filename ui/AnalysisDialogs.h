#pragma once

#include <QDialog>
#include <vector>

#include "commands/AnalysisTables.h"
#include "core/DriveState.h"
#include "core/FrequencyResponse.h"
#include "ui/TableCopy.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace keldan::ui {

class BodeView;

// The frequencies each loop's response is computed on: enough for a smooth curve over the
// configuration's whole grid.
inline constexpr int kBodeGridPoints = 400;

// The figures of the last run beside what the criterion promised, in a small read-only table.
class TransientFiguresDialog : public QDialog {
  public:
    TransientFiguresDialog(QWidget* owner, const RunAnalysis& run);
    QTableWidget* table() const { return table_; }

    // Ctrl+C copies the table's cells as shown, tab-separated; "CSV..." writes them to the file
    // the chooser names.
    void copyTable() const;
    void saveCsv();
    void setCsvChooser(CsvPathChooser choose) { chooseCsv_ = std::move(choose); }

  private:
    QTableWidget* table_ = nullptr;
    CsvPathChooser chooseCsv_ = CsvFileDialog();
};

// The Bode view of a loop, open or closed, chosen from the loops the configuration has, with
// its figures below. It opens on the speed loop, open.
class FrequencyResponseDialog : public QDialog {
  public:
    FrequencyResponseDialog(QWidget* owner, const DriveState& state);

    const std::vector<LoopResponse>& responses() const { return responses_; }
    QComboBox* loopChooser() const { return loops_; }
    QRadioButton* openButton() const { return open_; }
    QRadioButton* closedButton() const { return closed_; }
    BodeView* bode() const { return bode_; }
    QTableWidget* table() const { return table_; }
    QLabel* notes() const { return notes_; }

  private:
    void showChosen();

    std::vector<LoopResponse> responses_;
    QComboBox* loops_ = nullptr;
    QRadioButton* open_ = nullptr;
    QRadioButton* closed_ = nullptr;
    BodeView* bode_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* notes_ = nullptr;
};

// Both opened modal; they return when closed.
void ShowTransientFigures(QWidget* owner, const RunAnalysis& run);
void ShowFrequencyResponse(QWidget* owner, const DriveState& state);

}  // namespace keldan::ui
