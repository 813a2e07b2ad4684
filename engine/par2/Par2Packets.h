#pragma once
// The packets of the PAR 2.0 format as this program writes them: one slice per input file (a
// piece), so a file's description carries the checks of its one slice. Every packet is a 64-byte
// header ("PAR2\0PKT", its length, the MD5 of everything after the MD5 itself, the set's id, its
// type) and a body; every number little-endian, every length a multiple of 4.

#include <QByteArray>
#include "engine/par2/Md5.h"

#include <QCryptographicHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace porukano::par2 {

constexpr qint64 kPacketHeaderSize = 64;
// A recovery slice packet before its data: the header and the exponent.
constexpr qint64 kRecoveryHeadSize = kPacketHeaderSize + 4;
inline constexpr char kMagic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};

enum class PacketType { Main, FileDescription, SliceChecksums, RecoverySlice, Creator, Other };

struct InputFile {
    QByteArray Name;  // as the set names it, folders with "/": "1/REPORT.pkn"
    quint64 Length = 0;
    QByteArray Md5;       // of the whole file
    QByteArray Md5Of16k;  // of its first 16 KiB (all of it when shorter)
    QByteArray SliceMd5;  // of its one slice: the file zero-padded to the slice size
    quint32 SliceCrc = 0;

    // MD5 of Md5Of16k, Length and Name: how the packets of the set refer to the file.
    QByteArray Id() const;
    bool operator==(const InputFile&) const = default;
};

struct Description {
    quint64 SliceSize = 0;
    // In the order of their slices, which is the order of their ids (SortById).
    std::vector<InputFile> Files;
    // The stamp of the split whose pieces the files are, which the creator packet carries beside
    // this program's name: recovery files left by an earlier split of the same name must never
    // be taken for this one's. Empty when the packet names none (another program's files).
    QString SplitStamp;

    // MD5 of the main packet's body: the id every packet of the set carries.
    QByteArray SetId() const;
    bool operator==(const Description&) const = default;
};

// The format orders a set's files by id, each id read as a 16-byte little-endian number.
void SortById(std::vector<InputFile>& files);

// The main packet, then each file's description and slice checksum packets.
QByteArray CriticalPackets(const Description& set);
// "Porukano", and the split's stamp after it when there is one.
QByteArray CreatorPacket(const QByteArray& setId, const QString& splitStamp);
// The stamp a creator packet's body names; empty when it is not this program's or names none.
QString StampOfCreator(const QByteArray& body);

// The MD5 of a recovery slice packet grows with its data, which may not fit in memory: begin it
// here, add the data as it is made, and RecoveryHead then gives the bytes that go before it.
class RecoveryPacketHash {
  public:
    RecoveryPacketHash(const QByteArray& setId, quint32 exponent);
    void Add(const char* data, qint64 n) { hash_.Add(data, n); }
    QByteArray RecoveryHead(quint64 sliceSize);

  private:
    QByteArray setId_;
    quint32 exponent_;
    Md5 hash_;
};

// A packet header as read: its fields, before the MD5 has been checked.
struct PacketHeader {
    quint64 Length = 0;
    QByteArray Md5;
    QByteArray SetId;
    PacketType Type = PacketType::Other;
};
// Nothing when the bytes do not start with the magic or the length cannot be a packet's.
std::optional<PacketHeader> ReadPacketHeader(const char* bytes);

// The bodies this program needs, from bytes whose packet MD5 has been checked.
struct MainBody {
    quint64 SliceSize = 0;
    std::vector<QByteArray> FileIds;  // of the recovery set, in slice order
};
struct FileDescriptionBody {
    QByteArray FileId;
    InputFile File;  // without its slice checks
};
struct SliceChecksumBody {
    QByteArray FileId;
    std::vector<std::pair<QByteArray, quint32>> Slices;  // MD5 and CRC-32 of each
};
std::optional<MainBody> ReadMainBody(const QByteArray& body);
std::optional<FileDescriptionBody> ReadFileDescriptionBody(const QByteArray& body);
std::optional<SliceChecksumBody> ReadSliceChecksumBody(const QByteArray& body);

}  // namespace porukano::par2
