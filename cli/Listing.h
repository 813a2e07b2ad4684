#pragma once
// What pkn info and verify share: the pieces named on the command line, read whether or not they
// can be used, and the set's disks as the listings go through them.

#include "cli/PieceSet.h"
#include "engine/header/PieceHeader.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace porukano::cli {

// One entry per argument; a name that cannot be used gets its reason as the entry's error.
std::vector<PieceRead> ReadNamedPieces(const QStringList& arguments);

// The header's date and time ("96/03/07 09:05:02"), or its text as stored when it cannot be read.
QString DateTimeOf(const PieceHeader& header);

// Every finding of one file, joined: their codes by ",", their messages as a line says them.
Reason ReasonsOf(const SetReport& report, int piece);

bool IsDiskOfTheSet(const SetReport& report, int piece);

// The listing goes up to the last disk, or to the highest one there when the last is not known.
qint16 LastDiskListed(const SetReport& report);

}  // namespace porukano::cli
