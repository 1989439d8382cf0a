/*
 * Builds and runs a modal box of three framed texts, separated by rules, above a single Ok button.
 * The frames come from one helper, and the layout then stacks them in rows that centre or inset
 * them. The box lives on the stack and the call blocks until it is closed, so its widgets, being
 * its children, go with it.
 */
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "ui/DialogStyle.h"
#include "ui/Dialogs.h"

namespace keldan::ui {
namespace {

// The number is repeated in the dialog's object name below, so the two have to change together.
constexpr DialogId kAboutBoxId{10002};

// The view need not end in a zero byte, so its length is passed along.
QString qt(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A framed area holding one centred text.
QFrame* framedText(QWidget* parent, const QString& text, const char* name, int margin) {
    QFrame* frame = MakeGroupFrame(parent);
    frame->setObjectName(name);
    auto* label = new QLabel(text, frame);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(margin, margin, margin, margin);
    box->addWidget(label);
    return frame;
}

}  // namespace

// No caption of its own: the box is its texts. The window manager still gets the program's
// title, for its task list.
void ShowAboutBox(QWidget* owner) {
    // The customize hint switches off the default window decorations, which is what removes the
    // caption.
    QDialog box(owner, Qt::Dialog | Qt::CustomizeWindowHint);
    box.setObjectName("dialog10002");
    SetControlId(&box, kAboutBoxId.value);
    box.setWindowTitle(qt(LoadString(str::Title)));
    box.setWindowModality(Qt::ApplicationModal);
    ApplyDialogFace(&box);

    // The tags make the label treat this as rich text, where lines break at <br>. The contact text
    // has no tags and breaks at its newline characters.
    QFrame* purpose = framedText(
        &box,
        QCoreApplication::translate("AboutBox",
                                    "<b>Программный комплекс 'Келдан'</b><br><br>"
                                    "автоматизированного исследования и моделирования<br>"
                                    "электроприводов роботов, построенных по трехконтурной<br>"
                                    "схеме подчиненного регулирования"),
        "purpose", 16);
    // Set on the frame, the font passes down to the label inside it; 10 pt becomes 11 pt.
    QFont bigger = purpose->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.1);
    purpose->setFont(bigger);
    QFrame* version =
        framedText(&box, QCoreApplication::translate("AboutBox", "Версия 2.05"), "version", 6);
    QFrame* contact =
        framedText(&box,
                   QCoreApplication::translate("AboutBox",
                                               "Вопросы и предложения по работе комплекса\n"
                                               "направляйте его разработчикам."),
                   "contact", 10);

    auto* ok = new QPushButton("Ok", &box);
    ok->setObjectName("ok");
    SetControlId(ok, kOkId);
    // Enter then presses Ok, and the click ends the exec() below through accept.
    ok->setDefault(true);
    ok->setMinimumSize(220, 32);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    auto* layout = new QVBoxLayout(&box);
    // The dialog takes the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(purpose);
    layout->addWidget(MakeHorizontalRule(&box));
    // Stretches on both sides hold the version frame at its own width in the middle; the button
    // row does the same.
    auto* versionRow = new QHBoxLayout;
    versionRow->addStretch();
    versionRow->addWidget(version);
    versionRow->addStretch();
    layout->addLayout(versionRow);
    layout->addWidget(MakeHorizontalRule(&box));
    // Here the frame has the stretch and the sides are fixed, so it fills the row except for 24
    // pixels at either end.
    auto* contactRow = new QHBoxLayout;
    contactRow->addSpacing(24);
    contactRow->addWidget(contact, 1);
    contactRow->addSpacing(24);
    layout->addLayout(contactRow);
    layout->addWidget(MakeHorizontalRule(&box));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(ok);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    ok->setFocus();
    box.exec();
}

}  // namespace keldan::ui
