#pragma once
// The rebuild's talk with the user: recovery disks asked for, each read for the set its
// recovery data describe and a slice not yet in hand, and refused with its reason when it has
// none, until as many slices are in hand as pieces are missing. What it learns on the way is the
// set: where every piece lies in the file, and which are missing.

#include "engine/medium/MediumReader.h"
#include "engine/par2/Par2Files.h"
#include "engine/run/AssembleRecovery.h"
#include "engine/run/DiskDialogue.h"
#include "engine/run/RebuildReads.h"
#include "engine/run/RecoveryLayout.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace porukano::rebuilding {

class RebuildDialogue {
  public:
    RebuildDialogue(const MissingDisksJob& job, OperationFrontEnd& frontEnd, MediumReader& medium,
                    SliceCopies& copies, KeptReads& kept)
        : Job(job),
          FrontEnd(frontEnd),
          Medium(medium),
          Copies(copies),
          Kept(kept),
          Disks(frontEnd, DiskDialogue::Kind::Recovery),
          FileSize(job.FileSize) {}

    // Asks for a recovery disk until one describes the set of the pieces in hand: the set's
    // count of data disks, before they are over.
    SetCount Count();
    // Asks for recovery disks until as many slices are in hand as pieces are missing: Done, or
    // how the user ended it (a Cancel answered, no disk to give, a stop during a copy).
    RecoveryOutcome Gather();
    // The last slice read where it lay left with its disk: it is asked for again.
    void ForgetLastSlice() { Slices.pop_back(); }

    const par2::Description& Set() const { return *Description; }
    const std::map<qint16, PiecePlace>& Places() const { return Layout; }
    const std::vector<qint16>& Lost() const { return Missing; }
    const std::vector<SliceInHand>& InHand() const { return Slices; }
    qint64 SetFileSize() const { return FileSize; }
    // The stamp of the set, when the run had none: the one the recovery data name.
    const QString& Stamp() const { return SetStamp; }

  private:
    qint16 NextRecoveryDisk() const;
    std::optional<SliceInHand> Take(qint16 disk);
    void Damaged(qint16 disk);
    std::optional<DiskRefusal> Describe(const par2::Description& set);

    const MissingDisksJob& Job;
    OperationFrontEnd& FrontEnd;
    MediumReader& Medium;
    SliceCopies& Copies;
    KeptReads& Kept;
    DiskDialogue Disks;
    qint64 FileSize;
    std::optional<par2::Description> Description;
    std::map<qint16, PiecePlace> Layout;
    std::vector<qint16> Missing;  // in the order of their disks
    std::vector<SliceInHand> Slices;
    QString SetStamp;
    bool Counting = false;  // the description read for the set's count alone
};

}  // namespace porukano::rebuilding
