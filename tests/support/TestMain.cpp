#include <gtest/gtest.h>

#include <clocale>

// Tests start in the C locale, so a test that means to show locale independence switches to a
// decimal-comma locale itself and nothing else depends on the machine's settings.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
