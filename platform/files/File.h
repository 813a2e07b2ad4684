#pragma once
// An open file on a lettered drive: raw bytes, one position shared by reads and writes (as a DOS
// file handle has). Every failure throws FileError; the destructor closes quietly.

#include "platform/files/Descriptor.h"
#include "platform/files/DriveSeam.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace porukano::platform {

// A wait for bytes of a file to reach the medium. On a slow disk it may take seconds, so it holds
// a descriptor of its own: a worker may run it while the handle goes on, or is closed.
class MediumWait {
  public:
    // Bytes [0, upTo) of the file; the whole file (fsync); everything on its file system (syncfs);
    // the file's data out of the disk's own write cache (fdatasync).
    enum class Kind { Range, Whole, FileSystem, Data };
    MediumWait(Descriptor fd, Kind kind, qint64 upTo, QString dosPath,
               std::function<void()> medium);
    MediumWait(MediumWait&& other) noexcept = default;
    MediumWait& operator=(MediumWait&&) = delete;
    MediumWait(const MediumWait&) = delete;
    MediumWait& operator=(const MediumWait&) = delete;
    // Returns once the bytes are on the medium; throws FileError as a failed write does.
    void run();

  private:
    Descriptor fd_;
    Kind kind_;
    qint64 upTo_;
    QString dosPath_;
    std::function<void()> medium_;
};

// A read that waits for its medium (a slow disk, or one that is stuck), into a buffer and with a
// descriptor of its own: a worker may run it while the handle goes on, or is closed.
class MediumRead {
  public:
    MediumRead(Descriptor fd, qint64 from, qint64 n, QString dosPath, std::function<void()> medium);
    MediumRead(MediumRead&& other) noexcept = default;
    MediumRead& operator=(MediumRead&&) = delete;
    MediumRead(const MediumRead&) = delete;
    MediumRead& operator=(const MediumRead&) = delete;
    // Reads the bytes; throws FileError as a failed read does.
    void run();
    // What was read: fewer bytes than asked for only at the end of the file.
    const std::vector<char>& bytes() const noexcept { return bytes_; }
    qint64 from() const noexcept { return from_; }

  private:
    Descriptor fd_;
    qint64 from_;
    QString dosPath_;
    std::function<void()> medium_;
    std::vector<char> bytes_;
};

class File {
  public:
    File() = default;
    File(File&& other) noexcept = default;
    File& operator=(File&& other) noexcept = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Creates the file for reading and writing as a new regular file, empty: a file of that name
    // is replaced and nothing of it remains, a link there is removed (never written through), and
    // a FIFO, device or socket there is refused with ErrNotRegularFile.
    static File create(const QString& dosPath);
    // Creates the file as a new regular file only when nothing is at its name: anything there is
    // left as it is and refused with ErrFileAlreadyExists.
    static File createNew(const QString& dosPath);
    // Opens an existing regular file (a link to one is followed); anything else is refused with
    // ErrNotRegularFile at once, never waited on.
    static File openRead(const QString& dosPath);
    // Opens an existing regular file for reading and writing, keeping its contents, at position
    // 0; a link is refused.
    static File openReadWrite(const QString& dosPath);
    // Takes over a descriptor opened elsewhere (a pipe on standard output, say), which it
    // closes; `name` is what its failures call it.
    static File adopt(int fd, const QString& name);

    bool isOpen() const noexcept { return fd_.isOpen(); }
    // The host descriptor, for a claim on the file (Claim::OnFile); -1 when closed.
    int descriptor() const noexcept { return fd_.get(); }
    const QString& dosPath() const noexcept { return dosPath_; }

    // Reads up to n bytes at the current position; returns how many were read (0 at the end).
    qint64 read(char* buffer, qint64 n);
    // Reads what of n bytes at the current position the system has at hand, never waiting for
    // the medium: how many were read, and whether the rest has to wait for it (else the file
    // ended). Counts as one read, as read() does.
    struct AtHand {
        qint64 got;
        bool mustWait;
    };
    AtHand readAtHand(char* buffer, qint64 n);
    // The rest of such a read, to run anywhere; readDone() then copies its bytes into `buffer`,
    // moves the position past them and returns how many they are.
    MediumRead readWait(qint64 n);
    qint64 readDone(const MediumRead& read, char* buffer);
    // Writes all n bytes at the current position. A disk that runs full keeps the bytes that
    // fitted and then throws 61, as a real full disk does.
    void write(const char* buffer, qint64 n);
    // Puts everything written to the file on the medium (fsync) before it returns. A failure
    // throws as a failed write does (57, 61 ...): what was written may not be there. The name of
    // a new file is kept only by a sync of its directory too (SyncDir).
    void sync();
    // The same sync in two halves, so that the caller can go on answering its user while a slow
    // disk takes the bytes: the wait (checked here, run anywhere), then syncDone() once it has
    // returned.
    MediumWait syncWait();
    void syncDone();
    // Write-behind: starts putting bytes [from, to) on the medium and returns without waiting
    // (sync_file_range), so a later wait or sync finds little left.
    void startWriteBack(qint64 from, qint64 to);
    // A wait for bytes [0, upTo) to be on the medium. Their names are not part of it.
    MediumWait rangeWait(qint64 upTo);
    // An fdatasync to run on the side while the writes go on: bytes the range waits saw go out
    // may still sit in the disk's own write cache (or a virtual disk's host's), which only a sync
    // empties. It opens the file afresh, so a write error it meets is still reported by this
    // handle's own sync. Nothing for a simulated drive, whose medium is its own model, or when
    // the file cannot be opened again.
    std::optional<MediumWait> flushWait();
    // A descriptor of the file for reads at any offset (pread) on another thread, ahead of the
    // run: a slow medium keeps that thread waiting and never the run's. Nothing for a simulated
    // drive, whose reads go through its own model (a fault, a pace) in this handle.
    std::optional<Descriptor> readAnywhere();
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
    enum class Access { Create, CreateNew, Read, ReadWrite };
    static File open(const QString& dosPath, Access access);
    void requireOpen() const;  // throws 52 on a closed handle
    void before(FileOp op) const;
    // How many of `n` bytes written at the current position still fit on the medium.
    qint64 room(qint64 n) const;
    void writeAll(const char* buffer, qint64 n);
    MediumWait waitFor(MediumWait::Kind kind, qint64 upTo);
    // Whether the file lies in memory (tmpfs, ramfs): asked once, when the system cannot say
    // whether a read would wait.
    bool inMemory();

    Descriptor fd_;
    QString dosPath_;
    // Set when the file lies on a drive with a seam of its own (a simulated drive).
    std::unique_ptr<FileSeam> seam_;
    int inMemory_ = -1;  // not asked yet
};

// A write past the longest file a medium takes (4 GiB - 1 on FAT32) or past the process's
// file-size limit sends SIGXFSZ, which would end the program with the piece half-written. Ignored,
// the write fails with EFBIG instead (FileError::tooLarge). Call once at start.
void LetTooLargeWritesFail();

}  // namespace porukano::platform
