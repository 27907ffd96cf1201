// Entry point of the widget tests: one QApplication for the whole run.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Listing the tests at build time happens without ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplikace(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
