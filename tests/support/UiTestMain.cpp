#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

// Widget tests run on the offscreen platform unless told otherwise, and in the C locale: the
// QApplication takes the machine's locale, so it is pinned again after it is made.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
