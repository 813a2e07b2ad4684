#pragma once
// The removable drive a run's disks go in, as pkn follows it from prompt to prompt: which volume
// each disk is, the disks finished with (never taken for the next one), taking a finished disk
// out safely, a medium put in while a prompt waits, and a path typed at a prompt.

#include "platform/files/RemovableMedia.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <set>

namespace porukano::cli {

class FollowedDisk {
  public:
    // The drive `letter`; `takeOut`: each finished disk is unmounted and powered off.
    FollowedDisk(QChar letter, bool takeOut);

    // Whether the drive follows the medium the user puts in (else it is one mount point).
    bool Follows() const;
    // The volume in the drive now, when it is a removable volume that is mounted.
    std::optional<platform::Volume> Volume() const;

    // The disk in the drive is finished: it is not taken for a later disk, and it is taken out
    // when asked for. What taking it out came to; nothing when it was not asked for.
    std::optional<platform::TakeOut> Finished();
    // A prompt for the next disk begins: what comes in from now on answers it.
    void PromptStarts();

    // The descriptor that tells of a change of the media while a prompt waits (-1: none).
    int WakeFd() const;
    short WakeEvents() const;
    // After a wake: whether a medium came in that the drive now stands for (mounted by us when
    // the desktop did not). `label` its label; `why` what went wrong when it could not be used.
    bool Arrived(QString* label, QString* why);
    // The disk was said to be in (OK): the volume the drive stands for now. With several that
    // could be and none new, their list (the drive stands for none of them until one is named).
    std::vector<platform::Volume> ChooseAtOk();
    // A path or a label typed at the prompt: the drive stands for the folder there, or for the
    // stick of that label (one that is no disk of the run yet), from now on. False with `why`
    // when it is neither.
    bool TakePath(const QString& typed, QString* why);

  private:
    void MountNewArrivals(QString* label, QString* why);
    // The volumes now in that are disks finished with.
    std::set<QString> Done() const;

    QChar letter_;
    bool takeOut_;
    platform::FinishedDisks done_;  // the disks this run has finished with
    std::optional<quint64> since_;
};

}  // namespace porukano::cli
