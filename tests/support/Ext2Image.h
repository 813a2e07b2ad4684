#pragma once
// A real disk for the tests that need one: an ext2 image of a floppy's size, loop-mounted in a
// temporary directory, unmounted and gone with the object. Needs root, mkfs.ext2 and mount.

#include <QTemporaryDir>
#include <QtGlobal>

#include <filesystem>
#include <string>

namespace porukano::testing {

class Ext2Image {
  public:
    // `holdsKib` > 0: the image lies on a memory file system of that size, so a disk larger than
    // it fails when the bytes written go out to it (a medium that fails during writeback).
    explicit Ext2Image(qint64 kib = 1440, qint64 holdsKib = 0);
    ~Ext2Image();
    Ext2Image(const Ext2Image&) = delete;
    Ext2Image& operator=(const Ext2Image&) = delete;

    // "" when the disk is mounted, else why it cannot be here (the test then skips).
    const std::string& whyNot() const { return whyNot_; }
    std::filesystem::path mountPoint() const;
    // Bytes the file system has free now, its reserved blocks included (root may use them).
    qint64 freeBytes() const;

  private:
    QTemporaryDir tmp_;
    std::string whyNot_;
    bool mounted_ = false;
    bool stored_ = false;
};

}  // namespace porukano::testing
