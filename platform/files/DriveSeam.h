#pragma once
// Where a drive that is not a plain host directory joins the file layer: the file layer calls
// these around its host calls, and such a drive may stand in for a host call by throwing the
// FileError it would have given. The simulated removable drive of the tests is one; the drives
// the program maps onto the host have none, and their steps go straight to the host.

#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace porukano::platform {

// The kinds of step a drive is told of before it is taken.
enum class FileOp { Create, Open, Read, Write, Seek, Close, Delete, MakeDir, Sync, Rename };

// One open file on such a drive.
class FileSeam {
  public:
    virtual ~FileSeam() = default;
    // Throws when the medium the file was opened on is gone (or has left the drive since).
    virtual void present() = 0;
    // Before each step on the handle: present(), then throws in place of the step when it is to
    // fail.
    virtual void before(FileOp op) = 0;
    // Before a write or a truncation changes the file: throws when the medium refuses changes.
    virtual void beforeChange() = 0;
    // Of `n` bytes about to be written at `position` of a file `length` bytes long, how many
    // still fit on the medium.
    virtual qint64 room(qint64 position, qint64 length, qint64 n) = 0;
    // Bytes [from, to) of the file were handed to the host.
    virtual void written(qint64 from, qint64 to) = 0;
    // What a wait for bytes [0, upTo) of the file to reach the medium adds to the host's own
    // wait (a medium slower than the host's disk). It may run on another thread, and after the
    // handle is gone. Empty when there is nothing to add.
    virtual std::function<void()> mediumWait(qint64 upTo) = 0;
    // What a read of bytes [from, from + n) of the file waits for beyond the host's own read (a
    // medium slower than the host's disk). It may run on another thread, and after the handle is
    // gone. Empty when the medium gives them at once.
    virtual std::function<void()> mediumRead(qint64 from, qint64 n) = 0;
    // Everything written to the file is on the medium.
    virtual void synced() = 0;
    // After the host closed the file: throws when the close is to count as failed.
    virtual void closed() = 0;
};

class DriveSeam {
  public:
    virtual ~DriveSeam() = default;
    // The host directory of the medium in the drive now; none when the drive is empty.
    virtual std::optional<std::filesystem::path> root() const = 0;
    // Before a step on `path`; `modifies` when it changes the medium. Throws in place of the
    // step.
    virtual void before(FileOp op, bool modifies) = 0;
    // Before the host opens `file` (after before()): the seam of the handle to be.
    virtual std::unique_ptr<FileSeam> open(const std::filesystem::path& file, bool creating) = 0;
    // After the host made a change outside any handle.
    virtual void madeDir(const std::filesystem::path& dir) = 0;
    virtual void deleted(const std::filesystem::path& file) = 0;
    virtual void renamed(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual void dirSynced(const std::filesystem::path& dir) = 0;
    // What a sync of the whole medium adds to the host's own (a medium slower than the host's
    // disk), as FileSeam::mediumWait; and after it, every file and name on the medium is there.
    virtual std::function<void()> mediumWaitAll() = 0;
    virtual void allSynced() = 0;
    // The bytes the medium in the drive still takes; none when the drive cannot tell (the host's
    // file system then answers).
    virtual std::optional<qint64> freeBytes() const { return std::nullopt; }
};

}  // namespace porukano::platform
