/*
 * Gives a dialog's table a copy to the clipboard and an export to a CSV file. AddTableExport
 * creates the action, menu entries and button and connects them to two callbacks from its caller.
 * The other functions are the pieces such callbacks can use: reading the shown cells, filling the
 * clipboard and writing the file.
 */
#include "ui/TableCopy.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan::ui {
namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Replaces what the file held. It is opened without text mode, so the line ends are written just
// as the text has them.
bool WriteWhole(const QString& path, const std::string& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const auto size = qint64(text.size());
    const bool written = file.write(text.data(), size) == size;
    // Buffered data may reach the disk only on closing, so a full disk can show up here. That is
    // why the error is asked for afterwards.
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

}  // namespace

CsvPathChooser CsvFileDialog() {
    // The parent must not be null, since its title becomes the caption of the file dialog.
    return [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, parent->windowTitle(), QString(),
                                            QStringLiteral("CSV (*.csv)"));
    };
}

void CopyTableText(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

void SaveTableCsv(QWidget* parent, const CsvPathChooser& choose, const std::string& csv) {
    const QString path = choose(parent);
    // Cancelling and a successful write both end here without a message.
    if (path.isEmpty() || WriteWhole(path, csv)) return;
    const std::string format(LoadString(str::TableNotWritten));
    QMessageBox::warning(parent, Q(LoadString(str::Attention)),
                         Q(FormatC(format.c_str(), path.toLocal8Bit().constData())));
}

// Hidden rows are left out, so a filtered table gives what the person sees.
TextTable ShownCells(const QTableWidget* table) {
    TextTable t;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* h = table->horizontalHeaderItem(c);
        t.headings.push_back(h ? h->text().toStdString() : std::string());
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->isRowHidden(r)) continue;
        std::vector<std::string>& row = t.rows.emplace_back();
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            // A cell without an item becomes an empty text, which keeps the later cells under
            // their headings.
            row.push_back(item ? item->text().toStdString() : std::string());
        }
    }
    return t;
}

// `buttons` must end in a stretch, because the new items are placed before its last entry.
QPushButton* AddTableExport(QDialog* dialog, QWidget* view, QBoxLayout* buttons,
                            std::function<void()> copy, std::function<void()> saveCsv) {
    auto* copyAction = new QAction(Q(LoadString(str::TableCopy)), dialog);
    copyAction->setObjectName("copyTable");
    copyAction->setShortcut(QKeySequence::Copy);
    // The key works while the focus is on the dialog or a widget within it.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(copyAction, &QAction::triggered, dialog, copy);
    dialog->addAction(copyAction);

    auto* csvAction = new QAction(Q(LoadString(str::TableSaveCsv)), dialog);
    csvAction->setObjectName("saveTableCsv");
    QObject::connect(csvAction, &QAction::triggered, dialog, saveCsv);
    view->addAction(copyAction);
    view->addAction(csvAction);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* csv = new QPushButton(Q(LoadString(str::TableCsvButton)), dialog);
    csv->setObjectName("csv");
    // Otherwise Enter could press this button in place of the dialog's default one.
    csv->setAutoDefault(false);
    csv->setMinimumSize(96, 34);
    QObject::connect(csv, &QPushButton::clicked, dialog, saveCsv);
    // Below Help, set apart from the dialog's own three, before the closing stretch.
    buttons->insertSpacing(buttons->count() - 1, 12);
    // The count is taken anew after the spacing. With 4 entries the spacing goes to index 3 and
    // the stretch moves to 4, which is where the button then goes.
    buttons->insertWidget(buttons->count() - 1, csv);
    return csv;
}

}  // namespace keldan::ui
