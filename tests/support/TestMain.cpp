#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

// Tests start in the C locale, so a test that means to show locale independence switches to a
// decimal-comma locale itself and nothing else depends on the machine's settings.
// KELDAN_TEST_LOCALE names a locale to run the whole suite in instead (scripts/test.sh runs it
// once more under ru_RU.UTF-8): nothing may depend on the C locale being the process's own.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    if (const char* name = std::getenv("KELDAN_TEST_LOCALE"); name && *name) {
        if (std::setlocale(LC_ALL, name) == nullptr) {
            std::fprintf(stderr, "KELDAN_TEST_LOCALE: the locale %s is not installed\n", name);
            return 2;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
