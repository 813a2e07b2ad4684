// The engine's own tests run inside a QCoreApplication: the engine links Qt Core alone.
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    // The programs a test starts (pkn, the window) choose their language from the locale; the
    // tests read their Japanese, whatever locale the tests were started in. A test that wants
    // another language sets it for the program it starts.
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
