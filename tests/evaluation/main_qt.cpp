// Runs the evaluation tests inside a QApplication. With --pripisuj it is
// instead one of the writers of the concurrency test (see test_historie.cpp).
#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

int připisujBloky(int argc, char* argv[]);

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--pripisuj") == 0) return připisujBloky(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no windows, and there may be no platform for them.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QApplication aplikace(argc, argv);
    return RUN_ALL_TESTS();
}
