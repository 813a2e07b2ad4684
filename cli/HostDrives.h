#pragma once
// The engine speaks DOS paths over lettered drives. pkn names the host's files through one fixed
// drive over "/", a disk mounted at a directory through a removable drive of its own (not ready
// while nothing is mounted there, so disks can be swapped at a prompt), and takes "A:" forms from
// the user's drives file.

#include <QString>

#include <filesystem>
#include <optional>

namespace porukano::cli {

// An argument as the engine and the host see it.
struct NamedPath {
    QString argument;            // as the user wrote it, for messages
    QString dos;                 // "C:\home\alice\REPORT.DOC"
    std::filesystem::path host;  // absolute; empty while its drive is not ready
};

// A directory as a DOS value ends in exactly one "\".
QString DosDirectory(const QString& dosPath);
// The part of a DOS path after its last "\".
QString DosFileName(const QString& dosPath);
// Whether two DOS paths name one host file, as the engine compares them (platform::SameHostFile);
// a path that cannot be compared (on no drive) names no file of the other.
bool OneFile(const QString& a, const QString& b);

class HostDrives {
  public:
    // Sets up the program's drive table: the user's drives when `userDrives` (an argument names
    // a drive letter), none otherwise; then a fixed drive over "/".
    explicit HostDrives(bool userDrives);

    // "A:", "A:\", "a:\DATA\X.pkn": a path over the user's drives.
    static bool IsDrivePath(const QString& argument);

    // Names an argument, a host path (relative to the working directory) or a drive path. On
    // failure `why` says why ("\" in a host name, a drive that is not in the table).
    std::optional<NamedPath> Name(const QString& argument, QString* why) const;

    // Makes `mountPoint` a removable drive and gives its root, "A:\".
    QString AddRemovable(const std::filesystem::path& mountPoint);

  private:
    QChar FreeLetter(const QString& preferred);

    QChar root_;  // the fixed drive over "/"
};

}  // namespace porukano::cli
