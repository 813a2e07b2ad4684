#pragma once
// The assemble's way past disks the user has not got, in a set with recovery disks: once the
// data disks are over, the recovery disks are asked for, as many as disks are missing, and the
// missing pieces are rebuilt into the partial file from the pieces already in it and the recovery
// slices, a stripe at a time; each rebuilt piece is checked against its CRCs and the whole file
// against the last piece's FileCrc.

#include "engine/header/PieceHeader.h"
#include "engine/run/Operation.h"
#include "engine/run/RecoveryOutcome.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <vector>

namespace porukano {

// A piece of the set as it came off its disk (or out of the recovery data).
struct KeptPiece {
    HeaderBytes Bytes;  // as read
    PieceHeader Header;
    Integrity Check;
};

struct MissingDisksJob {
    // Where a recovery disk's files lie, ending in "\": the place the pieces were asked for.
    QString RecoveryFolder;
    platform::File& Partial;  // the partial file, open for reading and writing
    QString PartialName;
    // Where the n-th recovery slice that has to wait on the host for the next recovery disk goes.
    // Each is named in Copies as soon as it is made; the caller removes them whatever the ending.
    std::function<QString(int n)> CopyName;
    std::vector<QString>& Copies;
    const std::map<qint16, KeptPiece>& Kept;
    qint16 HighestAsked = 0;  // the highest disk asked for
    qint16 RecoveryDisks = 0;
    QString Stamp;         // of the set, by disk 1 or the piece chosen; "" when neither says it
    qint64 FileSize = -1;  // of the file; -1 when no piece has been read
    // The pieces' name (REPORT.pkn): in a folder of several sets, the recovery files of that
    // name are this set's; others are read only when there are none of it.
    QString PieceName;
    // The recovery disk the set's count was read from is still in the drive: the first one is
    // taken from there without a prompt.
    bool RecoveryDiskInDrive = false;
};

struct MissingResult {
    RecoveryOutcome Outcome = RecoveryOutcome::Stopped;
    std::map<qint16, KeptPiece> Rebuilt;  // by disk
};

// The set cannot be made whole: the run ends for this reason (the disks named for
// TooManyMissing).
struct MissingFailure {
    OperationReason Reason;
    std::vector<qint16> Disks;
};

// A failure of the file layer: on the partial file (Writing) or on a recovery disk.
struct MissingFileError {
    platform::FileError Error;
    bool Writing = false;
};

// What a recovery disk's description says of the set before its data disks are over.
struct SetCount {
    RecoveryOutcome Outcome = RecoveryOutcome::Stopped;
    qint16 Pieces = 0;  // Done: how many data disks the set has
};

// Asks for a recovery disk of the set until one is given whose description fits the pieces in
// hand and one of whose recovery slices is sound, and reads from it how many data disks the set
// has. Throws MissingFailure or MissingFileError when it cannot.
SetCount ReadSetCount(const MissingDisksJob& job, OperationFrontEnd& frontEnd);

// Asks for the recovery disks and rebuilds the pieces the set lacks. Throws MissingFailure or
// MissingFileError when it cannot.
MissingResult RebuildMissingDisks(const MissingDisksJob& job, OperationFrontEnd& frontEnd);

}  // namespace porukano
