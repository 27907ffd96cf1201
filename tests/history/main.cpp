// Runs the history tests inside a QCoreApplication. With an option first it is
// instead a child process of one of the tests (test_historie.cpp):
//   --pripisuj FILE WHO COUNT  one of the writers of the concurrency test
//   --zapis FILE               appends one game's block as the game does and
//                              prints how it went
//   --zapis-zastav WHERE FILE  the same, held at a point of the writer until a
//                              line comes on the standard input
//   --datum-systemu            prints the date line written in this locale and
//                              how it reads back (test_historie.cpp)
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

int připisujBloky(int argc, char* argv[]);
int zapišJednou(int argc, char* argv[]);
int zapišSeZastávkou(int argc, char* argv[]);
int datumSystému();

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--pripisuj") == 0) return připisujBloky(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--zapis") == 0) return zapišJednou(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--zapis-zastav") == 0)
        return zapišSeZastávkou(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--datum-systemu") == 0) {
        QCoreApplication aplikace(argc, argv);
        return datumSystému();
    }
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication aplikace(argc, argv);
    return RUN_ALL_TESTS();
}
