// Runs the evaluation tests inside a QApplication. With an option first it is
// instead a child process of one of the tests:
//   --vyhodnoceni              ends a game in the main window, writing the
//                              history in the working directory, and prints
//                              the warning (test_vyhodnoceni.cpp)
//   --pomalu CASE              the same on a disk that stops answering, and
//                              prints what the player sees meanwhile
#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

int ukažVyhodnocení(int argc, char* argv[]);
int pomaluVyhodnocení(int argc, char* argv[]);

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--vyhodnoceni") == 0) return ukažVyhodnocení(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--pomalu") == 0) return pomaluVyhodnocení(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no windows, and there may be no platform for them.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QApplication aplikace(argc, argv);
    return RUN_ALL_TESTS();
}
