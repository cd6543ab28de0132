// The main of the GoogleTest executables. It takes the locale from the
// environment, as the desktop program does when it starts, so that a run
// under LC_ALL=es_ES.UTF-8 shows whether anything in the core depends on the
// C library's decimal separator.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
