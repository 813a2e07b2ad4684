#include "engine/OperationSteps.h"

#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <utility>

namespace porukano {

QString DiskStatus(qint16 disk, const QString& stage) {
    return QStringLiteral("ディスク #") + QString::number(disk) + stage;
}

QString DiskPrompt(qint16 disk) {
    return QStringLiteral("ディスク #") + QString::number(disk) +
           QStringLiteral(" をセットしてください");
}

void ShowStatus(OperationFrontEnd& frontEnd, qint16 disk, const QString& stage) {
    frontEnd.ShowStatus(DiskStatus(disk, stage), true);
}

void ShowClosing(OperationFrontEnd& frontEnd, qint16 disk, const QString& stage,
                 const QString& message) {
    frontEnd.ShowStatus(DiskStatus(disk, stage), false);
    frontEnd.Beep();
    frontEnd.Message(message, MessageStyle::OkOnly);
}

void ShowFailure(OperationFrontEnd& frontEnd, const QString& text) {
    frontEnd.Beep();
    frontEnd.Message(text, MessageStyle::Exclamation);
}

void ShowReadFailure(OperationFrontEnd& frontEnd, const platform::FileError& error) {
    const int number = error.number();
    if (number == platform::ErrDeviceIO) {
        ShowFailure(frontEnd, QStringLiteral("ファイルを読込むことができません"));
    } else if (number == platform::ErrPermissionDenied && !error.accessRefused()) {
        ShowFailure(frontEnd, QStringLiteral("他のアプリケーションでファイルが占有されています"));
    } else {
        ShowFailure(frontEnd, error.text());
    }
}

void ShowProgress(OperationFrontEnd& frontEnd, qint64 blocks, qint64 total) {
    if (total == 0) {
        throw platform::FileError(platform::ErrDivisionByZero);
    }
    frontEnd.ShowProgress(blocks, total);
}

bool NameTheSameFile(const QString& a, const QString& b) {
    return platform::SameHostFile(a, b);
}

void Drop(platform::File& file) {
    platform::File dropped(std::move(file));
}

}  // namespace porukano
