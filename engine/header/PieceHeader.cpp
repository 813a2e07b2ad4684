/*
 * Turns a PieceHeader into its 512 bytes and back, and builds and checks the integrity block
 * inside the reserved area. Encoding and decoding share one table of offsets, so the two must
 * change together. When writing, SetIntegrity encodes the header, lays the block into those bytes
 * and copies only the reserved part back into the struct, which WriteHeader then encodes again.
 * When reading, the raw bytes serve both DecodeHeader and ReadIntegrity, and SplitFileSize settles
 * the file's size from the two results.
 */
#include "engine/header/PieceHeader.h"

#include "engine/header/Crc32.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/ShiftJis.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace porukano {

namespace {

constexpr int kFileNameAt = 0;
constexpr int kTotalSizeAt = 256;
constexpr int kFileTimeAt = 260;
constexpr int kFileAttributesAt = 276;
constexpr int kPieceNumberAt = 278;
constexpr int kSplitStampAt = 280;
constexpr int kFirstBlockAt = 296;
constexpr int kLastBlockAt = 300;
constexpr int kLastPieceAt = 304;
constexpr int kReservedAt = 306;
static_assert(kReservedAt + kReservedWidth == kHeaderSize);

// Counted from the start of the header, not of Reserved, so the functions below work on a full
// HeaderBytes.
constexpr int kIntegrityMarkAt = 306;
constexpr int kIntegrityVersionAt = 310;
constexpr int kDataCrcAt = 312;
constexpr int kFileCrcAt = 316;
constexpr int kHeaderCrcAt = 320;
constexpr int kFileSizeAt = 324;
constexpr int kRecoveryDisksAt = 332;
constexpr int kAfterHeaderCrc = kHeaderCrcAt + 4;
static_assert(kIntegrityMarkAt == kReservedAt);

// Copies as many bytes as ToField returns, so that must be exactly `width`: a longer field would
// run into the next one.
void PutText(HeaderBytes& bytes, int at, int width, const QString& text) {
    const QByteArray field = platform::ToField(text, width);
    std::copy(field.begin(), field.end(), bytes.begin() + at);
}

QString GetText(const HeaderBytes& bytes, int at, int width) {
    return platform::FromField(bytes.data() + at, width);
}

// T sets how many bytes are written, so callers name it outright rather than let the argument's
// type choose the width.
template <typename T>
void PutNumber(HeaderBytes& bytes, int at, T value) {
    qToLittleEndian(value, bytes.data() + at);
}

template <typename T>
T GetNumber(const HeaderBytes& bytes, int at) {
    return qFromLittleEndian<T>(bytes.data() + at);
}

// Version 2 covers everything but the CRC itself, so FileSize and RecoveryDisks are checked too.
quint32 HeaderCrcOf(const HeaderBytes& bytes, quint16 version) {
    const quint32 head = Crc32(0, bytes.data(), kHeaderCrcAt);
    if (version == kIntegrityVersion) {
        return head;
    }
    // Carries the running CRC on over the 188 bytes from 324, skipping the four at 320 that hold
    // the result.
    return Crc32(head, bytes.data() + kAfterHeaderCrc, kHeaderSize - kAfterHeaderCrc);
}

}  // namespace

HeaderBytes EncodeHeader(const PieceHeader& header) {
    HeaderBytes bytes{};
    PutText(bytes, kFileNameAt, kFileNameWidth, header.FileName);
    PutNumber<qint32>(bytes, kTotalSizeAt, header.TotalSize);
    PutText(bytes, kFileTimeAt, kFileTimeWidth, header.FileTime);
    PutNumber<qint16>(bytes, kFileAttributesAt, header.FileAttributes);
    PutNumber<qint16>(bytes, kPieceNumberAt, header.PieceNumber);
    PutText(bytes, kSplitStampAt, kSplitStampWidth, header.SplitStamp);
    PutNumber<qint32>(bytes, kFirstBlockAt, header.FirstBlock);
    PutNumber<qint32>(bytes, kLastBlockAt, header.LastBlock);
    PutNumber<qint16>(bytes, kLastPieceAt, header.LastPiece);
    std::copy(header.Reserved.begin(), header.Reserved.end(), bytes.begin() + kReservedAt);
    return bytes;
}

PieceHeader DecodeHeader(const HeaderBytes& bytes) {
    PieceHeader header;
    header.FileName = GetText(bytes, kFileNameAt, kFileNameWidth);
    header.TotalSize = GetNumber<qint32>(bytes, kTotalSizeAt);
    header.FileTime = GetText(bytes, kFileTimeAt, kFileTimeWidth);
    header.FileAttributes = GetNumber<qint16>(bytes, kFileAttributesAt);
    header.PieceNumber = GetNumber<qint16>(bytes, kPieceNumberAt);
    header.SplitStamp = GetText(bytes, kSplitStampAt, kSplitStampWidth);
    header.FirstBlock = GetNumber<qint32>(bytes, kFirstBlockAt);
    header.LastBlock = GetNumber<qint32>(bytes, kLastBlockAt);
    header.LastPiece = GetNumber<qint16>(bytes, kLastPieceAt);
    std::copy(bytes.begin() + kReservedAt, bytes.end(), header.Reserved.begin());
    return header;
}

bool ClaimsIntegrity(const HeaderBytes& bytes) {
    const quint16 version = GetNumber<quint16>(bytes, kIntegrityVersionAt);
    // memcmp with the array's size, because the mark has no terminating zero.
    return std::memcmp(bytes.data() + kIntegrityMarkAt, kIntegrityMark, sizeof kIntegrityMark) ==
               0 &&
           (version == kIntegrityVersion || version == kLargeIntegrityVersion);
}

std::optional<Integrity> ReadIntegrity(const HeaderBytes& bytes) {
    const quint16 version = GetNumber<quint16>(bytes, kIntegrityVersionAt);
    // The claim is tested first: HeaderCrcOf treats every version but 1 as version 2, so an
    // unknown one must not reach it.
    if (!ClaimsIntegrity(bytes) ||
        GetNumber<quint32>(bytes, kHeaderCrcAt) != HeaderCrcOf(bytes, version)) {
        return std::nullopt;
    }
    Integrity block{GetNumber<quint32>(bytes, kDataCrcAt), GetNumber<quint32>(bytes, kFileCrcAt),
                    version};
    // For version 1 both fields stay 0, and the size has to come from TotalSize.
    if (version == kLargeIntegrityVersion) {
        block.FileSize = GetNumber<quint64>(bytes, kFileSizeAt);
        block.RecoveryDisks = GetNumber<quint16>(bytes, kRecoveryDisksAt);
    }
    return block;
}

quint16 ClaimedRecoveryDisks(const PieceHeader& header) {
    // ClaimsIntegrity wants a whole header, so the reserved bytes are set at their offset in an
    // empty one; neither the mark nor the version depends on the other fields.
    HeaderBytes bytes{};
    std::copy(header.Reserved.begin(), header.Reserved.end(), bytes.begin() + kReservedAt);
    if (!ClaimsIntegrity(bytes) ||
        GetNumber<quint16>(bytes, kIntegrityVersionAt) != kLargeIntegrityVersion) {
        return 0;
    }
    return GetNumber<quint16>(bytes, kRecoveryDisksAt);
}

void SetIntegrity(PieceHeader& header, const Integrity& block) {
    // The whole header is encoded because HeaderCrc also covers the fields before the reserved
    // area.
    HeaderBytes bytes = EncodeHeader(header);
    // Clears what an earlier block or another writer left; in version 2 the CRC runs to the last
    // byte, so leftovers would count in it.
    std::fill(bytes.begin() + kReservedAt, bytes.end(), 0);
    std::copy(std::begin(kIntegrityMark), std::end(kIntegrityMark),
              bytes.begin() + kIntegrityMarkAt);
    PutNumber<quint16>(bytes, kIntegrityVersionAt, block.Version);
    PutNumber<quint32>(bytes, kDataCrcAt, block.DataCrc);
    PutNumber<quint32>(bytes, kFileCrcAt, block.FileCrc);
    if (block.Version == kLargeIntegrityVersion) {
        PutNumber<quint64>(bytes, kFileSizeAt, block.FileSize);
        PutNumber<quint16>(bytes, kRecoveryDisksAt, block.RecoveryDisks);
    }
    // Comes after every other number, since the CRC is taken over them.
    PutNumber<quint32>(bytes, kHeaderCrcAt, HeaderCrcOf(bytes, block.Version));
    std::copy(bytes.begin() + kReservedAt, bytes.end(), header.Reserved.begin());
}

void SetIntegrity(PieceHeader& header, quint32 dataCrc, quint32 fileCrc) {
    SetIntegrity(header, Integrity{dataCrc, fileCrc});
}

Integrity IntegrityFor(qint64 fileSize, quint16 recoveryDisks) {
    // 2147483647 bytes without recovery disks give version 1, one byte more gives version 2. A
    // small file with one recovery disk also gets version 2, though TotalSizeFor still gives its
    // real size.
    if (fileSize < kLargeFileSize && recoveryDisks == 0) {
        return Integrity{};
    }
    return Integrity{0, 0, kLargeIntegrityVersion, quint64(fileSize), recoveryDisks};
}

qint32 TotalSizeFor(qint64 fileSize) {
    return fileSize < kLargeFileSize ? qint32(fileSize) : kTotalSizeInBlock;
}

void SetUnderWay(PieceHeader& header, const Integrity& block) {
    // With the mark gone, ClaimsIntegrity is false for such a piece. Version 2 keeps its mark, so
    // the size and the disk count can be read before the piece is finished.
    if (block.Version == kIntegrityVersion) {
        header.Reserved = {};
        return;
    }
    Integrity empty = block;
    empty.DataCrc = 0;
    empty.FileCrc = 0;
    SetIntegrity(header, empty);
}

std::optional<qint64> SplitFileSize(const PieceHeader& header,
                                    const std::optional<Integrity>& block) {
    if (block && block->Version == kLargeIntegrityVersion) {
        // Compared unsigned, before the cast: a damaged or foreign value of 2^63 or more would
        // turn negative as qint64 and pass the limit.
        if (block->FileSize > quint64(kMaxFileSize)) {
            return std::nullopt;
        }
        return qint64(block->FileSize);
    }
    if (header.TotalSize == kTotalSizeInBlock) {
        return std::nullopt;
    }
    return header.TotalSize;
}

void WriteHeader(platform::File& file, const PieceHeader& header) {
    const HeaderBytes bytes = EncodeHeader(header);
    file.seek(0);
    file.write(bytes.data(), kHeaderSize);
}

PieceHeader ReadHeader(platform::File& file) {
    return DecodeHeader(ReadHeaderBytes(file));
}

// The count comes separately because the array is 512 bytes long whatever was read: after a read
// of 100 bytes, the zeros behind them would pass for header fields.
HeaderBytes WholeHeader(const HeaderBytes& bytes, qint64 got, const platform::File& file) {
    if (got < kHeaderSize) {
        throw platform::FileError(
            platform::ErrInputPastEnd,
            QStringLiteral("%1 is shorter than a piece header").arg(file.dosPath()));
    }
    return bytes;
}

HeaderBytes ReadHeaderBytes(platform::File& file) {
    HeaderBytes bytes{};
    file.seek(0);
    // `bytes` is passed by reference, so the check sees what the read put there, whichever
    // argument is evaluated first.
    return WholeHeader(bytes, file.read(bytes.data(), kHeaderSize), file);
}

}  // namespace porukano
