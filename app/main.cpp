#include "app/Startup.h"
#include "platform/QtTexts.h"
#include "ui/ProgramEnd.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    porukano::platform::LoadQtJapaneseTexts();
    // The menu entry's id (packaging/), so a desktop ties the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.porukano.Porukano"));
    porukano::Startup();
    porukano::EndProgramOnSignals();
    return application.exec();
}
