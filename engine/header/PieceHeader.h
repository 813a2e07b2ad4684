#pragma once
// The 512-byte header at the start of every piece file, and its byte-exact codec.

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace porukano {
namespace platform {
class File;
}

// Bytes moved per block: the unit of every block number in a header.
constexpr qint16 BlockSize = 512;
// Blocks the split and the assemble move in one read and one write call (256 KiB). The block
// stays the unit of every number in a header, of the progress and of the full-disk rule; a run
// only saves calls.
constexpr qint32 RunBlocks = 512;
// The extension of every piece file, leading dot included.
inline const QString PieceExtension = QStringLiteral(".pkn");

constexpr int kHeaderSize = 512;
constexpr int kFileNameWidth = 256;
constexpr int kFileTimeWidth = 16;
constexpr int kSplitStampWidth = 16;
constexpr int kReservedWidth = 206;

struct PieceHeader {
    QString FileName;           // offset 0, 256 bytes of text
    qint32 TotalSize = 0;       // offset 256
    QString FileTime;           // offset 260, 16 bytes of text
    qint16 FileAttributes = 0;  // offset 276
    qint16 PieceNumber = 0;     // offset 278
    QString SplitStamp;         // offset 280, 16 bytes of text
    qint32 FirstBlock = 0;      // offset 296
    qint32 LastBlock = 0;       // offset 300
    qint16 LastPiece = 0;       // offset 304
    // Offset 306, carried through unchanged. Zeros in a piece under way (`Reserved = {}`), the
    // integrity block in a finished one (SetIntegrity), anything in a piece of another writer.
    std::array<char, kReservedWidth> Reserved{};

    bool operator==(const PieceHeader&) const = default;
};

using HeaderBytes = std::array<char, kHeaderSize>;

// Text fields are blank-filled Shift-JIS (or UTF-8 for names Shift-JIS cannot hold), cut at the
// field width on a character boundary; numbers little-endian two's complement.
HeaderBytes EncodeHeader(const PieceHeader& header);
// Text fields come back without their trailing blanks.
PieceHeader DecodeHeader(const HeaderBytes& bytes);

// The integrity block a finished piece carries at the start of its reserved bytes, little-endian:
//   306  4  IntegrityMark     "PKNi"
//   310  2  IntegrityVersion  1, or 2 for a file of 2^31 bytes or more (or a set with recovery
//                             disks)
//   312  4  DataCrc           CRC-32 of the bytes a reader takes from this piece (its blocks, the
//                             file's last block cut at the file's size)
//   316  4  FileCrc           on the last piece the CRC-32 of the whole file, else 0
//   320  4  HeaderCrc         version 1: CRC-32 of header bytes 0 to 319; version 2: of bytes 0 to
//                             319 followed by bytes 324 to 511
// Version 1 goes on with 188 zeros. Version 2 goes on with:
//   324  8  FileSize          the file's size in bytes, unsigned; TotalSize is then -1 when the
//                             size does not fit it
//   332  2  RecoveryDisks     how many recovery disks the set has
//   334 178 zeros
// A piece under way carries zeros there in version 1, and in version 2 the block with DataCrc and
// FileCrc 0 (its LastBlock 0 still tells it is unfinished). Readers that know nothing of it read
// a version 1 piece as before, and refuse a version 2 piece by its TotalSize of -1.
constexpr char kIntegrityMark[4] = {'P', 'K', 'N', 'i'};
constexpr quint16 kIntegrityVersion = 1;
constexpr quint16 kLargeIntegrityVersion = 2;
// The smallest file that TotalSize cannot hold, and the largest that 32-bit block numbers reach.
constexpr qint64 kLargeFileSize = qint64(1) << 31;
constexpr qint64 kMaxFileSize = qint64(0x7FFFFFFF) * BlockSize;
// TotalSize of a version 2 header whose file is too large for it.
constexpr qint32 kTotalSizeInBlock = -1;

struct Integrity {
    quint32 DataCrc = 0;
    quint32 FileCrc = 0;
    quint16 Version = kIntegrityVersion;
    quint64 FileSize = 0;       // version 2 only
    quint16 RecoveryDisks = 0;  // version 2 only

    bool operator==(const Integrity&) const = default;
};

// Whether the header claims an integrity block: its mark and a version this program knows are
// there. A claimed block whose HeaderCrc does not match is a damaged header, never a piece without
// a check; only a piece without the mark (zeros there, as older writers leave) is read as one
// without a check.
bool ClaimsIntegrity(const HeaderBytes& bytes);
// The block of a header as it lies on the medium, when it is claimed and the HeaderCrc of its
// version matches; otherwise nothing (ClaimsIntegrity tells a damaged header from a piece without
// a check). Take the bytes as read (ReadHeaderBytes), never a decoded header encoded again: a text
// cut at its field's width may come back in other bytes than were written.
std::optional<Integrity> ReadIntegrity(const HeaderBytes& bytes);
// Fills the whole reserved area with the block in block.Version's layout, its HeaderCrc over the
// header as it is now: call it last, once every other field holds its final value. A field
// changed afterwards leaves a block whose HeaderCrc does not match: a damaged header.
void SetIntegrity(PieceHeader& header, const Integrity& block);
// The version 1 block.
void SetIntegrity(PieceHeader& header, quint32 dataCrc, quint32 fileCrc);

// What a split of a file of `fileSize` bytes with `recoveryDisks` recovery disks writes beside
// its checks: version 1 when TotalSize holds the size and no recovery disk is made, else version
// 2 with FileSize and RecoveryDisks. The CRCs are 0, as in a piece under way.
Integrity IntegrityFor(qint64 fileSize, quint16 recoveryDisks);
// TotalSize for a file of `fileSize` bytes: the size itself, or -1 when it does not fit.
qint32 TotalSizeFor(qint64 fileSize);
// The reserved bytes of a piece under way: zeros in version 1, the block with its CRCs 0 in
// version 2. `block` as IntegrityFor gives it.
void SetUnderWay(PieceHeader& header, const Integrity& block);
// How many recovery disks a version 2 block in the header's reserved bytes says its set has; 0
// without one. Its HeaderCrc is not checked: the header may be one decoded and held, whose texts
// encoded again need not give back the bytes the CRC was taken over.
quint16 ClaimedRecoveryDisks(const PieceHeader& header);
// The file's size as a header gives it: FileSize of a version 2 block, else TotalSize. Nothing
// when the header cannot be believed: a TotalSize of -1 without a version 2 block, or a FileSize
// beyond what block numbers reach. `block` as ReadIntegrity gave it for these bytes.
std::optional<qint64> SplitFileSize(const PieceHeader& header,
                                    const std::optional<Integrity>& block);
// The number of blocks of a file of `fileSize` bytes.
constexpr qint32 BlocksOf(qint64 fileSize) {
    return qint32((fileSize + BlockSize - 1) / BlockSize);
}

// Writes the header at byte 0 of an open piece file in one 512-byte write; the position is then
// 512, where the data begin.
void WriteHeader(platform::File& file, const PieceHeader& header);
// Reads the header from byte 0; the position is then 512. A file shorter than a header throws
// FileError 62 (input past end of file).
PieceHeader ReadHeader(platform::File& file);
// The same read, its bytes undecoded (what ReadIntegrity takes). A read through a medium reader,
// for a disk just put into the drive, is engine/medium/PieceHeaderRead.h's.
HeaderBytes ReadHeaderBytes(platform::File& file);
// `bytes` of a read of a header at byte 0 of `file` that got `got` of them; a read shorter than a
// header throws FileError 62.
HeaderBytes WholeHeader(const HeaderBytes& bytes, qint64 got, const platform::File& file);

}  // namespace porukano
