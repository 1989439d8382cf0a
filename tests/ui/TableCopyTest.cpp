// Copying and exporting the dialogs' tables: Ctrl+C puts tab-separated text on the clipboard,
// "CSV..." writes the file the injected chooser names, with no real file dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ui/AnalysisDialogs.h"
#include "ui/ModalDialogs.h"
#include "ui/ResultsTableDialog.h"

namespace keldan::ui {
namespace {

DriveState SmallTable() {
    DriveState s = MakeStartupState();
    for (int r = 0; r < kResultRows; ++r) {
        s.table[r].t = float(r) * 0.0005f;
        s.table[r].Urt = float(r) * 0.25f - 3.0f;
    }
    return s;
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// Presses Ctrl+C over `focus` in the shown, active dialog and returns what the clipboard holds.
QString CopiedOver(QDialog& dialog, QWidget* focus) {
    QApplication::clipboard()->setText("stale");
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

TEST(ResultsTableCopy, CtrlCCopiesTheSelectedRowOrEveryRow) {
    const DriveState s = SmallTable();
    ResultsTableDialog dialog(nullptr, MakeResultsTable(s, 1), [](int) {});
    const QString all = CopiedOver(dialog, dialog.list());
    const QStringList lines = all.split('\n');
    ASSERT_EQ(lines.size(), 102);  // the headings, 100 rows and the empty text after the last
    EXPECT_EQ(lines[0], "Время, с\tUpт, В");
    EXPECT_EQ(lines[1], "0\t-3");
    EXPECT_EQ(lines[2], "0.000500000024\t-2.75");
    EXPECT_EQ(lines[100], "0.0495000035\t21.75");

    dialog.list()->item(2)->setSelected(true);
    EXPECT_EQ(CopiedOver(dialog, dialog.list()), "Время, с\tUpт, В\n0.00100000005\t-2.5\n");
    // The same from the OK button: the key belongs to the whole dialog.
    EXPECT_EQ(CopiedOver(dialog, dialog.findChild<QPushButton*>("ok")),
              "Время, с\tUpт, В\n0.00100000005\t-2.5\n");
    // Copying selects nothing and closes nothing: the rows' text and the marks stay.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.selectedLine(), 2);
    EXPECT_EQ(dialog.list()->item(2)->text(), "      0.0010    -2.5000000");
    dialog.reject();
}

TEST(ResultsTableCopy, TheCsvButtonWritesEveryRowToTheChosenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("table.csv");
    const DriveState s = SmallTable();
    ResultsTableDialog dialog(nullptr, MakeResultsTable(s, 1), [](int) {});
    int asked = 0;
    dialog.setCsvChooser([&](QWidget* parent) {
        ++asked;
        EXPECT_EQ(parent, &dialog);
        return path;
    });
    dialog.show();
    dialog.list()->item(5)->setSelected(true);  // the export takes the whole table anyway
    testing::Click(&dialog, "csv");
    EXPECT_EQ(asked, 1);
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.startsWith(QString("\"Время, с\",\"Upт, В\"\n0,-3\n"
                                         "0.000500000024,-2.75\n")
                                     .toUtf8()));
    EXPECT_TRUE(bytes.endsWith("0.0495000035,21.75\n"));
    EXPECT_EQ(bytes.count('\n'), 101);
    dialog.reject();
}

TEST(ResultsTableCopy, ACancelledChoiceWritesNothingAndAnUnwritableFileIsNamed) {
    QTemporaryDir dir;
    const DriveState s = SmallTable();
    ResultsTableDialog dialog(nullptr, MakeResultsTable(s, 0), [](int) {});
    dialog.show();
    dialog.setCsvChooser([](QWidget*) { return QString(); });
    testing::Click(&dialog, "csv");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const QString bad = dir.filePath("no such folder/table.csv");
    dialog.setCsvChooser([&](QWidget*) { return bad; });
    QString warning;
    testing::WhenModalOpens([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) warning = box->text();
        w->close();
    });
    testing::Click(&dialog, "csv");
    EXPECT_EQ(warning, "Не удается записать таблицу в файл '" + bad + "'.");
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

// A run of made-up figures; what matters is that the copy holds the cells as shown.
RunAnalysis SomeRun() {
    RunAnalysis run;
    run.design.criterion = TuningCriterion::SymmetricOptimum;
    run.figures.reference = {0, 15.1, 10, -51, 54.2, 15.4, 0.021, 0.0071, 0.09, NAN};
    run.figures.disturbance.present = true;
    return run;
}

QString ShownTableText(QTableWidget* t, QChar separator) {
    QString text = QStringList{"Показатель", "Процесс", "По критерию"}.join(separator) + '\n';
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c) cells << t->item(r, c)->text();
        text += cells.join(separator) + '\n';
    }
    return text;
}

TEST(TransientFiguresCopy, CtrlCAndCsvHoldTheCellsAsShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath("figures.csv");
    TransientFiguresDialog dialog(nullptr, SomeRun());
    ASSERT_GT(dialog.table()->rowCount(), 3);
    EXPECT_EQ(CopiedOver(dialog, dialog.findChild<QPushButton*>("ok")),
              ShownTableText(dialog.table(), '\t'));

    dialog.setCsvChooser([&](QWidget*) { return path; });
    // The table's context menu holds the copy and the export.
    EXPECT_EQ(dialog.table()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* save = nullptr;
    for (QAction* a : dialog.table()->actions())
        if (a->objectName() == "saveTableCsv") save = a;
    ASSERT_NE(save, nullptr);
    save->trigger();
    const QByteArray bytes = FileBytes(path);
    EXPECT_EQ(bytes.count('\n'), dialog.table()->rowCount() + 1);
    EXPECT_TRUE(bytes.startsWith("Показатель,Процесс,По критерию\n"));
    // A figure's name with a comma in it stays one cell.
    bool quoted = false;
    for (int r = 0; r < dialog.table()->rowCount(); ++r) {
        const QString name = dialog.table()->item(r, 0)->text();
        if (name.contains(',')) {
            quoted = true;
            EXPECT_TRUE(bytes.contains(("\n\"" + name + "\",").toUtf8())) << name.toStdString();
        }
    }
    EXPECT_TRUE(quoted) << "no figure's name holds a comma";
    dialog.reject();
}

}  // namespace
}  // namespace keldan::ui
