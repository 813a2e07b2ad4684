#pragma once
// A removable drive made of host temporary directories, for tests: numbered disks with a
// capacity, a write-protect tab and an empty slot, one-shot injected faults, (when asked for) a
// page cache whose unsynced writes a disk loses when it leaves the slot, and (when asked for) a
// medium slower than the host's disk, paced on a clock it is given. It joins the file layer
// through its seam.

#include "platform/files/Clock.h"
#include "platform/files/DriveSeam.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace porukano::platform {

// The kinds of operation a fault can be injected into.
using SimOp = FileOp;

class SimulatedDisk {
  public:
    // The medium's pace is measured, and its waits are spent, on `clock`.
    SimulatedDisk(std::filesystem::path root, qint64 capacity, const Clock& clock = SteadyClock());
    const std::filesystem::path& root() const noexcept { return root_; }
    qint64 capacity() const noexcept { return capacity_; }
    // Bytes in use: every file's length rounded up to whole 512-byte clusters.
    qint64 used() const;
    bool writeProtected = false;

    // The page cache, kept only while the drive models it: what a write changed stays "in
    // memory" until it is synced, and is lost when the disk leaves the slot. A file's bytes reach
    // the disk with a sync of the file; the name of a new file or directory with a sync of the
    // directory that holds it (a sync of the file alone does not keep its name). A delete reaches
    // the disk at once. The file layer tells the disk, by host path, before and after each step.
    void beforeChange(const std::filesystem::path& file);  // a write or truncation comes
    void beforeCreate(const std::filesystem::path& file);  // File::create, before it opens
    void madeDir(const std::filesystem::path& dir);
    void deleted(const std::filesystem::path& file);
    // A rename: the file's bytes go with it, and the new name needs its directory synced.
    void renamed(const std::filesystem::path& from, const std::filesystem::path& to);
    void fileSynced(const std::filesystem::path& file);
    void dirSynced(const std::filesystem::path& dir);
    // A sync of the whole disk: every file's bytes and every name are on it; each directory
    // that held a new name counts as synced.
    void allSynced();
    // Every directory synced on this disk so far, in order, below its root ("" for the root).
    std::vector<std::filesystem::path> syncedDirs;
    // How many times the disk has left the slot with the cache modelled: a handle opened before
    // then is stale, as on a medium that was changed.
    int departures() const noexcept { return departures_; }

    // The medium. With a rate set, the bytes written to the disk's files reach it in the order
    // they were written, `bytesPerSecond` of them a second from the moment each was written, and
    // a wait for them to be there (a sync, a wait for a range) lasts until they are. 0: the
    // medium takes every byte at once.
    void setMediumRate(qint64 bytesPerSecond);
    // Of all bytes written to the disk's files so far, how many are on the medium now.
    qint64 bytesOnMedium() const;
    qint64 bytesWritten() const;
    // The file layer's side: `n` bytes are written; returns how many the disk has taken by the
    // end of them (what a wait for them waits for).
    qint64 queue(qint64 n);
    // Returns once `taken` bytes are on the medium. Any thread may wait.
    void waitOnMedium(qint64 taken) const;
    qint64 mediumRate() const;
    // A medium that gives its bytes `bytesPerSecond` at a time when they are read (0: at once).
    // A read waits for its bytes at the rate of the moment, so a rate raised meanwhile ends it
    // sooner.
    void setReadRate(qint64 bytesPerSecond);
    qint64 readRate() const;
    // Returns once `n` bytes have been read off the medium.
    void readOffMedium(qint64 n) const;
    // How many reads are waiting for the medium now: a test tells by it that the run is held by
    // this disk's read, not by some other wait.
    int readsWaiting() const;
    // Holds the medium: from now until release() it takes no byte written and gives no byte
    // read, whatever its rates, so a run that waits for it waits exactly until the test lets go.
    // (A medium with no rate set is not held: it takes and gives everything at once.)
    void hold();
    void release();
    bool held() const;
    // How many waits for the medium (reads, and waits for written bytes to be on it) are under
    // way now.
    int waitsForMedium() const;
    // How many waits for written bytes (a range, a sync) the file layer has made for this disk's
    // files so far, those it found already there among them: each is a handoff to a worker.
    int waitsMade() const;
    void countWaitMade();

  private:
    friend class SimulatedDrive;
    qint64 onMediumLocked(std::chrono::nanoseconds now) const;
    void countWaitingRead(int n) const;
    // The disk leaves the slot: every file goes back to its synced bytes, every unsynced name
    // disappears (a directory with everything in it).
    void loseUnsynced();

    std::filesystem::path root_;
    qint64 capacity_;
    const Clock& clock_;
    bool volatileCache_ = false;
    // Files changed since their last sync, with their bytes as of that sync.
    std::map<std::filesystem::path, std::string> synced_;
    // Names made since the last sync of the directory that holds them.
    std::set<std::filesystem::path> unsyncedNames_;
    int departures_ = 0;
    // The medium: by `mediumSince` it held `mediumHeld` of the `mediumQueued` bytes written.
    mutable std::mutex mediumLock_;
    qint64 mediumRate_ = 0;
    qint64 mediumQueued_ = 0;
    qint64 mediumHeld_ = 0;
    std::chrono::nanoseconds mediumSince_{};
    qint64 readRate_ = 0;
    mutable int readsWaiting_ = 0;
    mutable int writesWaiting_ = 0;
    int waitsMade_ = 0;
    bool held_ = false;
    mutable std::condition_variable released_;
};

class SimulatedDrive final : public DriveSeam, public std::enable_shared_from_this<SimulatedDrive> {
  public:
    // Disks live in directories below `workDir` (which must exist), one per disk; their media
    // are paced on `clock`.
    explicit SimulatedDrive(std::filesystem::path workDir, const Clock& clock = SteadyClock());

    // Makes a new blank disk and returns its index (0, 1, 2 ...). It is not inserted.
    int addDisk(qint64 capacity);
    std::shared_ptr<SimulatedDisk> disk(int index) const;
    int diskCount() const { return int(disks_.size()); }

    // Replaces whatever is in the slot. With the cache modelled, the disk that was in it loses its
    // unsynced writes, even when the same disk goes back in (it was taken out and put back).
    void insert(int index);
    void eject();  // the slot is empty: everything fails with 71
    // Models the page cache on every disk of this drive (see SimulatedDisk). Off by default, so a
    // test that is not about syncing sees every write land at once. Turning it off counts what
    // is on the disks now as synced.
    void setVolatileCache(bool on);
    bool volatileCache() const noexcept { return volatileCache_; }
    std::optional<int> inserted() const { return inserted_; }
    std::shared_ptr<SimulatedDisk> insertedDisk() const;
    void setWriteProtected(int index, bool on);
    // A slow medium on every disk of the drive, those made later too (see SimulatedDisk).
    void setMediumRate(qint64 bytesPerSecond);

    // One-shot faults: after `skip` more successful operations of that kind on this drive, the
    // next one fails with `number` (and changes nothing). One pending fault per kind.
    void failNext(SimOp op, int number, int skip = 0);
    void clearFaults();
    // Used by the file layer before each operation: consumes a due fault and returns its number,
    // or 0 when the operation may go ahead.
    int takeFault(SimOp op);
    // What the file layer does before an operation that needs no open file, in this order:
    // an empty slot throws FileError 71, a due fault throws its number, and an operation that
    // `modifies` the disk throws 70 when the disk is write-protected. Returns the disk in the slot.
    std::shared_ptr<SimulatedDisk> check(SimOp op, bool modifies);

    // The seam.
    std::optional<std::filesystem::path> root() const override;
    void before(FileOp op, bool modifies) override;
    std::unique_ptr<FileSeam> open(const std::filesystem::path& file, bool creating) override;
    void madeDir(const std::filesystem::path& dir) override;
    void deleted(const std::filesystem::path& file) override;
    void renamed(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void dirSynced(const std::filesystem::path& dir) override;
    std::function<void()> mediumWaitAll() override;
    void allSynced() override;
    std::optional<qint64> freeBytes() const override;

  private:
    std::filesystem::path workDir_;
    const Clock& clock_;
    std::vector<std::shared_ptr<SimulatedDisk>> disks_;
    std::optional<int> inserted_;
    bool volatileCache_ = false;
    qint64 mediumRate_ = 0;
    struct Fault {
        int number = 0;
        int skip = 0;
    };
    std::map<SimOp, Fault> faults_;
};

}  // namespace porukano::platform
