#pragma once
// The removable volumes where no disk service answers: what the mount table lists right below
// the folders desktops mount a user's sticks in (/media/$USER, /run/media/$USER). The kernel
// marks the table's file with POLLPRI when anything is mounted or unmounted. A volume that is in
// but not mounted is not known here, and nothing is mounted or powered off: the user does that.

#include "platform/files/MountTable.h"
#include "platform/files/RemovableMedia.h"

#include <map>
#include <mutex>

namespace porukano::platform {

class MountTableMedia : public RemovableMedia {
  public:
    // Over the mount table of this process, for volumes right below `bases`.
    explicit MountTableMedia(std::vector<std::filesystem::path> bases = RemovableMountBases(),
                             std::filesystem::path table = "/proc/self/mounts");
    ~MountTableMedia() override;

    QString source() const override;
    std::vector<Volume> volumes() const override;
    int changeFd() const override { return fd_; }
    short changeEvents() const override;
    void takeChange() override;
    std::optional<std::filesystem::path> mount(const QString& id, QString* why) override;
    TakeOut takeOut(const QString& id, bool powerOff) override;

  private:
    std::vector<std::filesystem::path> bases_;
    std::filesystem::path table_;
    int fd_ = -1;
    mutable std::mutex mutex_;
    mutable std::map<QString, quint64> arrivals_;  // by device and mount point
    mutable quint64 lastArrival_ = 0;
};

}  // namespace porukano::platform
