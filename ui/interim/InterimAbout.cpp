// A plain about box, compiled only while the program's own has not landed.
#include <QMessageBox>

#include "ui/Dialogs.h"

namespace keldan::ui {

void ShowAboutBox(QWidget* owner) {
    QMessageBox::about(owner, QString(), QStringLiteral("Версия 2.05"));
}

}  // namespace keldan::ui
