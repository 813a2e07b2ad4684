#include "app/Application.h"

#include "platform/User.h"
#include "platform/files/FileError.h"
#include "ui/WindowTexts.h"

namespace porukano {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
    QString text;
    try {
        return deliver();
    } catch (const platform::FileError& failure) {
        text = failure.text();
    } catch (const std::exception& failure) {
        text = texts::UnexpectedError(QString::fromLocal8Bit(failure.what()));
    }
    platform::Beep();
    platform::MsgBox(text, platform::MbExclamation);
    return false;
}

}  // namespace porukano
