#include "app/Startup.h"
#include "ui/ProgramEnd.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    porukano::Startup();
    porukano::EndProgramOnSignals();
    return application.exec();
}
