// Every test executable runs inside a QApplication, as the program does, on the offscreen
// platform unless told otherwise.
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The programs a test starts (pkn, the window) choose their language from the locale; the
    // tests read their Japanese, whatever locale the tests were started in. A test that wants
    // another language sets it for the program it starts.
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
