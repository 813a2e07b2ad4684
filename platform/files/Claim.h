#pragma once
// A run's claim on what it writes: an advisory lock (flock) on a file or a folder, which every run
// of this program takes before it writes there and respects when another holds it, in this
// process or another. The system lets go of it when the holder ends, however it ends: a killed
// run leaves nothing held, and what it left behind can be told from a live run's and removed.
// A claim on a folder stands on a small lock file of its own, which goes with the claim; one
// that a killed run left is nobody's and claims nothing, and goes with the next claim on the
// same folder.

#include "platform/files/Descriptor.h"
#include "platform/files/File.h"

#include <QString>

#include <filesystem>

#include <sys/types.h>

#include <optional>

namespace porukano::platform {

class Claim {
  public:
    Claim() = default;
    ~Claim();
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&& other) noexcept;
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    // The claim on the folder at `dosPath` (which must be there); nothing when another run holds
    // it. Throws FileError when the folder cannot be opened. The lock stands on a file of the
    // user's runtime folder ($XDG_RUNTIME_DIR, else /tmp) named by the folder's device and inode,
    // never on the folder itself: a split holds it while it asks for the next disk, and the disk
    // in the drive must still be free to be unmounted. The file is removed when the claim is let
    // go. Lock files of other folders are never touched: a file no run holds may be one that
    // another run has just made and is about to lock, which a lock taken on it to remove it
    // would make that run think the folder claimed.
    static std::optional<Claim> OnFolder(const QString& dosPath);
    // Whether this is the claim OnFolder took on the folder now at `dosPath`.
    bool isOnFolder(const QString& dosPath) const;
    // The claim on the open `file`, on a descriptor of its own: it outlives the handle's close, so
    // that the file stays claimed until its rename. Nothing when another run holds it.
    static std::optional<Claim> OnFile(const File& file);

    bool isHeld() const noexcept { return fd_.isOpen(); }
    // Whether `dosPath` still names the file claimed (not another put at its name since).
    bool names(const QString& dosPath) const;
    void release() noexcept;

  private:
    explicit Claim(Descriptor fd) : fd_(std::move(fd)) {}
    Descriptor fd_;
    // The lock file a claim on a folder stands on, removed with the claim.
    std::filesystem::path lockFile_;
    // The folder's identity, for a claim on a folder.
    dev_t folderDevice_ = 0;
    ino_t folderInode_ = 0;
};

// Removes the regular file at `dosPath` when no run claims it (the partial file of a run that was
// killed), and a link there; true when nothing is in the way of creating a file there, false when
// a live run holds the file. A FIFO, a device or a folder there is left as it is (true: the
// creation refuses it).
bool RemoveUnclaimed(const QString& dosPath);

}  // namespace porukano::platform
