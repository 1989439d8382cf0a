/*
 * Shows one variable's samples as lines of text in a fixed-size dialog and keeps telling the
 * caller which line is selected. The constructor fills the list, measures it to size the headings,
 * and starts a timer that passes the selection to `markRow_` on each tick. Copying and CSV saving
 * work from `cells_`, not from the displayed lines. done() stops the timer, which ends the
 * reports.
 */
#include "ui/ResultsTableDialog.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "ui/DialogButtons.h"
#include "ui/DialogStyle.h"
#include "ui/Dialogs.h"

namespace keldan::ui {
namespace {

// Widths of the line's two columns in characters: "%12.4f" and four spaces, then "%10.7f".
constexpr int kTimeChars = 16;
// "%10.7f" gives at least ten characters; twelve still hold a value such as -12.3456789, which
// takes eleven.
constexpr int kValueChars = 12;
constexpr int kVisibleLines = 20;

QString qt(const std::string& s) {
    return QString::fromStdString(s);
}

QPushButton* heading(QWidget* parent, const std::string& text, int id, int width) {
    auto* b = new QPushButton(qt(text), parent);
    SetControlId(b, id);
    b->setObjectName(QString("heading%1").arg(id));
    // The headings only look like buttons: Tab passes over them, and without auto-default Enter
    // cannot press one in place of a dialog button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setFixedWidth(width);
    return b;
}

}  // namespace

ResultsTableDialog::ResultsTableDialog(QWidget* owner, const ResultsTableContent& content,
                                       std::function<void(int row)> markRow)
    : QDialog(owner), markRow_(std::move(markRow)), cells_(content.cells) {
    setObjectName("dialog1113");
    SetControlId(this, kResultsTableDialog.value);
    setWindowTitle(qt(content.caption));
    ApplyDialogFace(this);

    auto* name = new QLabel(qt(content.fullName), this);
    name->setObjectName("fullName");
    name->setAlignment(Qt::AlignCenter);
    SetControlId(name, 104);

    QFrame* frame = MakeGroupFrame(this);
    frame->setFrameShadow(QFrame::Raised);
    list_ = new QListWidget(frame);
    list_->setObjectName("list101");
    SetControlId(list_, 101);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list_->setFont(mono);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The bar is always shown because its width is counted in `valueWidth` below.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    for (const std::string& line : content.lines) list_->addItem(qt(line));
    const QFontMetrics fm(mono);
    // The headings take these same two widths with no spacing, so together they are as wide as the
    // list. With 8-pixel characters and a 17-pixel scroll bar: 16 * 8 + 4 = 132 and 12 * 8 + 17 +
    // 8 = 121, so the list is 253 wide.
    const int timeWidth = fm.horizontalAdvance(QString(kTimeChars, ' ')) + 4;
    const int valueWidth = fm.horizontalAdvance(QString(kValueChars, ' ')) +
                           list_->verticalScrollBar()->sizeHint().width() + 8;
    list_->setFixedWidth(timeWidth + valueWidth);
    // Needs the lines already added: sizeHintForRow(0) is -1 for an empty list, which would make
    // the height negative.
    list_->setFixedHeight(kVisibleLines * list_->sizeHintForRow(0) + 2 * list_->frameWidth());

    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->addWidget(heading(frame, content.timeHeading, 102, timeWidth));
    headings->addWidget(heading(frame, content.valueHeading, 103, valueWidth));
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setSpacing(0);
    inFrame->setContentsMargins(6, 6, 6, 6);
    inFrame->addLayout(headings);
    inFrame->addWidget(list_);

    auto* left = new QVBoxLayout;
    left->addWidget(name);
    left->addWidget(frame);
    auto* outer = new QHBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addLayout(left);
    outer->addWidget(MakeVerticalRule(this));
    QBoxLayout* buttons = MakeDialogButtons(this, kResultsTableDialog, Qt::Vertical);
    outer->addLayout(buttons);
    AddTableExport(
        this, list_, buttons, [this] { copyRows(); }, [this] { saveCsv(); });
    // The focus starts on OK; no line is selected until the person selects one.
    findChild<QPushButton*>("ok")->setFocus();

    timer_ = new QTimer(this);
    timer_->setObjectName("rowMarkTimer");
    timer_->setInterval(kRowMarkPeriodMs);
    // The row is sent on every tick, changed or not, and first after one full period. `markRow_`
    // is called unchecked, so it must not be empty.
    connect(timer_, &QTimer::timeout, this,
            [this] { markRow_(RowMarkOfSelection(selectedLine())); });
    timer_->start();
}

int ResultsTableDialog::selectedLine() const {
    // Asks for the selection, not the current row, since a list can have a current row with
    // nothing selected. Single selection means there is at most one row here.
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ResultsTableDialog::copyRows() const {
    CopyTableText(TabSeparated(RowsToCopy(cells_, selectedLine())));
}

void ResultsTableDialog::saveCsv() {
    SaveTableCsv(this, chooseCsv_, CommaSeparated(cells_));
}

// Both accept and reject end here, so stopping the timer once covers OK, Cancel and Escape.
void ResultsTableDialog::done(int result) {
    timer_->stop();
    QDialog::done(result);
}

void OpenResultsTable(QWidget* owner, const DriveState& state, int var,
                      const std::function<void(int row)>& markRow) {
    // The table is made once, from the state at opening. exec() runs its own event loop, so
    // `markRow` is called repeatedly before this function returns.
    ResultsTableDialog dialog(owner, MakeResultsTable(state, var), markRow);
    dialog.exec();
}

}  // namespace keldan::ui
