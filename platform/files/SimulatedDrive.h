#pragma once
// A removable drive made of host temporary directories, for tests: numbered disks with a
// capacity, a write-protect tab and an empty slot, and one-shot injected faults.

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace porukano::platform {

// The kinds of operation a fault can be injected into.
enum class SimOp { Create, Open, Read, Write, Seek, Close, Delete, MakeDir, Rename };

class SimulatedDisk {
  public:
    SimulatedDisk(std::filesystem::path root, qint64 capacity);
    const std::filesystem::path& root() const noexcept { return root_; }
    qint64 capacity() const noexcept { return capacity_; }
    // Bytes in use: every file's length rounded up to whole 512-byte clusters.
    qint64 used() const;
    bool writeProtected = false;

  private:
    std::filesystem::path root_;
    qint64 capacity_;
};

class SimulatedDrive {
  public:
    // Disks live in directories below `workDir` (which must exist), one per disk.
    explicit SimulatedDrive(std::filesystem::path workDir);

    // Makes a new blank disk and returns its index (0, 1, 2 ...). It is not inserted.
    int addDisk(qint64 capacity);
    std::shared_ptr<SimulatedDisk> disk(int index) const;
    int diskCount() const { return int(disks_.size()); }

    void insert(int index);  // replaces whatever is in the slot
    void eject();            // the slot is empty: everything fails with 71
    std::optional<int> inserted() const { return inserted_; }
    std::shared_ptr<SimulatedDisk> insertedDisk() const;
    void setWriteProtected(int index, bool on);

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

  private:
    std::filesystem::path workDir_;
    std::vector<std::shared_ptr<SimulatedDisk>> disks_;
    std::optional<int> inserted_;
    struct Fault {
        int number = 0;
        int skip = 0;
    };
    std::map<SimOp, Fault> faults_;
};

}  // namespace porukano::platform
