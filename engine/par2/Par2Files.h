#pragma once
// The PAR 2.0 files of a set: NAME.par2 (the set's description) and NAME.volE+01.par2 (one
// recovery slice each, with the description again, so that any one of them is enough), written
// and read on the lettered drives.

#include "engine/par2/Par2Input.h"
#include "engine/par2/Par2Packets.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

namespace porukano::platform {
class File;
}

namespace porukano::par2 {

// REPORT.pkn → REPORT.par2.
QString IndexFileName(const QString& pieceName);
// REPORT.pkn, 0 → REPORT.vol00+01.par2: the first exponent and the count, as the format names
// its volumes.
QString VolumeFileName(const QString& pieceName, quint32 exponent);

// The description alone, as NAME.par2 holds it.
QByteArray IndexBytes(const Description& set);

// A volume is written in two steps, because the MD5 of its slice packet begins with the set's
// id, which needs every file's hashes: first the slice at kRecoveryHeadSize as it is made, then
// FinishVolume reads it back for that MD5, writes the packet's head before it and the
// description after it. Nothing of it counts until the file has been synced after that. With an
// input, the slice is read back through it (what it throws passes through).
void FinishVolume(platform::File& file, const Description& set, quint32 exponent,
                  Input* input = nullptr);

// The names a set in a folder per disk gives its pieces: "1/REPORT.pkn", "2/REPORT.pkn" ...
std::vector<QByteArray> PieceNames(const QString& pieceName, int pieces);
// The bytes of NAME.par2 for a set whose pieces bear `names`, of a split stamped `splitStamp`; a
// volume holds as many beside its slice packet (kRecoveryHeadSize and the slice): what room a
// recovery disk needs.
qint64 IndexSize(const std::vector<QByteArray>& names, const QString& splitStamp);

struct FoundSlice {
    quint32 Exponent = 0;
    QString Path;           // the file it lies in
    qint64 DataOffset = 0;  // where its data begin there
    quint64 Length = 0;     // of its data
};

struct FoundRecovery {
    // The set the first sound main packet names, when every one of its files is described.
    std::optional<Description> Set;
    // The sound recovery slices of that set, one per exponent, each of the set's slice size.
    std::vector<FoundSlice> Slices;
    // Further sound slices of the set, each of an exponent found before: only a rebuild tells
    // which of two is right, and the first found must not shadow the other.
    std::vector<FoundSlice> Others;
};

// The most recovery slices taken from the files given: this program writes two at most, and the
// rebuild's work and memory grow with the slices it solves for.
constexpr std::size_t kMostSlices = 16;

// Every packet of the files whose MD5 holds, each file read once from its start to its end; a
// damaged packet is passed over and the rest of its file still read. A file that cannot be
// opened is passed over as well. What the packets claim is taken only as far as a set of pieces
// can be so (one slice a file, no larger than its longest file, at most 32767 files). With an
// input, the files are read through it (a recovery disk in the drive may be slow): what it
// throws, but for a failed read, passes through.
FoundRecovery ReadRecoveryFiles(const QStringList& dosPaths, Input* input = nullptr);

}  // namespace porukano::par2
