#include "platform/files/FileError.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <utility>

namespace porukano::platform {

QString ErrorText(int number) {
    switch (number) {
        case ErrDivisionByZero:
            return QCoreApplication::translate("FileError", "0 で除算しました");
        case ErrBadFileNameOrNumber:
            return QCoreApplication::translate("FileError",
                                               "ファイル名またはファイル番号が正しくありません");
        case ErrFileNotFound:
            return QCoreApplication::translate("FileError", "ファイルが見つかりません");
        case ErrDeviceIO:
            return QCoreApplication::translate("FileError", "デバイス入出力エラーです");
        case ErrFileAlreadyExists:
            return QCoreApplication::translate("FileError", "同じ名前のファイルが既にあります");
        case ErrDiskFull:
            return QCoreApplication::translate("FileError", "ディスクの空き容量が足りません");
        case ErrInputPastEnd:
            return QCoreApplication::translate("FileError",
                                               "ファイルの終わりを越えて読み込もうとしました");
        case ErrBadFileName:
            return QCoreApplication::translate("FileError", "ファイル名が正しくありません");
        case ErrTooManyFiles:
            return QCoreApplication::translate("FileError", "開いているファイルが多すぎます");
        case ErrDeviceUnavailable:
            return QCoreApplication::translate("FileError", "デバイスが使用できません");
        case ErrPermissionDenied:
            return QCoreApplication::translate(
                "FileError", "書き込みが禁止されているか、アクセスが拒否されました");
        case ErrDiskNotReady:
            return QCoreApplication::translate("FileError", "ディスクの準備ができていません");
        case ErrPathFileAccess:
            return QCoreApplication::translate("FileError",
                                               "パスまたはファイルにアクセスできません");
        case ErrPathNotFound:
            return QCoreApplication::translate("FileError", "パスが見つかりません");
        case ErrOther:
            return QCoreApplication::translate("FileError",
                                               "ファイルの操作中に予期しないエラーが発生しました");
        case ErrNotRegularFile:
            return QCoreApplication::translate("FileError",
                                               "通常のファイルではないため読み書きできません");
        case ErrReaderGone:
            return QCoreApplication::translate(
                "FileError", "書込み先のパイプが閉じられました（読む側が読込みをやめました）");
        default:
            return QCoreApplication::translate("FileError", "エラーが発生しました（エラー番号 %1）")
                .arg(number);
    }
}

QString AccessRefusedText() {
    return QCoreApplication::translate("FileError", "ファイルへのアクセスが許可されていません");
}

int ErrorNumberFromErrno(int err, Missing pathKind) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ErrDiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
        case EBUSY:
        case ETXTBSY:
            return ErrPermissionDenied;
        case ENOMEDIUM:
        case ENXIO:
        case ENODEV:
            return ErrDiskNotReady;
        case EIO:
            return ErrDeviceIO;
        case ENOENT:
            return pathKind == Missing::Path ? ErrPathNotFound : ErrFileNotFound;
        case ENOTDIR:
            // Some directory on the way is a file: the path, not the file, is wrong.
            return ErrPathNotFound;
        case EISDIR:
            return ErrPathFileAccess;
        case EEXIST:
            return ErrFileAlreadyExists;
        case ENAMETOOLONG:
            return ErrBadFileName;
        case EMFILE:
        case ENFILE:
            return ErrTooManyFiles;
        case EPIPE:
            return ErrReaderGone;
        default:
            return ErrOther;
    }
}

namespace {

std::string WhatOf(int number, const QString& text, const QString& detail) {
    QString what = QStringLiteral("error %1: %2").arg(QString::number(number), text);
    if (!detail.isEmpty()) {
        what += QStringLiteral(" (%1)").arg(detail);
    }
    return what.toStdString();
}

}  // namespace

FileError::FileError(int number, QString detail) : FileError(number, std::move(detail), false) {}

FileError::FileError(int number, QString detail, bool accessRefused)
    : std::runtime_error(
          WhatOf(number, accessRefused ? AccessRefusedText() : ErrorText(number), detail)),
      number_(number),
      detail_(std::move(detail)),
      accessRefused_(accessRefused) {}

FileError FileError::AccessRefused(QString detail) {
    return FileError(ErrPermissionDenied, std::move(detail), true);
}

FileError FileError::TooLarge(QString detail) {
    FileError error(ErrDiskFull, std::move(detail), false);
    error.tooLarge_ = true;
    return error;
}

QString FileError::text() const {
    return accessRefused_ ? AccessRefusedText() : ErrorText(number_);
}

void ThrowErrno(int err, const QString& detail, Missing pathKind) {
    const QString host = QString::fromLocal8Bit(std::strerror(err));
    QString full = detail.isEmpty() ? host : detail + QStringLiteral(": ") + host;
    // The permission bits said no; EBUSY and ETXTBSY, a file in use, stay a plain 70.
    if (err == EACCES || err == EPERM) {
        throw FileError::AccessRefused(std::move(full));
    }
    if (err == EFBIG) {
        throw FileError::TooLarge(std::move(full));
    }
    throw FileError(ErrorNumberFromErrno(err, pathKind), std::move(full));
}

}  // namespace porukano::platform
