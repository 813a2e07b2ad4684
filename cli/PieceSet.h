#pragma once
// Piece files as pkn finds them: each one's header, and what a set of them lacks or carries too
// many of. The assemble refuses a set with any finding; verify lists them all.

#include "cli/HostDrives.h"
#include "engine/header/PieceHeader.h"
#include "platform/files/FileError.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace porukano::cli {

// What is wrong with a file, twice: a stable English code for scripts (pkn's --json, "reason"),
// and the text in the user's language ("message", and every line pkn writes).
struct Reason {
    QString code;  // "data-damaged"
    QString message;
    bool isEmpty() const { return code.isEmpty(); }
};

struct PieceRead {
    NamedPath path;
    std::optional<PieceHeader> header;  // nothing when the file cannot be read as a piece
    HeaderBytes bytes{};                // the header as it lies in the file
    qint64 length = 0;                  // of the whole file
    qint64 fileSize = 0;                // the split file's size, as the header gives it
    Reason error;                       // why there is no header
};

// The code of a failure of the file layer: "not-found", "permission-denied" ... and
// "file-error-N" for the numbers that have none of their own.
QString FileErrorCode(const platform::FileError& error);

// Reads the header of one piece file; never throws. A file whose header numbers do not hold
// together (IsPiece) is no piece: it gets an error and no header.
PieceRead ReadPiece(const NamedPath& path);

enum class IntegrityState {
    NotChecked,  // this build does not know the integrity block
    Absent,      // the piece carries none (an older writer): read as before
    Valid,       // its data are as written
    Damaged,     // the data or the block do not match
};

// What is found of one file of a set, or of the set itself.
struct Finding {
    int piece = -1;   // index into the pieces; -1 for the set as a whole
    qint16 disk = 0;  // the disk it concerns, 0 when none
    Reason reason;
};

struct SetReport {
    // The piece every other one is compared with: disk 1, else the most pieces' set.
    int reference = -1;
    // The piece of each disk number that belongs to the set, sound or not.
    std::map<qint16, int> disks;
    // Disks of the set, once its last piece is among them.
    std::optional<qint16> count;
    std::vector<qint16> missing;
    std::vector<Finding> findings;
    std::vector<IntegrityState> integrity;  // per piece, NotChecked unless the data were read

    // Every disk there, the last among them, and nothing wrong with any piece.
    bool Complete() const { return count && missing.empty() && findings.empty(); }
};

// Checks the pieces as one set by the rules the assemble follows (engine/PieceSet): each by itself
// (readable, finished, of the same split, its blocks within its file, its data all there) and
// together (one piece per disk, each continuing the one before), naming every finding. `readData`:
// every piece's data are read too and checked against the integrity block when there is one.
SetReport CheckSet(const std::vector<PieceRead>& pieces, bool readData);

// Reads a piece's data and checks them against its integrity block.
IntegrityState CheckIntegrity(const PieceRead& piece);

}  // namespace porukano::cli
