// A plain results list table, compiled only while the program's own has not landed.
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "ui/Dialogs.h"

namespace keldan::ui {
namespace {

// Reads the bytes as UTF-8 and takes the length from the view, which may lack a closing zero.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QDialogButtonBox* OkCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

}  // namespace

// Blocks until the box is closed. List rows match table rows one to one, so sorting or filtering
// the list would make markRow receive wrong numbers.
void OpenResultsTable(QWidget* owner, const DriveState& state, int var,
                      const std::function<void(int row)>& markRow) {
    QDialog d(owner);
    d.setWindowTitle(Q(ResultVar(var).fullName));
    auto* box = new QVBoxLayout(&d);
    auto* list = new QListWidget(&d);
    const int col = ResultVarColumn(var);
    for (const ResultRow& r : state.table) {
        char line[64];
        // Four decimals for time and seven for the value; snprintf never writes past the 64 bytes.
        std::snprintf(line, sizeof line, "%12.4f    %10.7f", double(r.t), double(r.column(col)));
        list->addItem(QString::fromLatin1(line));
    }
    box->addWidget(list);
    box->addWidget(OkCancel(&d));
    QTimer timer;
    // Tests the selection itself because a list can have a current row with nothing selected; that
    // case is reported as -1. The captured references stay valid, as exec() returns before the
    // locals go.
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { markRow(list->selectedItems().isEmpty() ? -1 : list->currentRow()); });
    timer.start(200);
    d.exec();
}

}  // namespace keldan::ui
