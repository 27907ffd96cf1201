// Runs the evaluation tests inside a QApplication. With an option first it is
// instead a child process of one of the tests:
//   --pripisuj FILE WHO COUNT  one of the writers of the concurrency test
//   --zapis FILE               appends one game's block as the game does and
//                              prints how it went (test_historie.cpp)
//   --vyhodnoceni              ends a game in the main window, writing the
//                              history in the working directory, and prints
//                              the warning (test_vyhodnoceni.cpp)
#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

int připisujBloky(int argc, char* argv[]);
int zapišJednou(int argc, char* argv[]);
int ukažVyhodnocení(int argc, char* argv[]);

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--pripisuj") == 0) return připisujBloky(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--zapis") == 0) return zapišJednou(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--vyhodnoceni") == 0) return ukažVyhodnocení(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no windows, and there may be no platform for them.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QApplication aplikace(argc, argv);
    return RUN_ALL_TESTS();
}
