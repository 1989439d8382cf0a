/*
 * Shows a calculation's progress on a bar and remembers whether the person cancelled. It never
 * stops the calculation itself: reject() only sets a flag and hides the dialog, and the caller has
 * to let events run and then read cancelled().
 */
#include "ui/ProgressDialog.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "ui/DialogButtons.h"
#include "ui/DialogStyle.h"

namespace keldan::ui {

ProgressDialog::ProgressDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("progress");
    setWindowTitle(QCoreApplication::translate("ProgressDialog", "Интегрирование"));
    ApplyDialogFace(this);
    auto* text = new QLabel(
        QCoreApplication::translate("ProgressDialog", "Идет расчет переходного процесса..."), this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("bar");
    bar_->setRange(0, kSteps);
    bar_->setValue(0);
    bar_->setMinimumWidth(320);
    QPushButton* cancel = MakeCancelButton(this);
    connect(cancel, &QPushButton::clicked, this, &ProgressDialog::reject);

    // Laid out, not placed: the button keeps its whole size inside the dialog's margins.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(text);
    layout->addWidget(bar_);
    layout->addWidget(MakeHorizontalRule(this));
    layout->addLayout(buttons);
    cancel->setFocus();
}

void ProgressDialog::setFraction(double fraction) {
    // NaN would pass through clamp and has no defined rounding, so non-finite values become 0
    // first. With 1000 steps 0.2567 shows as 257, 1.3 as 1000, and infinity as 0.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    bar_->setValue(int(std::lround(clamped * kSteps)));
}

void ProgressDialog::reject() {
    // Set before the base class emits its signals, and never cleared, so each run needs a new
    // dialog.
    cancelled_ = true;
    QDialog::reject();
}

}  // namespace keldan::ui
