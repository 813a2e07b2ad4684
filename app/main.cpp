#include "app/Application.h"
#include "app/GivenFile.h"
#include "app/Startup.h"
#include "platform/files/File.h"
#include "texts/Language.h"
#include "ui/ProgramEnd.h"

int main(int argc, char** argv) {
    porukano::Application application(argc, argv);
    porukano::texts::InstallLanguage(porukano::texts::ChooseLanguage(
        porukano::texts::LocaleEnvironmentOfProcess(), porukano::texts::FrontEnd::Window));
    porukano::platform::LetTooLargeWritesFail();
    // The menu entry's id (packaging/), so a desktop ties the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.porukano.Porukano"));
    // Start-up runs before the event loop, so the same guard stands around it.
    // A file given on the command line (the desktop's "open with") is chosen as the user would
    // choose it; Qt has taken its own options out of the arguments already.
    const QStringList arguments = QCoreApplication::arguments();
    porukano::DeliverGuarded([&] {
        porukano::Startup();
        if (arguments.size() > 1) {
            porukano::OpenGivenFile(arguments.at(1));
        }
        return true;
    });
    porukano::EndProgramOnSignals();
    return application.exec();
}
