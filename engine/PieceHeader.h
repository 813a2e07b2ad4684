#pragma once
// The 512-byte header at the start of every piece file, and its byte-exact codec.

#include <QString>
#include <QtGlobal>

#include <array>

namespace porukano {
namespace platform {
class File;
}

// Bytes moved per block: the unit of every block number in a header.
constexpr qint16 BlockSize = 512;
// The extension of every piece file, leading dot included.
inline const QString PieceExtension = QStringLiteral(".pkn");

constexpr int kHeaderSize = 512;
constexpr int kFileNameWidth = 256;
constexpr int kFileTimeWidth = 16;
constexpr int kSplitStampWidth = 16;
constexpr int kReservedWidth = 206;

struct PieceHeader {
    QString FileName;                             // offset 0, 256 bytes of text
    qint32 TotalSize = 0;                         // offset 256
    QString FileTime;                             // offset 260, 16 bytes of text
    qint16 FileAttributes = 0;                    // offset 276
    qint16 PieceNumber = 0;                       // offset 278
    QString SplitStamp;                           // offset 280, 16 bytes of text
    qint32 FirstBlock = 0;                        // offset 296
    qint32 LastBlock = 0;                         // offset 300
    qint16 LastPiece = 0;                         // offset 304
    std::array<char, kReservedWidth> Reserved{};  // offset 306, carried through unchanged

    bool operator==(const PieceHeader&) const = default;
};

using HeaderBytes = std::array<char, kHeaderSize>;

// Text fields are blank-filled Shift-JIS (or UTF-8 for names Shift-JIS cannot hold), cut at the
// field width on a character boundary; numbers little-endian two's complement.
HeaderBytes EncodeHeader(const PieceHeader& header);
// Text fields come back without their trailing blanks.
PieceHeader DecodeHeader(const HeaderBytes& bytes);

// Writes the header at byte 0 of an open piece file in one 512-byte write; the position is then
// 512, where the data begin.
void WriteHeader(platform::File& file, const PieceHeader& header);
// Reads the header from byte 0; the position is then 512. A file shorter than a header throws
// FileError 62 (input past end of file).
PieceHeader ReadHeader(platform::File& file);

}  // namespace porukano
