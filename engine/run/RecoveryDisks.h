#pragma once
// The recovery disks of a split: after its last data disk, each recovery disk gets the set's
// PAR 2.0 files (NAME.par2 and its own NAME.volE+01.par2), made from the source being split: a
// piece's bytes are its header as the split wrote it, then the source's blocks.

#include "engine/header/PieceHeader.h"
#include "engine/run/Operation.h"
#include "engine/run/RecoveryOutcome.h"
#include "platform/files/File.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace porukano {

struct WrittenPiece {
    HeaderBytes Header;  // as it lies on its disk
    qint32 FirstBlock = 0;
    qint32 LastBlock = 0;
    QString Path;  // where it was written, a DOS path
};

// What a recovery disk needs beyond the largest piece, for a set of `pieces` pieces named
// `pieceName`: the head of its slice packet, NAME.par2 and the copy of it in the volume, and two
// allocation units for the second file. Each data piece leaves this much free on its disk.
// `beside`: the pieces may lie beside each other where the recovery files go, which names them
// by their longer names there.
qint64 RecoveryRoom(const QString& pieceName, int pieces, bool beside = false);

struct RecoveryJob {
    const OperationRequest& Request;
    platform::File& Source;  // the file being split, open for reading
    qint64 FileSize = 0;
    const std::vector<WrittenPiece>& Pieces;
    // The pieces all lie where the recovery files go, and no disk was changed on the way (a
    // folder on a fixed drive): the recovery files are written there without a prompt, and name
    // the pieces by their names there, so that the PAR 2.0 tools find them.
    bool InPlace = false;
};

// Asks for recovery disk 1 .. Request.RecoveryDisks in turn (in place: only after a failure) and
// writes each into
// Request.TargetPath, its stages and the progress of its recovery data shown as it goes. A disk
// too small is told and asked for again, a write-protected one offers the retry, one pulled out
// is asked for again; what was begun on such a disk is removed. Any other failure of the file
// layer is thrown, the disk under way cleared first. `disk` is left at the recovery disk the
// writing ended on.
RecoveryOutcome WriteRecoveryDisks(const RecoveryJob& job, OperationFrontEnd& frontEnd,
                                   qint16& disk);

}  // namespace porukano
