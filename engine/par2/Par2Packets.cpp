/*
 * Turns the description of a set into PAR 2.0 packets and reads packet headers and bodies back.
 * Ids build on each other: a file's id comes from its first part, length and name, the set's id
 * from the slice size and the ordered file ids, and that set id goes into the packets. Files must
 * therefore be sorted before SetId or CriticalPackets is used. On reading, the header comes first
 * and its type tells which body reader applies; malformed input gives nothing rather than an
 * error.
 */
#include "engine/par2/Par2Packets.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace porukano::par2 {
namespace {

constexpr int kIdSize = 16;
// The creator packet's text: this program's name, then a blank and the split's stamp.
const QByteArray kCreator = QByteArrayLiteral("Porukano");

// The 16-byte packet types, "PAR 2.0\0" and a name padded with zeros.
QByteArray TypeBytes(const char* name) {
    // The length 8 takes in the literal's closing zero. "Main" then makes 12 bytes, padded to 16,
    // while "FileDesc" fills all 16 by itself.
    QByteArray type("PAR 2.0", 8);
    type.append(name, qsizetype(std::strlen(name)));
    type.resize(16, '\0');
    return type;
}

const QByteArray& TypeOf(PacketType type) {
    // Built once and returned by reference, as the types are compared for each header read.
    static const QByteArray main = TypeBytes("Main");
    static const QByteArray file = TypeBytes("FileDesc");
    static const QByteArray checks = TypeBytes("IFSC");
    static const QByteArray recovery = TypeBytes("RecvSlic");
    static const QByteArray creator = TypeBytes("Creator");
    static const QByteArray none;
    switch (type) {
        case PacketType::Main:
            return main;
        case PacketType::FileDescription:
            return file;
        case PacketType::SliceChecksums:
            return checks;
        case PacketType::RecoverySlice:
            return recovery;
        case PacketType::Creator:
            return creator;
        case PacketType::Other:
            break;
    }
    return none;
}

QByteArray Md5Of(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

void Append64(QByteArray& to, quint64 value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    to.append(bytes, 8);
}

void Append32(QByteArray& to, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    to.append(bytes, 4);
}

quint64 Read64(const char* at) {
    return qFromLittleEndian<quint64>(at);
}

quint32 Read32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

// Names and the creator's text are padded with zeros to a multiple of 4.
QByteArray Padded(QByteArray text) {
    // Rounds up: 5 bytes become 8, while 8 stay 8, so a text that already fits gets no closing
    // zero.
    text.resize((text.size() + 3) / 4 * 4, '\0');
    return text;
}

// The MD5 covers only the set's id, the type and the body, so the tail is put together first. The
// header adds up to 8 + 8 + 16 + 16 + 16 = 64 bytes; a body of 8 gives a length of 72. The body
// must already be a multiple of 4 long.
QByteArray Packet(const QByteArray& setId, PacketType type, const QByteArray& body) {
    QByteArray tail = setId + TypeOf(type) + body;
    QByteArray packet(kMagic, sizeof kMagic);
    Append64(packet, quint64(kPacketHeaderSize + body.size()));
    packet += Md5Of(tail);
    packet += tail;
    return packet;
}

// The body is 12 bytes and 16 for each file, 60 for three files. The order of the ids counts, as
// the set's id is the MD5 of these bytes.
QByteArray MainBodyOf(const Description& set) {
    QByteArray body;
    Append64(body, set.SliceSize);
    Append32(body, quint32(set.Files.size()));
    for (const InputFile& file : set.Files) {
        body += file.Id();
    }
    return body;
}

}  // namespace

QByteArray InputFile::Id() const {
    QByteArray bytes = Md5Of16k;
    Append64(bytes, Length);
    // The name goes in without the zeros that pad it in its packet; padding it here would change
    // the id.
    bytes += Name;
    return Md5Of(bytes);
}

QByteArray Description::SetId() const {
    // The whole-file and slice checksums have no part in this, nor has the split's stamp, so sets
    // that differ only in those share an id.
    return Md5Of(MainBodyOf(*this));
}

void SortById(std::vector<InputFile>& files) {
    auto below = [](const QByteArray& a, const QByteArray& b) {
        // The last byte weighs most in a little-endian number, so the comparison starts there. The
        // cast matters where char is signed: 0x80 would otherwise sort below 0x7F.
        for (int i = kIdSize - 1; i >= 0; --i) {
            if (a[i] != b[i]) {
                return quint8(a[i]) < quint8(b[i]);
            }
        }
        return false;
    };
    std::sort(files.begin(), files.end(),
              [&](const InputFile& a, const InputFile& b) { return below(a.Id(), b.Id()); });
}

// Needs the checksums filled in, as Encode leaves them. For "1/REPORT.pkn" the description body is
// 3 * 16 + 8 + 12 = 68 bytes, and the checksum body is 16 + 16 + 4 = 36.
QByteArray CriticalPackets(const Description& set) {
    const QByteArray setId = set.SetId();
    QByteArray packets = Packet(setId, PacketType::Main, MainBodyOf(set));
    for (const InputFile& file : set.Files) {
        const QByteArray id = file.Id();
        QByteArray description = id + file.Md5 + file.Md5Of16k;
        Append64(description, file.Length);
        description += Padded(file.Name);
        packets += Packet(setId, PacketType::FileDescription, description);

        QByteArray checks = id + file.SliceMd5;
        Append32(checks, file.SliceCrc);
        packets += Packet(setId, PacketType::SliceChecksums, checks);
    }
    return packets;
}

QByteArray CreatorPacket(const QByteArray& setId, const QString& splitStamp) {
    QByteArray text = kCreator;
    if (!splitStamp.isEmpty()) {
        text += ' ' + splitStamp.toUtf8();
    }
    return Packet(setId, PacketType::Creator, Padded(text));
}

QString StampOfCreator(const QByteArray& body) {
    const qsizetype end = body.indexOf('\0');
    const QByteArray text = end < 0 ? body : body.left(end);
    // The blank is part of the match, so a longer word that merely begins with the program's name
    // is not taken for it.
    if (!text.startsWith(kCreator + ' ')) {
        return {};
    }
    return QString::fromUtf8(text.mid(kCreator.size() + 1));
}

RecoveryPacketHash::RecoveryPacketHash(const QByteArray& setId, quint32 exponent)
    : setId_(setId), exponent_(exponent) {
    // The hash starts with the fields that stand between the MD5 and the data. The length is not
    // hashed, which is why it can wait until RecoveryHead.
    QByteArray start = setId + TypeOf(PacketType::RecoverySlice);
    Append32(start, exponent);
    hash_.Add(start.constData(), start.size());
}

// To be called when exactly sliceSize bytes have been added; otherwise the length and the MD5
// would not describe the same packet.
QByteArray RecoveryPacketHash::RecoveryHead(quint64 sliceSize) {
    QByteArray head(kMagic, sizeof kMagic);
    Append64(head, quint64(kRecoveryHeadSize) + sliceSize);
    head += hash_.Result();
    head += setId_ + TypeOf(PacketType::RecoverySlice);
    Append32(head, exponent_);
    return head;
}

// The caller must supply at least 64 bytes. The length is not compared with what the file holds,
// and a type not in the list leaves Type at Other, so that the packet can be skipped by its
// length.
std::optional<PacketHeader> ReadPacketHeader(const char* bytes) {
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    PacketHeader header;
    header.Length = Read64(bytes + 8);
    if (header.Length < quint64(kPacketHeaderSize) || header.Length % 4 != 0) {
        return std::nullopt;
    }
    header.Md5 = QByteArray(bytes + 16, kIdSize);
    header.SetId = QByteArray(bytes + 32, kIdSize);
    const QByteArray type(bytes + 48, 16);
    for (PacketType known :
         {PacketType::Main, PacketType::FileDescription, PacketType::SliceChecksums,
          PacketType::RecoverySlice, PacketType::Creator}) {
        if (type == TypeOf(known)) {
            header.Type = known;
        }
    }
    return header;
}

std::optional<MainBody> ReadMainBody(const QByteArray& body) {
    if (body.size() < 12) {
        return std::nullopt;
    }
    MainBody main;
    main.SliceSize = Read64(body.constData());
    const quint32 count = Read32(body.constData() + 8);
    // Dividing the bytes that remain, rather than multiplying the count, cannot overflow. A body
    // of 60 bytes has room for (60 - 12) / 16 = 3 ids; further ids after the count are allowed and
    // left out.
    if (main.SliceSize == 0 || main.SliceSize % 4 != 0 ||
        quint64(body.size() - 12) / kIdSize < count) {
        return std::nullopt;
    }
    for (quint32 i = 0; i < count; ++i) {
        main.FileIds.push_back(body.mid(12 + qsizetype(i) * kIdSize, kIdSize));
    }
    return main;
}

std::optional<FileDescriptionBody> ReadFileDescriptionBody(const QByteArray& body) {
    // The fixed part is 56 bytes: the id, two MD5s and the length. The name after it may be empty.
    if (body.size() < 3 * kIdSize + 8) {
        return std::nullopt;
    }
    FileDescriptionBody description;
    description.FileId = body.left(kIdSize);
    description.File.Md5 = body.mid(kIdSize, kIdSize);
    description.File.Md5Of16k = body.mid(2 * kIdSize, kIdSize);
    description.File.Length = Read64(body.constData() + 3 * kIdSize);
    QByteArray name = body.mid(3 * kIdSize + 8);
    // The padding is zeros; a name itself holds none.
    const qsizetype end = name.indexOf('\0');
    description.File.Name = end < 0 ? name : name.left(end);
    return description;
}

std::optional<SliceChecksumBody> ReadSliceChecksumBody(const QByteArray& body) {
    // Each slice takes 20 bytes, an MD5 and a CRC-32, so 36 bytes hold one slice and 16 hold none.
    if (body.size() < kIdSize || (body.size() - kIdSize) % 20 != 0) {
        return std::nullopt;
    }
    SliceChecksumBody checks;
    checks.FileId = body.left(kIdSize);
    for (qsizetype at = kIdSize; at < body.size(); at += 20) {
        checks.Slices.emplace_back(body.mid(at, kIdSize), Read32(body.constData() + at + 16));
    }
    return checks;
}

}  // namespace porukano::par2
