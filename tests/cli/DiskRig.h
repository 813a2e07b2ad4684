#pragma once
// Removable disks for a real pkn process: each disk a small tmpfs of its own, and one drive
// directory where "inserting" disk k bind-mounts it and "ejecting" unmounts it again (the
// directory is then an empty plain one, and not ready). Mounting needs root; a rig that cannot
// mount says why, and the test skips.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <filesystem>
#include <vector>

namespace porukano::testing {

class DiskRig {
  public:
    // `disks` disks of `bytes` each (numbered from 1), nothing inserted.
    DiskRig(int disks, qint64 bytes);
    ~DiskRig();
    DiskRig(const DiskRig&) = delete;
    DiskRig& operator=(const DiskRig&) = delete;

    // Empty when the rig stands; otherwise why it could not be made.
    const QString& Failure() const { return failure_; }

    void Insert(int disk);
    void Eject();
    std::filesystem::path Drive() const { return root_ / "drive"; }
    std::filesystem::path Disk(int disk) const { return root_ / ("disk" + std::to_string(disk)); }
    // A directory of the rig for anything else a test needs (sources, rebuilt files).
    std::filesystem::path Work() const { return root_ / "work"; }

    // Mounts a tmpfs of `bytes` at `dir`, read-only when asked; empty or why it failed.
    static QString MountTmpfs(const std::filesystem::path& dir, qint64 bytes,
                              bool readOnly = false);

  private:
    QTemporaryDir tmp_;
    std::filesystem::path root_;
    std::vector<std::filesystem::path> mounted_;
    bool inserted_ = false;
    QString failure_;
};

// A tmpfs mounted for one test and unmounted after it.
class ScopedTmpfs {
  public:
    ScopedTmpfs(const std::filesystem::path& dir, qint64 bytes, bool readOnly = false);
    ~ScopedTmpfs();
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    const QString& Failure() const { return failure_; }

  private:
    std::filesystem::path dir_;
    QString failure_;
};

}  // namespace porukano::testing
