#pragma once
// An open file on a lettered drive: raw bytes, one position shared by reads and writes (as a DOS
// file handle has). Every failure throws FileError; the destructor closes quietly.

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <memory>

namespace porukano::platform {

class SimulatedDisk;
class SimulatedDrive;

class File {
  public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Creates the file for reading and writing as a new regular file, empty: a file of that name
    // is replaced and nothing of it remains, a link there is removed (never written through), and
    // a FIFO, device or socket there is refused with ErrNotRegularFile.
    static File create(const QString& dosPath);
    // Opens an existing regular file (a link to one is followed); anything else is refused with
    // ErrNotRegularFile at once, never waited on.
    static File openRead(const QString& dosPath);
    // Opens an existing regular file for reading and writing, keeping its contents, at position
    // 0; a link is refused.
    static File openReadWrite(const QString& dosPath);
    // Takes over a descriptor opened elsewhere (a pipe on standard output, say), which it
    // closes; `name` is what its failures call it.
    static File adopt(int fd, const QString& name);

    bool isOpen() const noexcept { return fd_ >= 0; }
    const QString& dosPath() const noexcept { return dosPath_; }

    // Reads up to n bytes at the current position; returns how many were read (0 at the end).
    qint64 read(char* buffer, qint64 n);
    // Writes all n bytes at the current position. A disk that runs full keeps the bytes that
    // fitted and then throws 61, as a real full disk does.
    void write(const char* buffer, qint64 n);
    // Puts everything written to the file on the medium (fsync) before it returns. A failure
    // throws as a failed write does (57, 61 ...): what was written may not be there. The name of
    // a new file is kept only by a sync of its directory too (SyncDir).
    void sync();
    void seek(qint64 offset);
    // Cuts the file (or extends it with zeros) to `length` bytes; the position is then its end.
    // Fails as a write does.
    void truncate(qint64 length);
    qint64 position() const;
    qint64 length() const;
    // Closes; throws when the system reports the close failed. Closing a closed file does
    // nothing.
    void close();

  private:
    enum class Access { Create, Read, ReadWrite };
    static File open(const QString& dosPath, Access access);
    void requireOpen() const;  // throws 52 on a closed handle
    // Simulated disks: the disk it was opened on is in the slot and has not left it since (a
    // medium change ends every handle once the page cache is modelled).
    void checkDisk() const;
    bool diskIsBack() const;
    // On a simulated disk: how many of `n` bytes written at the current position still fit.
    qint64 room(qint64 n) const;
    void writeAll(const char* buffer, qint64 n);

    int fd_ = -1;
    QString dosPath_;
    // Set when the file lies on a simulated drive: the drive, and the disk it was opened on.
    std::shared_ptr<SimulatedDrive> drive_;
    std::shared_ptr<SimulatedDisk> disk_;
    std::filesystem::path hostPath_;  // what the simulated disk's page cache knows it by
    int departures_ = 0;              // of the disk when the file was opened
};

}  // namespace porukano::platform
