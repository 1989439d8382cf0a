#pragma once

#include <QDialog>

class QProgressBar;

namespace keldan::ui {

// How far a long calculation has got, with Cancel. It is shown while the calculation goes on in
// the same thread, so it is never exec()'d: the calculation reports its fraction and asks
// cancelled() between its steps. Cancel, Escape and the window's close button all stop it.
class ProgressDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ProgressDialog(QWidget* owner);

    // 0..1; anything else (NaN included) shows as 0.
    void setFraction(double fraction);
    bool cancelled() const { return cancelled_; }
    QProgressBar* bar() const { return bar_; }

    static constexpr int kSteps = 1000;

  public slots:
    void reject() override;

  private:
    QProgressBar* bar_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace keldan::ui
