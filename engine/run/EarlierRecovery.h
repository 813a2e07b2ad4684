#pragma once
// What lies at the names a split gives its recovery files: the recovery files and notes this
// program wrote for an earlier set of pieces of the same name (an earlier set's, to be written
// over), or anybody's file that merely bears such a name (never written over).

#include <QString>

namespace porukano {

// Whether the recovery file at `dosPath` is one this program wrote for pieces named `pieceName`:
// its set carries a split's stamp, and every file it describes is such a piece ("NAME.pkn",
// "k/NAME.pkn", "NAME_0000k.pkn").
bool IsRecoveryOfPieces(const QString& dosPath, const QString& pieceName);

// Whether `file` is "NAME.recovery-N.txt", the name of the note a split leaves beside the
// recovery files of pieces named `pieceName` (whatever the case of its letters).
bool IsRecoveryNoteName(const QString& file, const QString& pieceName);

}  // namespace porukano
