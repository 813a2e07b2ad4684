#pragma once
// What the rebuild of missing pieces reads: the recovery slices, on the recovery disk in the
// drive or copied to the host so that the next recovery disk can go into the drive; and the
// pieces in hand, their headers as read and their data where they lie in the partial file.

#include "engine/medium/MediumReader.h"
#include "engine/run/AssembleRecovery.h"
#include "engine/run/Operation.h"
#include "platform/files/File.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace porukano::rebuilding {

// The recovery disk read from went out of the drive.
struct DriveGone {};

// A recovery slice in hand: on the recovery disk in the drive, or copied to the host.
struct SliceInHand {
    quint32 Exponent = 0;
    QString Path;
    qint64 DataOffset = 0;
    bool OnHost = false;
};

// The slices' files. A failure other than the drive's going throws MissingFileError.
class SliceCopies {
  public:
    // Each copy on the host is named by `copyName` and listed in `copies` as soon as it is
    // made; the caller removes them.
    SliceCopies(OperationFrontEnd& frontEnd, MediumReader& medium,
                const std::function<QString(int n)>& copyName, std::vector<QString>& copies)
        : FrontEnd(frontEnd), Medium(medium), CopyName(copyName), Copies(copies) {}

    // `slice`, of `sliceSize` bytes, copied off the recovery disk in the drive to the host. A
    // stop during the copy throws RunStopped.
    SliceInHand KeepOnHost(const SliceInHand& slice, qint64 sliceSize);
    platform::File Open(const SliceInHand& slice) const;
    // `n` bytes of `slice`'s data from `offset`, out of `file` (opened by Open).
    void Read(const SliceInHand& slice, platform::File& file, qint64 offset, char* into, qint64 n);

  private:
    static platform::File OpenOnDrive(const QString& path);
    void ReadOnDrive(platform::File& file, qint64 offset, char* into, qint64 n);

    OperationFrontEnd& FrontEnd;
    MediumReader& Medium;
    const std::function<QString(int n)>& CopyName;
    std::vector<QString>& Copies;
};

// The pieces in hand, each read as its piece file would be. A failure throws MissingFileError.
class KeptReads {
  public:
    KeptReads(const MissingDisksJob& job, MediumReader& medium) : Job(job), Medium(medium) {}

    // The bytes of the kept piece of `disk` from `offset` of its piece file, in a file of
    // `fileSize` bytes: its header, then its data where they lie in the partial file, then zeros.
    void Read(qint16 disk, qint64 fileSize, qint64 offset, char* into, qint64 n);
    // The MD5 of the part of the kept piece of `disk` the second MD5 of a description covers.
    QByteArray FirstPartMd5(qint16 disk, qint64 fileSize);

  private:
    const MissingDisksJob& Job;
    MediumReader& Medium;
    platform::File Partial;  // the partial file, opened for reading once it is needed
};

}  // namespace porukano::rebuilding
