#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>

// Widget tests run on the offscreen platform unless told otherwise, and in the C locale: the
// QApplication takes the machine's locale, so it is pinned again after it is made.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    // As in TestMain: KELDAN_TEST_LOCALE runs the suite in that locale instead.
    if (const char* name = std::getenv("KELDAN_TEST_LOCALE"); name && *name) {
        if (std::setlocale(LC_ALL, name) == nullptr) {
            std::fprintf(stderr, "KELDAN_TEST_LOCALE: the locale %s is not installed\n", name);
            return 2;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
