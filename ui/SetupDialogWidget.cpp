/*
 * Puts a SetupDialog on the screen as On/Off pairs and three lists. Each change by the person is
 * forwarded to `dialog_`, and showDialog() copies its answers back into the controls, at once
 * after a regulator choice and otherwise on the next tick. `showing_` separates the two
 * directions, so that setting a control from the code is not taken for a choice. All controls must
 * exist before the first showDialog().
 */
#include "ui/SetupDialogWidget.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <string_view>
#include <vector>

#include "resources/Ids.h"
#include "ui/DialogButtons.h"
#include "ui/DialogStyle.h"

namespace keldan::ui {
namespace {

constexpr DialogId kSetupDialogId{1102};

QString qt(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Refills the box only when its entries differ, since this runs on every tick and clearing would
// disturb a list the person has open. The count is compared first, which keeps `entries[i]` in
// range.
void showList(QComboBox* box, const std::vector<std::string_view>& entries, int selected) {
    bool same = box->count() == int(entries.size());
    for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == qt(entries[i]);
    if (!same) {
        box->clear();
        for (std::string_view e : entries) box->addItem(qt(e));
    }
    box->setCurrentIndex(selected);
}

}  // namespace

SetupDialogWidget::SetupDialogWidget(QWidget* owner, SetupDialog& dialog)
    : QDialog(owner), dialog_(dialog) {
    setObjectName("dialog1102");
    SetControlId(this, kSetupDialogId.value);
    setWindowTitle(QCoreApplication::translate("SetupDialogWidget", "Ввод настройки"));
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    ApplyDialogFace(this);

    QFrame* frame = MakeGroupFrame(this);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    // The last argument is the On button's id; Off gets the next one, so this pair takes 1001 and
    // 1002 and the next starts at 1003.
    addPair(grid, 0, QCoreApplication::translate("SetupDialogWidget", "Контур положения"),
            SetupPair::PosLoop, 1001);
    addPair(grid, 1, QCoreApplication::translate("SetupDialogWidget", "Контур тока"),
            SetupPair::CurLoop, 1003);
    addPair(grid, 2, QCoreApplication::translate("SetupDialogWidget", "Внешний момент"),
            SetupPair::ExtTorque, 1005);
    addPair(grid, 3, QCoreApplication::translate("SetupDialogWidget", "Упругая нагрузка"),
            SetupPair::ElasticLoad, 1007);
    currentList_ =
        addList(grid, 4, QCoreApplication::translate("SetupDialogWidget", "Регулятор тока"), 1009);
    speedList_ = addList(
        grid, 5, QCoreApplication::translate("SetupDialogWidget", "Скоростной регулятор"), 1010);
    tuningList_ = addList(
        grid, 6, QCoreApplication::translate("SetupDialogWidget", "Настройка рег-ра ск-ти на"),
        1011);
    addPair(grid, 7, QCoreApplication::translate("SetupDialogWidget", "Токоограничение"),
            SetupPair::CurLimit, 1012);
    addPair(grid, 8, QCoreApplication::translate("SetupDialogWidget", "Ограничение скорости"),
            SetupPair::SpeedLimit, 1014);

    // A regulator choice may change what the other controls should show, so they are refreshed
    // without waiting for the tick. The -1 sent when showList() clears the box is stopped by
    // `showing_`.
    connect(currentList_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_) return;
        dialog_.selectCurrentRegulator(i);
        showDialog();
    });
    connect(speedList_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_) return;
        dialog_.selectSpeedRegulator(i);
        showDialog();
    });
    connect(tuningList_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!showing_) dialog_.selectTuning(i);
    });

    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(frame);
    outer->addWidget(MakeHorizontalRule(this));
    outer->addLayout(MakeDialogButtons(this, kSetupDialogId, Qt::Horizontal));

    // Gives the controls their first state; until then no radio button is checked and the lists
    // are empty.
    showDialog();

    // The loop switches take effect on the next tick: then the limit pairs and the tuning list
    // follow them.
    timer_ = new QTimer(this);
    timer_->setObjectName("setupTimer");
    timer_->setInterval(SetupDialog::kTimerMs);
    // The tick comes first, so that what is shown already includes its effect.
    connect(timer_, &QTimer::timeout, this, [this] {
        dialog_.tick();
        showDialog();
    });
    timer_->start();
}

void SetupDialogWidget::addPair(QGridLayout* grid, int row, const QString& label, SetupPair p,
                                int onId) {
    QWidget* parent = grid->parentWidget();
    // Each pair needs its own group: radio buttons with a common parent otherwise exclude one
    // another, and only one in the whole frame could be checked.
    auto* group = new QButtonGroup(this);
    // showDialog() uses every slot of `pairs_` without a null check, so each SetupPair needs its
    // addPair() call in the constructor.
    PairButtons& b = pairs_[index(p)];
    b.on = new QRadioButton("On", parent);
    b.off = new QRadioButton("Off", parent);
    b.on->setObjectName(QString("radio%1").arg(onId));
    b.off->setObjectName(QString("radio%1").arg(onId + 1));
    SetControlId(b.on, onId);
    SetControlId(b.off, onId + 1);
    group->addButton(b.on);
    group->addButton(b.off);
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(b.on, row, 1);
    grid->addWidget(b.off, row, 2);
    // Listening to On is enough: pressing Off unchecks On, which arrives as check(p, false).
    // Connecting both would report each change twice.
    connect(b.on, &QRadioButton::toggled, this, [this, p](bool on) {
        if (!showing_) dialog_.check(p, on);
    });
}

QComboBox* SetupDialogWidget::addList(QGridLayout* grid, int row, const QString& label, int id) {
    QWidget* parent = grid->parentWidget();
    auto* box = new QComboBox(parent);
    box->setObjectName(QString("list%1").arg(id));
    SetControlId(box, id);
    box->setMinimumContentsLength(22);
    // The width follows the fixed 22 characters, not the entries, so the dialog does not change
    // size when a list is refilled.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(box, row, 1, 1, 2);
    return box;
}

void SetupDialogWidget::showDialog() {
    // The controls emit their signals inside the setters below, so the flag covers them all.
    // Without it a refill would send its passing indexes to `dialog_` and call showDialog() again
    // from within itself.
    showing_ = true;
    for (int i = 0; i < kSetupPairCount; ++i) {
        const auto p = static_cast<SetupPair>(i);
        pairs_[i].on->setChecked(dialog_.isOn(p));
        // An exclusive group ignores unchecking its checked button. When a pair goes from On to
        // Off, the line above therefore changes nothing, and checking Off here is what unchecks
        // On.
        pairs_[i].off->setChecked(!dialog_.isOn(p));
        pairs_[i].on->setEnabled(dialog_.isEnabled(p));
        pairs_[i].off->setEnabled(dialog_.isEnabled(p));
    }
    showList(currentList_, dialog_.currentRegulators(), dialog_.currentRegulatorIndex());
    showList(speedList_, dialog_.speedRegulators(), dialog_.speedRegulatorIndex());
    showList(tuningList_, dialog_.tuningCriteria(), dialog_.tuningIndex());
    showing_ = false;
}

// Stops the ticks however the dialog is closed, and runs no last one: a switch changed since the
// previous tick has been passed to check() but not followed by tick().
void SetupDialogWidget::done(int result) {
    timer_->stop();
    QDialog::done(result);
}

// False after Cancel or Escape. The changes were forwarded to `dialog` as they were made, and
// nothing here takes them back.
bool RunSetupDialog(QWidget* owner, SetupDialog& dialog) {
    SetupDialogWidget widget(owner, dialog);
    return widget.exec() == QDialog::Accepted;
}

}  // namespace keldan::ui
