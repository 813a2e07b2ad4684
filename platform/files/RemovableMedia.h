#pragma once
// The removable volumes of this machine as the program follows them: which are in, which are
// mounted and where, under which label, and the ways to take one out safely. One interface over
// two sources: the desktop's disk service (UDisks2 on the system bus), which knows of a stick the
// moment it is plugged in, and the mount table where no such service answers (a server, a
// container), which knows only what is mounted.

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace porukano::platform {

struct Volume {
    QString id;     // the service's name of it (an object path), or its device in the mount table
    QString label;  // the file system's label; its UUID, or the mount folder's name, without one
    QString uuid;
    std::filesystem::path mountPoint;  // empty while it is not mounted
    // Grows with each volume that comes in or is mounted: the larger, the more recent.
    quint64 arrival = 0;
    bool canTakeOut = false;  // the service can power its drive off or eject it
};

// What taking a volume out came to.
struct TakeOut {
    bool unmounted = false;   // it is no longer mounted (every file on it is closed and written)
    bool poweredOff = false;  // its drive is powered off or ejected: it can be pulled out now
    QString why;              // why not, in the service's words ("target is busy")
    bool busy = false;        // the unmount was refused because something still uses it
};

class RemovableMedia {
  public:
    virtual ~RemovableMedia() = default;

    // "UDisks2" or "mount table", for a run that says where its media come from.
    virtual QString source() const = 0;
    // Every removable volume known now, mounted or not, in the order they came.
    virtual std::vector<Volume> volumes() const = 0;

    // A descriptor that becomes ready (`changeEvents()` in poll's terms) when the volumes may
    // have changed; takeChange() once it has, before reading volumes() again.
    virtual int changeFd() const = 0;
    virtual short changeEvents() const = 0;
    virtual void takeChange() = 0;

    // Mounts a volume that is in but not mounted; its mount point, or nothing with `why` said.
    virtual std::optional<std::filesystem::path> mount(const QString& id, QString* why) = 0;
    // Unmounts the volume and, when `powerOff`, powers off (or ejects) its drive.
    virtual TakeOut takeOut(const QString& id, bool powerOff) = 0;
};

// The media the program follows: UDisks2 on the system bus when it answers, else the mount
// table. Made on first use.
RemovableMedia& Media();
// Replaces them (tests; nullptr: made again on next use). Returns the ones it replaced.
std::unique_ptr<RemovableMedia> SetMedia(std::unique_ptr<RemovableMedia> media);

// The volume mounted at `dir`, when one of `volumes` is.
std::optional<Volume> VolumeAt(const std::vector<Volume>& volumes,
                               const std::filesystem::path& dir);

// Which volume a removable drive is to stand for.
struct VolumeChoice {
    std::optional<Volume> volume;  // none: no volume can be taken
    // When more than one could be: all of them, by label; `volume` is then the one mounted last.
    std::vector<Volume> candidates;
    bool newArrival = false;  // it came in (or was mounted) after `since`
};

// Of the mounted `volumes`, not one of `done` (the disks this run has finished with): the most
// recent to have come in after `since` (a prompt's start), or else the only one there is; with
// several and none new, the one mounted last, with every candidate listed so that the choice is not
// made silently.
VolumeChoice ChooseVolume(const std::vector<Volume>& volumes, const std::set<QString>& done,
                          std::optional<quint64> since);

// The latest arrival among `volumes` (0 when there are none).
quint64 LatestArrival(const std::vector<Volume>& volumes);

// The disks a run has finished with, each by its volume and that volume's arrival then. The kernel
// gives a pulled stick's device name to the next one put in, so the next medium may come under a
// finished disk's id: what came in after the disk was finished is another medium.
class FinishedDisks {
  public:
    void add(const Volume& volume) { arrivals_[volume.id] = volume.arrival; }
    void clear() { arrivals_.clear(); }
    // The ids of those among `volumes` that are disks finished with.
    std::set<QString> among(const std::vector<Volume>& volumes) const;

  private:
    std::map<QString, quint64> arrivals_;
};

// The labels of `volumes`, sorted and joined by ", ": "ARCHIVE, STICK_A".
QString LabelList(const std::vector<Volume>& volumes);

}  // namespace porukano::platform
