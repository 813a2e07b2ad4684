// The packet layout of the PAR 2.0 format, byte by byte: header, MD5, set id and the bodies.

#include "engine/par2/Par2Packets.h"
#include "engine/par2/Par2Files.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QtEndian>

namespace porukano::par2 {
namespace {

QByteArray Md5(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Reads eight bytes lowest first, with no bounds check here, so `at` + 8 must lie within `bytes`.
// qFromLittleEndian accepts an unaligned address, which packet fields may have.
quint64 Length64(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

// One file of a single slice, its digests made of different letters and its CRC of four different
// bytes, so that a field put in the wrong place or byte order shows. The digests are not computed
// from any data.
Description OneFile() {
    InputFile file;
    file.Name = "1/REPORT.pkn";
    file.Length = 1812;
    file.Md5 = QByteArray(16, 'a');
    file.Md5Of16k = QByteArray(16, 'b');
    file.SliceMd5 = QByteArray(16, 'c');
    file.SliceCrc = 0x11223344;
    return {1812, {file}, {}};
}

TEST(Par2Packets, HeadersCarryMagicLengthMd5SetIdAndType) {
    const Description set = OneFile();
    const QByteArray packets = CriticalPackets(set);
    // Main 64 + 12 + 16, file description 64 + 56 + 12 (the name, already a multiple of 4),
    // slice checksums 64 + 16 + 20.
    ASSERT_EQ(packets.size(), 92 + 132 + 100);
    // Each start is the sum of the sizes before it: 0, 92, then 92 + 132 = 224. The third packet
    // runs to the end at 324.
    const qsizetype starts[] = {0, 92, 224};
    // Each type is 16 bytes with zeros inside, so the comparison below passes the length
    // explicitly; without it the text would end at the first zero.
    const char* types[] = {"PAR 2.0\0Main\0\0\0\0", "PAR 2.0\0FileDesc", "PAR 2.0\0IFSC\0\0\0\0"};
    // The main body follows the 64-byte header: slice size (8), file count (4) and one file id
    // (16), 28 bytes together.
    const QByteArray body = packets.mid(64, 28);
    for (int i = 0; i < 3; ++i) {
        const QByteArray packet = packets.mid(starts[i], i == 2 ? 100 : starts[i + 1] - starts[i]);
        EXPECT_EQ(packet.left(8), QByteArray("PAR2\0PKT", 8)) << i;
        EXPECT_EQ(Length64(packet, 8), quint64(packet.size())) << i;
        // The MD5 covers the packet from byte 32 on, that is set id, type and body, and so leaves
        // out the magic, the length and the MD5 itself.
        EXPECT_EQ(packet.mid(16, 16), Md5(QByteArrayView(packet).sliced(32))) << i;
        EXPECT_EQ(packet.mid(32, 16), Md5(body)) << i;  // the set id: MD5 of the main body
        EXPECT_EQ(packet.mid(48, 16), QByteArray(types[i], 16)) << i;
    }
    EXPECT_EQ(set.SetId(), Md5(body));
}

TEST(Par2Packets, BodiesHoldTheFilesParticulars) {
    const Description set = OneFile();
    const QByteArray packets = CriticalPackets(set);
    const InputFile& file = set.Files.front();
    // A file's id is the MD5 of its first-16k digest, its length in eight bytes and its name
    // without padding, joined in that order.
    QByteArray idBytes = file.Md5Of16k;
    idBytes.append("\x14\x07\0\0\0\0\0\0", 8);  // 1812, little-endian
    idBytes += file.Name;
    const QByteArray id = Md5(idBytes);
    EXPECT_EQ(file.Id(), id);

    EXPECT_EQ(Length64(packets, 64), 1812u);  // slice size
    EXPECT_EQ(qFromLittleEndian<quint32>(packets.constData() + 72), 1u);
    EXPECT_EQ(packets.mid(76, 16), id);

    const QByteArray description = packets.mid(92 + 64, 68);
    EXPECT_EQ(description.left(16), id);
    EXPECT_EQ(description.mid(16, 16), file.Md5);
    EXPECT_EQ(description.mid(32, 16), file.Md5Of16k);
    EXPECT_EQ(Length64(description, 48), 1812u);
    EXPECT_EQ(description.mid(56), QByteArray("1/REPORT.pkn"));

    // The body is the file id (16) and, for the single slice, an MD5 (16) and a CRC (4): 36 bytes.
    const QByteArray checks = packets.mid(224 + 64, 36);
    EXPECT_EQ(checks.left(16), id);
    EXPECT_EQ(checks.mid(16, 16), file.SliceMd5);
    EXPECT_EQ(checks.mid(32, 4), QByteArray("\x44\x33\x22\x11", 4));
}

TEST(Par2Packets, NamesArePaddedWithZerosAndReadBackWithout) {
    Description set = OneFile();
    set.Files.front().Name = "12/ABCDE.pkn";  // 12 bytes
    set.Files.front().Name += "X";            // 13: three zeros follow
    const QByteArray packets = CriticalPackets(set);
    // The start stays 92 because the main packet holds ids of fixed size, not names; the packet's
    // own length field tells how far the padded name reaches.
    const QByteArray description = packets.mid(92, qsizetype(Length64(packets, 92 + 8)));
    ASSERT_EQ(description.size(), 64 + 56 + 16);
    EXPECT_EQ(description.right(3), QByteArray(3, '\0'));
    const std::optional<FileDescriptionBody> back = ReadFileDescriptionBody(description.sliced(64));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->File.Name, QByteArray("12/ABCDE.pknX"));
}

TEST(Par2Packets, RecoveryHeadAndCreator) {
    const Description set = OneFile();
    const QByteArray data(1812, 'z');
    // The head carries an MD5 that also covers the slice after it, so the data must be added
    // before RecoveryHead is called.
    RecoveryPacketHash hash(set.SetId(), 1);
    hash.Add(data.constData(), data.size());
    const QByteArray head = hash.RecoveryHead(1812);
    ASSERT_EQ(head.size(), kRecoveryHeadSize);
    // 68 is the 64-byte header plus the four-byte exponent; with the slice the length is 1880.
    EXPECT_EQ(Length64(head, 8), quint64(68 + 1812));
    EXPECT_EQ(head.mid(48, 16), QByteArray("PAR 2.0\0RecvSlic", 16));
    EXPECT_EQ(qFromLittleEndian<quint32>(head.constData() + 64), 1u);
    EXPECT_EQ(head.mid(16, 16), Md5(head.sliced(32) + data));

    const QByteArray creator = CreatorPacket(set.SetId(), {});
    EXPECT_EQ(creator.mid(48, 16), QByteArray("PAR 2.0\0Creator\0", 16));
    EXPECT_EQ(creator.sliced(64), QByteArray("Porukano"));
}

// The split's stamp rides in the creator's text, padded as every text to a multiple of 4; a
// creator that is not this program's names none.
TEST(Par2Packets, TheCreatorPacketNamesTheSplitsStamp) {
    const QByteArray creator = CreatorPacket(OneFile().SetId(), QStringLiteral("0MYFT1L4A00D59"));
    // The name, a space and the 14 characters of the stamp make 23 bytes, so one zero follows.
    EXPECT_EQ(creator.sliced(64), QByteArray("Porukano 0MYFT1L4A00D59\0", 24));
    EXPECT_EQ(StampOfCreator(creator.sliced(64)), QStringLiteral("0MYFT1L4A00D59"));
    EXPECT_EQ(StampOfCreator(QByteArray("Porukano")), QString());
    EXPECT_EQ(StampOfCreator(QByteArray("par2cmdline version 0.8.1\0\0\0", 28)), QString());
    // A name that merely begins the same is refused, even with a stamp after it.
    EXPECT_EQ(StampOfCreator(QByteArray("PorukanoX 0MYFT1L4A00D59")), QString());
}

TEST(Par2Packets, RecoveryFileNames) {
    // The piece's extension is replaced, not added to; in a volume's name the number given is
    // written with two digits.
    EXPECT_EQ(IndexFileName(QStringLiteral("REPORT.pkn")), QStringLiteral("REPORT.par2"));
    EXPECT_EQ(VolumeFileName(QStringLiteral("REPORT.pkn"), 0),
              QStringLiteral("REPORT.vol00+01.par2"));
    EXPECT_EQ(VolumeFileName(QStringLiteral("REPORT.pkn"), 1),
              QStringLiteral("REPORT.vol01+01.par2"));
}

// The reader gets a bare pointer, so the caller must have a whole 64-byte header there. Each case
// below spoils one byte of a valid header.
TEST(Par2Packets, HeaderReaderRefusesWhatCannotBeAPacket) {
    const QByteArray packets = CriticalPackets(OneFile());
    ASSERT_TRUE(ReadPacketHeader(packets.constData()));
    EXPECT_EQ(ReadPacketHeader(packets.constData())->Type, PacketType::Main);
    QByteArray odd = packets;
    odd[8] = char(93);  // a length no multiple of 4
    EXPECT_FALSE(ReadPacketHeader(odd.constData()));
    QByteArray short_ = packets;
    // 60 is a multiple of 4, so only the lower bound of 64 can refuse it.
    short_[8] = char(60);  // shorter than its own header
    EXPECT_FALSE(ReadPacketHeader(short_.constData()));
    QByteArray magic = packets;
    magic[3] = '3';
    EXPECT_FALSE(ReadPacketHeader(magic.constData()));
}

}  // namespace
}  // namespace porukano::par2
