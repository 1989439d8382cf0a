/*
 * Gives dialogs their shared look: the gray palette, the button pictures, the sunken frame and
 * rules, and the numeric id kept on a widget as a property. Each picture is a small painting
 * function working in a 32 by 32 space; one helper runs it at four sizes, normal and disabled, and
 * another keeps the finished icon for later calls.
 */
#include "ui/DialogStyle.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

namespace keldan::ui {
namespace {

constexpr int kPictureSize = 32;

const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kDisabledText(0x30, 0x30, 0x30);

// Draws at several sizes so the picture stays sharp on a scaled screen.
template <class Draw>
QIcon drawnIcon(Draw draw) {
    QIcon icon;
    for (int size : {16, 24, kPictureSize, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 32-unit space onto this pixmap: at size 48 the factor is 1.5, so the point (8,
        // 8) lands on (12, 12).
        p.scale(size / double(kPictureSize), size / double(kPictureSize));
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
        // The disabled picture is the same shape in gray.
        QPixmap gray(size, size);
        gray.fill(Qt::transparent);
        QPainter g(&gray);
        g.setRenderHint(QPainter::Antialiasing);
        g.scale(size / double(kPictureSize), size / double(kPictureSize));
        // The opacity belongs to the painter, so it holds whatever pens and brushes the drawing
        // sets, and one function serves both states.
        g.setOpacity(0.35);
        draw(g);
        g.end();
        icon.addPixmap(gray, QIcon::Disabled);
    }
    return icon;
}

// Drawn once and shared by every dialog: each new icon leaves pixmaps of its own in the pixmap
// cache, so drawing them afresh for each dialog filled that cache with copies of three pictures.
// Never destroyed: a pixmap must not outlive the application object.
template <class Draw>
QIcon drawnOnce(Draw draw) {
    // Each lambda has a type of its own, so each picture gets its own instantiation and its own
    // static icon. Two pictures passed as the same function pointer type would share whichever was
    // drawn first.
    static const QIcon* icon = new QIcon(drawnIcon(draw));
    return *icon;
}

// The width is in drawing units: 4.5 comes out as 2.25 pixels at size 16.
QPen strokePen(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

void SetControlId(QWidget* widget, int id) {
    widget->setProperty(kControlIdProperty, id);
}

int ControlId(const QWidget* widget) {
    const QVariant v = widget->property(kControlIdProperty);
    // A value that does not convert to a number also gives 0, so 0 cannot serve as a real id.
    return v.isValid() ? v.toInt() : 0;
}

void ApplyDialogFace(QWidget* dialog) {
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::Button, kFace);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    pal.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    // The calls above set a role for every colour group, so these overrides for the disabled group
    // must come after them or they would be overwritten.
    pal.setColor(QPalette::Disabled, QPalette::Base, kFace);
    pal.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
}

QIcon OkPicture() {
    return drawnOnce([](QPainter& p) {
        p.setPen(strokePen(QColor(0x00, 0x80, 0x00), 4.5));
        QPainterPath check;
        check.moveTo(6, 17);
        check.lineTo(13, 25);
        check.lineTo(27, 7);
        p.drawPath(check);
    });
}

QIcon CancelPicture() {
    return drawnOnce([](QPainter& p) {
        p.setPen(strokePen(QColor(0xC0, 0x00, 0x00), 4.5));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
    });
}

QIcon HelpPicture() {
    return drawnOnce([](QPainter& p) {
        p.setPen(strokePen(QColor(0x00, 0x00, 0xA0), 4.0));
        QPainterPath hook;
        hook.moveTo(10, 11);
        hook.cubicTo(10, 4, 22, 4, 22, 11);
        hook.cubicTo(22, 16, 16, 16, 16, 21);
        p.drawPath(hook);
        // Without a pen the dot keeps its radius of 2.6 and starts at y 24.4, clear of the hook,
        // whose round end reaches down to 23.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x00, 0xA0));
        p.drawEllipse(QPointF(16, 27), 2.6, 2.6);
    });
}

QFrame* MakeGroupFrame(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QFrame* MakeHorizontalRule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

QFrame* MakeVerticalRule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

}  // namespace keldan::ui
