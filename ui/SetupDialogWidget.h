#pragma once

#include <QDialog>
#include <array>

#include "commands/SetupDialog.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QRadioButton;
class QTimer;

namespace keldan::ui {

// Dialog 1102 on the screen. It forwards what the person does to the SetupDialog, which works
// on the configuration, and shows again what the SetupDialog says after every change and every
// tick of the half-second timer. OK and Cancel only close it; the setup command reads the
// controls on OK.
class SetupDialogWidget : public QDialog {
  public:
    SetupDialogWidget(QWidget* owner, SetupDialog& dialog);

    QRadioButton* onButton(SetupPair p) const { return pairs_[index(p)].on; }
    QRadioButton* offButton(SetupPair p) const { return pairs_[index(p)].off; }
    QComboBox* currentRegulators() const { return currentList_; }
    QComboBox* speedRegulators() const { return speedList_; }
    QComboBox* tuningCriteria() const { return tuningList_; }
    QTimer* timer() const { return timer_; }

    void done(int result) override;

  private:
    struct PairButtons {
        QRadioButton* on = nullptr;
        QRadioButton* off = nullptr;
    };
    static int index(SetupPair p) { return static_cast<int>(p); }
    void addPair(QGridLayout* grid, int row, const QString& label, SetupPair p, int onId);
    QComboBox* addList(QGridLayout* grid, int row, const QString& label, int id);
    void showDialog();

    SetupDialog& dialog_;
    std::array<PairButtons, kSetupPairCount> pairs_{};
    QComboBox* currentList_ = nullptr;
    QComboBox* speedList_ = nullptr;
    QComboBox* tuningList_ = nullptr;
    QTimer* timer_ = nullptr;
    bool showing_ = false;  // the widget is being set from the dialog: no events go back
};

// Runs dialog 1102 modally; true after OK.
bool RunSetupDialog(QWidget* owner, SetupDialog& dialog);

}  // namespace keldan::ui
