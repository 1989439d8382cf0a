/*
 * Two modal dialogs that present analysis results: the figures of a run in a table, and a loop's
 * frequency response as a Bode view with its figures. Both get their text from the analysis tables
 * as rows and notes, and share helpers that build the table, fit it to its rows and put the
 * buttons at the right. The first is filled once in its constructor. The second computes the
 * responses of its loops up front, and a change of loop or of open/closed only switches what is
 * shown.
 */
#include "ui/AnalysisDialogs.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "commands/HelpTopics.h"
#include "resources/StringTable.h"
#include "ui/BodeView.h"
#include "ui/DialogButtons.h"
#include "ui/DialogStyle.h"

namespace keldan::ui {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// `valueHeading` names the middle column, the one heading that differs between the dialogs. With
// both scroll bars off, rows beyond the table's size could not be reached, so Fill must size it
// after each change of content.
QTableWidget* MakeTable(QWidget* parent, const QString& valueHeading) {
    auto* t = new QTableWidget(parent);
    t->setObjectName("figures");
    t->setColumnCount(3);
    t->setHorizontalHeaderLabels({QCoreApplication::translate("AnalysisDialogs", "Показатель"),
                                  valueHeading,
                                  QCoreApplication::translate("AnalysisDialogs", "По критерию")});
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setWordWrap(false);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

// Fills the table and fits it to its contents, so that nothing is clipped and no scroll bar
// shows; `minRows` keeps a table that changes its rows from jumping in size.
void Fill(QTableWidget* t, const AnalysisTable& content, int minRows = 0) {
    t->clearContents();
    // Clearing the contents keeps the row count, so rows left from a longer table go here.
    t->setRowCount(int(content.rows.size()));
    for (int r = 0; r < int(content.rows.size()); ++r) {
        const AnalysisRow& row = content.rows[r];
        int c = 0;
        // The texts are listed in column order; `c` counts along with them, leaving names at the
        // left and both value columns at the right.
        for (const std::string* text : {&row.name, &row.value, &row.promised}) {
            auto* item = new QTableWidgetItem(Q(*text));
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            // The table takes ownership of the item and deletes it when it is replaced or cleared.
            t->setItem(r, c++, item);
        }
    }
    t->resizeColumnsToContents();
    // A little air beyond the tightest fit, added before the total width is read from the header
    // below.
    for (int c = 0; c < 3; ++c) t->setColumnWidth(c, t->columnWidth(c) + 12);
    t->resizeRowsToContents();
    // The first row's height stands for all the rows, which holds while texts are single lines in
    // one font. An empty table has no row to measure and falls back on the font.
    const int rowHeight = t->rowCount() > 0 ? t->rowHeight(0) : t->fontMetrics().height() + 6;
    const int rows = std::max(minRows, t->rowCount());
    // The frame counts twice, once for either side. With 3 rows of 20 pixels and `minRows` 5, the
    // body is 100 pixels high.
    t->setFixedSize(
        2 * t->frameWidth() + t->horizontalHeader()->length(),
        2 * t->frameWidth() + t->horizontalHeader()->sizeHint().height() + rows * rowHeight);
}

QLabel* NotesLabel(QWidget* parent, const AnalysisTable& content) {
    QStringList lines;
    for (const std::string& n : content.notes) lines << Q(n);
    auto* l = new QLabel(lines.join('\n'), parent);
    // The transient dialog finds the label again by this name to set its width.
    l->setObjectName("notes");
    l->setWordWrap(true);
    return l;
}

// The content with the dialog's buttons at its right; a dialog that is not `resizable` keeps
// the size of its content.
QBoxLayout* WithButtons(QDialog* dialog, DialogId id, QLayout* content, bool resizable = false) {
    auto* outer = new QHBoxLayout(dialog);
    if (!resizable) outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addLayout(content);
    outer->addWidget(MakeVerticalRule(dialog));
    // The buttons go in last: the transient dialog takes the final item of the returned layout to
    // add its export buttons.
    outer->addLayout(MakeDialogButtons(dialog, id, Qt::Vertical));
    // Looks for a push button named "ok" among the dialog's children, so it has to run after the
    // buttons are made.
    dialog->findChild<QPushButton*>("ok")->setFocus();
    return outer;
}

}  // namespace

// The steps depend on each other: the table is filled first, its width then limits the notes, and
// the export buttons need both the table and the finished button column.
TransientFiguresDialog::TransientFiguresDialog(QWidget* owner, const RunAnalysis& run)
    : QDialog(owner) {
    const AnalysisTable content = TransientFiguresTable(run);
    setObjectName(QStringLiteral("dialog%1").arg(kHelpTopicTransientFigures));
    SetControlId(this, kHelpTopicTransientFigures);
    setWindowTitle(Q(content.caption));
    ApplyDialogFace(this);

    auto* left = new QVBoxLayout;
    left->addWidget(NotesLabel(this, content));
    QFrame* frame = MakeGroupFrame(this);
    auto* inFrame = new QVBoxLayout(frame);
    // The 6 pixels on the left and right are the 12 added to the table's width for the notes
    // below.
    inFrame->setContentsMargins(6, 6, 6, 6);
    table_ = MakeTable(frame, QCoreApplication::translate("AnalysisDialogs", "Процесс"));
    Fill(table_, content);
    inFrame->addWidget(table_);
    left->addWidget(frame);
    // The notes wrap within the table's width instead of widening the dialog.
    findChild<QLabel*>("notes")->setFixedWidth(table_->width() + 12);
    QBoxLayout* outer = WithButtons(this, DialogId{kHelpTopicTransientFigures}, left);
    auto* buttons = static_cast<QBoxLayout*>(outer->itemAt(outer->count() - 1)->layout());
    // The chooser is read when saving, so one set after construction is still used.
    AddTableExport(
        this, table_, buttons, [this] { copyTable(); }, [this] { saveCsv(); });
}

// Reads the cells back from the table instead of formatting the run again, so the clipboard agrees
// with the screen.
void TransientFiguresDialog::copyTable() const {
    CopyTableText(TabSeparated(ShownCells(table_)));
}

void TransientFiguresDialog::saveCsv() {
    SaveTableCsv(this, chooseCsv_, CommaSeparated(ShownCells(table_)));
}

// The responses are computed once, before any widget exists, and `state` is not needed afterwards.
// The view is handed pointers to elements of `responses_`, so the vector must not be changed while
// the dialog is open.
FrequencyResponseDialog::FrequencyResponseDialog(QWidget* owner, const DriveState& state)
    : QDialog(owner), responses_(AnalyseLoops(state, FrequencyGrid(state, kBodeGridPoints))) {
    setObjectName(QStringLiteral("dialog%1").arg(kHelpTopicFrequencyResponse));
    SetControlId(this, kHelpTopicFrequencyResponse);
    setWindowTitle(QCoreApplication::translate("AnalysisDialogs", "Частотные характеристики"));
    ApplyDialogFace(this);

    auto* chooser = new QHBoxLayout;
    auto* loopLabel = new QLabel(QCoreApplication::translate("AnalysisDialogs", "&Контур:"), this);
    loops_ = new QComboBox(this);
    loops_->setObjectName("loop");
    loopLabel->setBuddy(loops_);
    // Falls back on the first loop if none is the speed loop. Items are added in the order of
    // `responses_`, which lets showChosen use the chooser's index directly.
    int start = 0;
    for (int i = 0; i < int(responses_.size()); ++i) {
        loops_->addItem(QString::fromUtf8(Translated(LoopName(responses_[i].loop))));
        if (responses_[i].loop == Loop::Speed) start = i;
    }
    open_ = new QRadioButton(QCoreApplication::translate("AnalysisDialogs", "&разомкнутый"), this);
    open_->setObjectName("open");
    closed_ = new QRadioButton(QCoreApplication::translate("AnalysisDialogs", "&замкнутый"), this);
    closed_->setObjectName("closed");
    // The group makes the two buttons exclusive: checking one unchecks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(open_);
    group->addButton(closed_);
    open_->setChecked(true);
    chooser->addWidget(loopLabel);
    chooser->addWidget(loops_);
    chooser->addSpacing(16);
    chooser->addWidget(open_);
    chooser->addWidget(closed_);
    chooser->addStretch(1);

    // The view opens at its natural size and grows and shrinks with the window.
    bode_ = new BodeView(this);
    bode_->setFont(font());
    bode_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* left = new QVBoxLayout;
    left->addLayout(chooser);
    QFrame* frame = MakeGroupFrame(this);
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(2, 2, 2, 2);
    inFrame->addWidget(bode_);
    left->addWidget(frame, 1);
    notes_ = new QLabel(this);
    notes_->setObjectName("notes");
    notes_->setWordWrap(true);
    // The notes wrap within whatever width the view has, and never widen the window.
    notes_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(notes_);
    table_ = MakeTable(this, QCoreApplication::translate("AnalysisDialogs", "Расчет"));
    left->addWidget(table_, 0, Qt::AlignLeft);
    WithButtons(this, DialogId{kHelpTopicFrequencyResponse}, left, true);

    // The first selection is made before the signals are connected, so the opening content is
    // drawn once, by the explicit call at the end.
    loops_->setCurrentIndex(start);
    connect(loops_, &QComboBox::currentIndexChanged, this, [this] { showChosen(); });
    // Watching one button is enough: any switch toggles `open_` too, and connecting both would
    // redraw twice.
    connect(open_, &QRadioButton::toggled, this, [this] { showChosen(); });
    showChosen();
}

// Brings the view, notes and table in line with the chosen loop and button. It may be called
// repeatedly and keeps no state of its own.
void FrequencyResponseDialog::showChosen() {
    const int i = loops_->currentIndex();
    // An empty chooser has index -1; the widgets then stay as they are.
    if (i < 0 || i >= int(responses_.size())) return;
    const LoopResponse& r = responses_[i];
    // Without a linear model there is neither an open nor a closed response to choose between.
    open_->setEnabled(r.linear);
    closed_->setEnabled(r.linear);
    bode_->show(&r, open_->isChecked());
    const AnalysisTable content = LoopFiguresTable(r);
    // The view itself says why a loop has no response; below it stands only the criterion.
    QStringList lines;
    for (const std::string& n : content.notes)
        if (r.linear || n != NoLinearModelNote()) lines << Q(n);
    notes_->setText(lines.join('\n'));
    Fill(table_, content);
    table_->setVisible(r.linear);
}

// The dialog is a local object and exec() blocks, so it is gone when the function returns.
void ShowTransientFigures(QWidget* owner, const RunAnalysis& run) {
    TransientFiguresDialog dialog(owner, run);
    dialog.exec();
}

void ShowFrequencyResponse(QWidget* owner, const DriveState& state) {
    FrequencyResponseDialog dialog(owner, state);
    dialog.exec();
}

}  // namespace keldan::ui
