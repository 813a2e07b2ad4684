#include "app/Application.h"
#include "app/Startup.h"
#include "platform/QtTexts.h"
#include "platform/files/File.h"
#include "ui/ProgramEnd.h"

int main(int argc, char** argv) {
    porukano::Application application(argc, argv);
    porukano::platform::LoadQtJapaneseTexts();
    porukano::platform::LetTooLargeWritesFail();
    // The menu entry's id (packaging/), so a desktop ties the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.porukano.Porukano"));
    // Start-up runs before the event loop, so the same guard stands around it.
    porukano::DeliverGuarded([] {
        porukano::Startup();
        return true;
    });
    porukano::EndProgramOnSignals();
    return application.exec();
}
