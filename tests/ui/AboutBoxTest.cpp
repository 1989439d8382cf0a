/*
 * Opens the about box once for each way of closing it and checks its content, its modality and
 * that the action closed it. The handler is set before ShowAboutBox is called and works on the box
 * while it is open; it copies out what it sees, and the checks follow when the call has returned.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/Dialogs.h"
#include "ui/ModalDialogs.h"

namespace keldan::ui {
namespace {

QStringList Texts(QWidget* w) {
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// The name becomes the end of the test's name, as in
// Ways/AboutBoxClosing.ShowsTheVersionModalToTheApplication/Escape, so it may hold letters, digits
// and underscores.
struct CloseCase {
    const char* name;
    std::function<void(QWidget*)> close;
};

class AboutBoxClosing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(AboutBoxClosing, ShowsTheVersionModalToTheApplication) {
    Qt::WindowModality modality = Qt::NonModal;
    QStringList texts;
    QString button;
    bool isDefault = false;
    bool closed = false;
    testing::WhenModalOpens([&](QWidget* w) {
        modality = w->windowModality();
        texts = Texts(w);
        // Without such a button the text stays empty and isDefault false, and the checks below
        // fail.
        if (auto* ok = testing::Child<QPushButton>(w, "ok")) {
            button = ok->text();
            isDefault = ok->isDefault();
        }
        GetParam().close(w);
        closed = !w->isVisible();
    });
    ShowAboutBox(nullptr);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_TRUE(texts.contains("Версия 2.05"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString& t) { return t.contains("'Келдан'"); }));
    EXPECT_EQ(button, "Ok");
    EXPECT_TRUE(isDefault);
    EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBoxClosing,
    ::testing::Values(CloseCase{"OkButton", [](QWidget* w) { testing::Click(w, "ok"); }},
                      CloseCase{"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
                      CloseCase{"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan::ui
