#pragma once
// How the recovery files name the pieces they describe, so that the PAR 2.0 tools find each piece
// where the recovery files lie: pieces written beside each other in the folder the recovery files
// go to by their names there (REPORT.pkn, REPORT_00002.pkn ...), pieces on disks of their own as
// a set copied from its disks is laid out, a folder per disk (1/REPORT.pkn, 2/REPORT.pkn ...).
// The reader takes either and gives back each piece's disk.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace porukano {

// The names of a set of `pieces` pieces named `pieceName`, each beside the others (`beside`) or
// on a disk of its own.
std::vector<QByteArray> DescribedPieceNames(const QString& pieceName, int pieces, bool beside);

// The disk of each name, in the same order, when the names are all of one of the two forms and
// give disks 1 to their count once each; nothing otherwise (names another program chose).
std::optional<std::vector<qint16>> DisksOfPieceNames(const std::vector<QByteArray>& names);

}  // namespace porukano
