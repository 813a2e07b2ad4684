#include "app/Startup.h"
#include "platform/QtTexts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    porukano::platform::LoadQtJapaneseTexts();
    porukano::Startup();
    return application.exec();
}
