#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole run; ctest sets the offscreen platform, and
// this default keeps a test binary started by hand off the display as well.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
