#pragma once
// Every failure of the file layer is one exception carrying the program's error number, so the
// operations can decide by number (disk full, write-protected, not ready ...) in one place.

#include <QString>

#include <stdexcept>

namespace porukano::platform {

// The error numbers the program knows. The four the operations react to are 57, 61, 70 and 71;
// the others only choose the text of a message.
enum ErrorNumber : int {
    ErrDivisionByZero = 11,
    ErrBadFileNameOrNumber = 52,
    ErrFileNotFound = 53,
    ErrDeviceIO = 57,
    ErrFileAlreadyExists = 58,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrBadFileName = 64,
    ErrTooManyFiles = 67,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrDiskNotReady = 71,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrOther = 1000,  // anything the host reports that has no number of its own
    // A FIFO, a device, a socket or a link where only a regular file will do: the program never
    // reads or writes through one.
    ErrNotRegularFile = 1001,
    // The pipe being written to has no reader left (EPIPE): whatever reads it stopped reading.
    ErrReaderGone = 1002,
};

// The standard Japanese text for an error number (a text of its own for every number above; a
// general text naming the number for any other).
QString ErrorText(int number);
// The text of a 70 that the system's permissions refused (see FileError::accessRefused).
QString AccessRefusedText();

// Maps a host errno onto the program's error numbers. `pathKind` tells ENOENT apart: a missing
// file (53) or a missing directory on the way (76).
enum class Missing { File, Path };
int ErrorNumberFromErrno(int err, Missing pathKind = Missing::File);

class FileError : public std::runtime_error {
  public:
    explicit FileError(int number, QString detail = {});
    // A 70 because the file's permissions do not let this user at it. It keeps the number, on
    // which the operations decide (a write refused is retried like a write-protected disk), but
    // tells the user so in its own text, where a plain 70 on reading means another program
    // holds the file.
    static FileError AccessRefused(QString detail = {});
    // A 61 because the medium takes no longer file (EFBIG: 4 GiB - 1 on FAT32, or the process's
    // file-size limit), though it may still have room for another file.
    static FileError TooLarge(QString detail = {});

    int number() const noexcept { return number_; }
    bool accessRefused() const noexcept { return accessRefused_; }
    bool tooLarge() const noexcept { return tooLarge_; }
    // AccessRefusedText() for a refused access, else ErrorText(number()).
    QString text() const;
    const QString& detail() const noexcept { return detail_; }

  private:
    FileError(int number, QString detail, bool accessRefused);

    int number_;
    QString detail_;
    bool accessRefused_ = false;
    bool tooLarge_ = false;
};

// Throws FileError for the current errno.
[[noreturn]] void ThrowErrno(int err, const QString& detail, Missing pathKind = Missing::File);

}  // namespace porukano::platform
