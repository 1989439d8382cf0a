#pragma once

#include <QDialog>
#include <vector>

#include "batch/Sweep.h"
#include "core/DriveState.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace keldan::ui {

// Which parameter to vary (and a second one for a grid), from, to, how many points, linear or
// logarithmic. Only the parameters the configuration lets the person edit are offered. OK reads
// the texts as the sweep reads its axes; a fault is shown in the dialog, which stays open.
class VariationDialog : public QDialog {
  public:
    explicit VariationDialog(const DriveState& state, QWidget* parent = nullptr);

    // The axes of the accepted dialog.
    const std::vector<batch::SweepAxis>& axes() const { return axes_; }
    // Whether the first parameter's values are spaced on a logarithmic scale.
    bool logScale() const;
    // The fault shown, empty when none.
    QString fault() const;

    // The controls, by index: 0 the first axis, 1 the second.
    struct AxisControls {
        QComboBox* param = nullptr;
        QLineEdit *from = nullptr, *to = nullptr, *count = nullptr;
        QCheckBox* log = nullptr;
    };
    const AxisControls& controls(int axis) const { return axes_controls_[axis]; }
    QGroupBox* secondAxis() const { return second_; }

    void accept() override;

  private:
    AxisControls axisControls(QWidget* parent, const DriveState& state);

    AxisControls axes_controls_[2];
    QGroupBox* second_ = nullptr;
    QLabel* fault_ = nullptr;
    std::vector<batch::SweepAxis> axes_;
};

}  // namespace keldan::ui
