#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

// Russian texts in failure messages, readable.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace keldan::ui::testing {

struct ModalWork {
    std::function<void(QWidget*)> work;
    int tries = 0;
};

inline void PollForModal(std::shared_ptr<ModalWork> m) {
    QTimer::singleShot(m->tries == 0 ? 0 : 10, [m] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr) {
            if (++m->tries < 500) PollForModal(m);
            return;
        }
        m->work(w);
        QTimer::singleShot(0, [w = QPointer<QWidget>(w)] {
            if (w && w->isVisible() && w == QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the dialog was left open";
                w->close();
            }
        });
    });
}

// Works the next modal window a command opens: waits (in the window's own event loop) until it
// is the active modal widget, then hands it to `work`. If `work` leaves it open, it is closed,
// so a broken test fails instead of hanging.
inline void WhenModalOpens(std::function<void(QWidget*)> work) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    // The poll holds itself only weakly: the pending timer's slot holds it strongly, so it is
    // freed after its last try instead of keeping itself alive in a cycle.
    *poll = [work, tries, weak = std::weak_ptr<std::function<void()>>(poll)] {
        const auto self = weak.lock();
        if (!self) return;
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr) {
            if (++*tries < 500) QTimer::singleShot(10, [self] { (*self)(); });
            return;
        }
        work(w);
        QTimer::singleShot(0, [w = QPointer<QWidget>(w)] {
            if (w && w->isVisible() && w == QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the dialog was left open";
                w->close();
            }
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

template <class T = QWidget>
T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << "no control " << name;
    return c;
}

inline void Click(QWidget* w, const char* buttonName) {
    if (auto* b = Child<QPushButton>(w, buttonName)) b->click();
}

inline void Type(QWidget* w, const char* fieldName, const QString& text) {
    if (auto* e = Child<QLineEdit>(w, fieldName)) e->setText(text);
}

}  // namespace keldan::ui::testing
