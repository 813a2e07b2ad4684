// The 512 bytes at the start of every piece file: byte for byte, and through an open file.

#include "engine/header/PieceHeader.h"
#include "engine/header/Crc32.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "tests/support/RowName.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace porukano;
using porukano::testing::TestDrives;

namespace {

// Disk 2 of a two-disk set of 報告書.DOC (1000000 bytes), as a Shift-JIS system would write it,
// with bytes of some other program in the reserved area.
constexpr const char* kPieceTwoHex =
    "95f18d908f912e444f43202020202020"   // 0    FileName
    "20202020202020202020202020202020"   // 16
    "20202020202020202020202020202020"   // 32
    "20202020202020202020202020202020"   // 48
    "20202020202020202020202020202020"   // 64
    "20202020202020202020202020202020"   // 80
    "20202020202020202020202020202020"   // 96
    "20202020202020202020202020202020"   // 112
    "20202020202020202020202020202020"   // 128
    "20202020202020202020202020202020"   // 144
    "20202020202020202020202020202020"   // 160
    "20202020202020202020202020202020"   // 176
    "20202020202020202020202020202020"   // 192
    "20202020202020202020202020202020"   // 208
    "20202020202020202020202020202020"   // 224
    "20202020202020202020202020202020"   // 240
    "40420f00313939363033303754303930"   // 256  TotalSize, FileTime
    "3530322021000200304c5452354b3251"   // 272  FileAttributes, PieceNumber, SplitStamp
    "5a3030413142324379050000a2070000"   // 288  FirstBlock, LastBlock
    "0100deadbeef00000000000000000000"   // 304  LastPiece, Reserved
    "00000000000000000000000000000000"   // 320
    "00000000000000000000000000000000"   // 336
    "00000000000000000000000000000000"   // 352
    "00000000000000000000000000000000"   // 368
    "00000000000000000000000000000000"   // 384
    "00000000000000000000000000000000"   // 400
    "00000000000000000000000000000000"   // 416
    "00000000000000000000000000000000"   // 432
    "00000000000000000000000000000000"   // 448
    "00000000000000000000000000000000"   // 464
    "00000000000000000000000000000000"   // 480
    "000000000000000000000000000055aa";  // 496

// The same piece once it is finished: its reserved bytes hold the integrity block, with DataCrc
// 0x12345678, FileCrc 0x9ABCDEF0, and the HeaderCrc of bytes 0 to 319. Bytes 0 to 303 are those
// of kPieceTwoHex.
constexpr const char* kCheckedTailHex =
    "0100504b4e69010078563412f0debc9a"   // 304  LastPiece, "PKNi", 1, DataCrc, FileCrc
    "64e1d74b000000000000000000000000"   // 320  HeaderCrc, zeros
    "00000000000000000000000000000000"   // 336
    "00000000000000000000000000000000"   // 352
    "00000000000000000000000000000000"   // 368
    "00000000000000000000000000000000"   // 384
    "00000000000000000000000000000000"   // 400
    "00000000000000000000000000000000"   // 416
    "00000000000000000000000000000000"   // 432
    "00000000000000000000000000000000"   // 448
    "00000000000000000000000000000000"   // 464
    "00000000000000000000000000000000"   // 480
    "00000000000000000000000000000000";  // 496

// The 304 bytes before LastPiece are shared with the unchecked fixture; the tail adds 208, which
// makes 512 again.
QByteArray CheckedPieceTwo() {
    return QByteArray::fromHex(kPieceTwoHex).left(304) + QByteArray::fromHex(kCheckedTailHex);
}

// A wrong length fails the test, yet the copy stays within both buffers: a short input leaves
// zeros at the end, a long one is cut.
HeaderBytes BytesOf(const QByteArray& raw) {
    HeaderBytes bytes{};
    EXPECT_EQ(raw.size(), kHeaderSize);
    std::copy_n(raw.begin(), std::min<qsizetype>(raw.size(), kHeaderSize), bytes.begin());
    return bytes;
}

HeaderBytes BytesOfHex(const char* hex) {
    return BytesOf(QByteArray::fromHex(hex));
}

QByteArray HexOf(const HeaderBytes& bytes) {
    return QByteArray(bytes.data(), kHeaderSize).toHex();
}

// The fields behind kPieceTwoHex; the two must change together. Reserved starts at byte 306, right
// after LastPiece, so Reserved[0] to [3] are bytes 306 to 309, and Reserved[204] and [205] are the
// last two, 510 and 511.
PieceHeader PieceTwo() {
    PieceHeader h;
    h.FileName = QStringLiteral("報告書.DOC");
    h.TotalSize = 1000000;
    h.FileTime = QStringLiteral("19960307T090502");
    h.FileAttributes = 0x21;
    h.PieceNumber = 2;
    h.SplitStamp = QStringLiteral("0LTR5K2QZ00A1B2C");
    h.FirstBlock = 1401;
    // 1000000 bytes are 1953 blocks of 512 and 64 bytes over, so block 1954 is the last of the
    // file and LastPiece is 1.
    h.LastBlock = 1954;
    h.LastPiece = 1;
    h.Reserved[0] = char(0xDE);
    h.Reserved[1] = char(0xAD);
    h.Reserved[2] = char(0xBE);
    h.Reserved[3] = char(0xEF);
    h.Reserved[204] = char(0x55);
    h.Reserved[205] = char(0xAA);
    return h;
}

TEST(PieceHeaderCodec, EncodesTheHandMadeFixtureByteForByte) {
    // Checked against bytes written by hand, since an encoder and a decoder that share a mistake
    // would still pass a round trip.
    EXPECT_EQ(HexOf(EncodeHeader(PieceTwo())), QByteArray(kPieceTwoHex));
}

TEST(PieceHeaderCodec, DecodesTheHandMadeFixture) {
    EXPECT_EQ(DecodeHeader(BytesOfHex(kPieceTwoHex)), PieceTwo());
}

// Each row sets one field and looks at its bytes alone: -2 is stored as fe ff ff ff, 0x1234 as 34
// 12. Decoding the same bytes then shows that the sign comes back and no neighbouring field was
// touched.
TEST(PieceHeaderCodec, NumbersAreLittleEndianSignedAtTheirOffsets) {
    const struct {
        const char* field;
        void (*set)(PieceHeader&);
        int offset;
        const char* hex;
    } table[] = {
        {"TotalSize", [](PieceHeader& h) { h.TotalSize = -2; }, 256, "feffffff"},
        {"FileAttributes", [](PieceHeader& h) { h.FileAttributes = 0x1234; }, 276, "3412"},
        {"PieceNumber", [](PieceHeader& h) { h.PieceNumber = -1; }, 278, "ffff"},
        {"FirstBlock", [](PieceHeader& h) { h.FirstBlock = std::numeric_limits<qint32>::min(); },
         296, "00000080"},
        {"LastBlock", [](PieceHeader& h) { h.LastBlock = std::numeric_limits<qint32>::max(); }, 300,
         "ffffff7f"},
        {"LastPiece", [](PieceHeader& h) { h.LastPiece = std::numeric_limits<qint16>::min(); }, 304,
         "0080"},
    };
    for (const auto& row : table) {
        PieceHeader header = PieceTwo();
        row.set(header);
        const HeaderBytes bytes = EncodeHeader(header);
        const QByteArray expected = QByteArray::fromHex(row.hex);
        EXPECT_EQ(QByteArray(bytes.data() + row.offset, expected.size()).toHex(), expected.toHex())
            << row.field;
        EXPECT_EQ(DecodeHeader(bytes), header) << row.field;
    }
}

TEST(PieceHeaderCodec, RoundTrips) {
    const struct {
        const char* what;
        void (*change)(PieceHeader&);
        // The FileName expected after decoding; the other fields must come back as they were set.
        QString nameBack;
    } table[] = {
        {"a 12-character name", [](PieceHeader& h) { h.FileName = QStringLiteral("ABCDEFGH.TXT"); },
         QStringLiteral("ABCDEFGH.TXT")},
        {"a Japanese name",
         [](PieceHeader& h) { h.FileName = QStringLiteral("議事録（最終）.TXT"); },
         QStringLiteral("議事録（最終）.TXT")},
        {"a name Shift-JIS cannot hold",
         [](PieceHeader& h) { h.FileName = QStringLiteral("Crème brûlée ¥.txt"); },
         QStringLiteral("Crème brûlée ¥.txt")},
        // 261 bytes in Shift-JIS: the cut falls before the last byte of the 128th character.
        {"a name longer than the field",
         [](PieceHeader& h) { h.FileName = QStringLiteral("A") + QString(130, QChar(0x3042)); },
         QStringLiteral("A") + QString(127, QChar(0x3042))},
        {"an unfinished piece",
         [](PieceHeader& h) {
             // An unfinished piece knows where it begins, 1955 being the block after PieceTwo's
             // last, but has 0 for LastBlock and LastPiece.
             h.PieceNumber = 3;
             h.FirstBlock = 1955;
             h.LastBlock = 0;
             h.LastPiece = 0;
         },
         QStringLiteral("報告書.DOC")},
        {"foreign reserved bytes",
         [](PieceHeader& h) {
             for (int i = 0; i < kReservedWidth; ++i) {
                 h.Reserved[i] = char(255 - i);
             }
         },
         QStringLiteral("報告書.DOC")},
        {"negative and large numbers",
         [](PieceHeader& h) {
             h.TotalSize = std::numeric_limits<qint32>::max();
             h.FileAttributes = -1;
             h.PieceNumber = std::numeric_limits<qint16>::max();
             h.FirstBlock = -7;
             h.LastBlock = std::numeric_limits<qint32>::min();
             h.LastPiece = -1;
         },
         QStringLiteral("報告書.DOC")},
    };
    for (const auto& row : table) {
        // A cut name comes back shorter, so FileName alone is replaced in what is expected. For
        // the long name, 1 byte and 127 characters of 2 bytes make 255; the one byte left in the
        // field of 256 cannot hold half a character.
        PieceHeader header = PieceTwo();
        row.change(header);
        PieceHeader expected = header;
        expected.FileName = row.nameBack;
        EXPECT_EQ(DecodeHeader(EncodeHeader(header)), expected) << row.what;
    }
}

// The field is 256 bytes wide and filled up with blanks, not zeros: 12 + 244.
TEST(PieceHeaderCodec, ATwelveCharacterNameIsTwelveBytesThenBlanks) {
    PieceHeader header = PieceTwo();
    header.FileName = QStringLiteral("ABCDEFGH.TXT");
    const HeaderBytes bytes = EncodeHeader(header);
    EXPECT_EQ(QByteArray(bytes.data(), kFileNameWidth),
              QByteArray("ABCDEFGH.TXT") + QByteArray(244, ' '));
}

TEST(IntegrityBlock, AFinishedPieceCarriesItByteForByte) {
    PieceHeader header = PieceTwo();  // its foreign reserved bytes go: the block fills them all
    // The block is written into Reserved, and its HeaderCrc covers bytes 0 to 319, so this call
    // has to come after the other fields are set.
    SetIntegrity(header, 0x12345678, 0x9ABCDEF0);
    EXPECT_EQ(HexOf(EncodeHeader(header)), CheckedPieceTwo().toHex());
    EXPECT_EQ(ReadIntegrity(EncodeHeader(header)), (Integrity{0x12345678, 0x9ABCDEF0}));
    EXPECT_EQ(DecodeHeader(BytesOf(CheckedPieceTwo())), header);
}

// The block counts only when mark, version and HeaderCrc all hold; the bytes after it are not
// covered. `crcAgain` recomputes the HeaderCrc after the change, so that only the change counts.
TEST(IntegrityBlock, CountsOnlyWhenMarkVersionAndHeaderCrcHold) {
    // Rows overwrite bytes of the sound image. With crcAgain false the HeaderCrc is left to catch
    // the change, as for LastBlock at 300. With it true the CRC of version 1 fits again, so the
    // refusal is due to the mark, where "PKNI" differs from "PKNi" in one letter's case, or to the
    // version. Version 2 counts its CRC over more bytes, so one made for version 1 does not fit
    // it.
    const struct {
        const char* what;
        int at;
        const char* hex;
        bool crcAgain;
        bool present;
    } table[] = {
        {"the block as written", 306, "504b4e69", false, true},
        {"a wrong HeaderCrc", 320, "64e1d74c", false, false},
        {"a changed field", 300, "a3070000", false, false},
        {"a changed DataCrc", 312, "79563412", false, false},
        {"version 2 with the HeaderCrc of version 1", 310, "0200", true, false},
        {"version 0", 310, "0000", true, false},
        {"another mark", 306, "504b4e49", true, false},
        {"bytes after the block", 324, "ff", false, true},
        {"bytes at the end", 511, "01", false, true},
    };
    for (const auto& row : table) {
        QByteArray image = CheckedPieceTwo();
        const QByteArray change = QByteArray::fromHex(row.hex);
        image.replace(row.at, change.size(), change);
        if (row.crcAgain) {
            // The CRC covers bytes 0 to 319 and is stored at 320, lowest byte first: 0x4BD7E164
            // would be written as 64 e1 d7 4b.
            const quint32 crc = Crc32(0, image.constData(), 320);
            for (int i = 0; i < 4; ++i) {
                image[320 + i] = char(crc >> (8 * i));
            }
        }
        const auto block = ReadIntegrity(BytesOf(image));
        EXPECT_EQ(block.has_value(), row.present) << row.what;
        if (block) {
            EXPECT_EQ(*block, (Integrity{0x12345678, 0x9ABCDEF0})) << row.what;
        }
    }
    EXPECT_FALSE(ReadIntegrity(BytesOfHex(kPieceTwoHex)));
    EXPECT_FALSE(ReadIntegrity(EncodeHeader(PieceHeader{})));  // zeros
}

TEST(IntegrityBlock, ReservedBytesOfUnknownOriginAreCarriedThroughAndNoBlock) {
    // A valid-looking mark and version with a HeaderCrc that does not match.
    QByteArray image = CheckedPieceTwo();
    // Byte 322 lies in the HeaderCrc itself: one bit turns its d7 into c7.
    image[322] = char(image[322] ^ 0x10);
    const PieceHeader header = DecodeHeader(BytesOf(image));
    // A block that does not count is still data: decoding and encoding again give the same 512
    // bytes and do not repair its CRC.
    EXPECT_EQ(QByteArray(header.Reserved.data(), kReservedWidth), image.mid(306));
    EXPECT_EQ(HexOf(EncodeHeader(header)), image.toHex());
    EXPECT_FALSE(ReadIntegrity(EncodeHeader(header)));
}

TEST(IntegrityBlock, AFieldChangedAfterTheBlockWasSetVoidsIt) {
    PieceHeader header = PieceTwo();
    SetIntegrity(header, 1, 2);
    ASSERT_TRUE(ReadIntegrity(EncodeHeader(header)));
    // LastPiece is at byte 304, inside the range HeaderCrc covers, so a change to it needs
    // SetIntegrity again before the block counts.
    header.LastPiece = 0;
    EXPECT_FALSE(ReadIntegrity(EncodeHeader(header)));
    // Set again over the final fields, it counts again, and nothing of the old one is left.
    SetIntegrity(header, 3, 0);
    EXPECT_EQ(ReadIntegrity(EncodeHeader(header)), (Integrity{3, 0}));
}

// Version 2: the file's size past what TotalSize holds, and the set's recovery disks.
struct LargeSize {
    qint64 fileSize;
    quint16 expectedVersion;
    qint32 expectedTotalSize;
};

class LargeFileHeader : public ::testing::TestWithParam<LargeSize> {};

// Starts at the highest byte and works down to the lowest: 03 00 gives 0, then 3. The cast to
// quint8 matters, as a char from 0x80 up may be negative and would set the upper bits. Width may
// be up to 4.
quint32 LittleEndianAt(const HeaderBytes& bytes, int at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | quint8(bytes[std::size_t(at + i)]);
    }
    return value;
}

TEST_P(LargeFileHeader, CarriesTheSizeInTheLayoutOfItsVersion) {
    const LargeSize row = GetParam();
    PieceHeader header = PieceTwo();
    header.TotalSize = TotalSizeFor(row.fileSize);
    header.FirstBlock = 1;
    header.LastBlock = BlocksOf(row.fileSize);
    Integrity block = IntegrityFor(row.fileSize, 0);
    block.DataCrc = 0x01020304;
    block.FileCrc = 0xA0B0C0D0;
    SetIntegrity(header, block);
    const HeaderBytes bytes = EncodeHeader(header);

    EXPECT_EQ(header.TotalSize, row.expectedTotalSize);
    EXPECT_EQ(LittleEndianAt(bytes, 256, 4), quint32(row.expectedTotalSize));
    EXPECT_EQ(QByteArray(bytes.data() + 306, 4), QByteArray("PKNi"));
    EXPECT_EQ(LittleEndianAt(bytes, 310, 2), row.expectedVersion);
    EXPECT_EQ(LittleEndianAt(bytes, 312, 4), 0x01020304u);
    EXPECT_EQ(LittleEndianAt(bytes, 316, 4), 0xA0B0C0D0u);
    quint32 headerCrc = Crc32(0, bytes.data(), 320);
    if (row.expectedVersion == 2) {
        // The 64-bit size is stored as low half, then high half: (1 << 32) + 513 gives 513 at 324
        // and 1 at 328.
        EXPECT_EQ(LittleEndianAt(bytes, 324, 4), quint32(quint64(row.fileSize)));
        EXPECT_EQ(LittleEndianAt(bytes, 328, 4), quint32(quint64(row.fileSize) >> 32));
        EXPECT_EQ(LittleEndianAt(bytes, 332, 2), 0u);
        // Version 2 carries the same CRC on over bytes 324 to 511, 188 of them. Bytes 320 to 323
        // are left out, as they hold the CRC itself.
        headerCrc = Crc32(headerCrc, bytes.data() + 324, 188);
    }
    EXPECT_EQ(LittleEndianAt(bytes, 320, 4), headerCrc);
    // Version 2 uses 8 bytes for the size from 324 and 2 for the recovery disks at 332, so its
    // zeros begin at 334.
    const int zerosFrom = row.expectedVersion == 2 ? 334 : 324;
    EXPECT_TRUE(std::all_of(bytes.begin() + zerosFrom, bytes.end(), [](char c) { return c == 0; }));

    const std::optional<Integrity> back = ReadIntegrity(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Version, row.expectedVersion);
    EXPECT_EQ(back->DataCrc, 0x01020304u);
    EXPECT_EQ(back->FileCrc, 0xA0B0C0D0u);
    EXPECT_EQ(SplitFileSize(DecodeHeader(bytes), back), row.fileSize);
    EXPECT_EQ(DecodeHeader(bytes), header);
}

// The sizes stand on both sides of the limits: 0x7FFFFFFF is the last that TotalSize holds and 1
// << 31 the first it does not; 1 << 32 has a low half of 0. (1 << 40) - 512 is 0x7FFFFFFF blocks
// of 512, the highest block number a signed 32-bit field can hold.
INSTANTIATE_TEST_SUITE_P(
    AroundTheLimits, LargeFileHeader,
    ::testing::Values(LargeSize{1000000, 1, 1000000}, LargeSize{0x7FFFFFFF, 1, 0x7FFFFFFF},
                      LargeSize{qint64(1) << 31, 2, -1}, LargeSize{(qint64(1) << 31) + 1, 2, -1},
                      LargeSize{(qint64(1) << 32) - 1, 2, -1}, LargeSize{qint64(1) << 32, 2, -1},
                      LargeSize{(qint64(1) << 32) + 513, 2, -1},
                      LargeSize{(qint64(1) << 40) - 512, 2, -1}),
    [](const auto& info) { return "Of" + std::to_string(info.param.fileSize) + "Bytes"; });

TEST(LargeFileHeader, RecoveryDisksTakeVersion2ForAnySizeAndTotalSizeStaysWhenItFits) {
    PieceHeader header = PieceTwo();
    header.TotalSize = TotalSizeFor(1000000);
    const Integrity block = IntegrityFor(1000000, 3);
    ASSERT_EQ(block.Version, 2);
    SetIntegrity(header, block);
    const HeaderBytes bytes = EncodeHeader(header);
    EXPECT_EQ(LittleEndianAt(bytes, 256, 4), 1000000u);
    EXPECT_EQ(LittleEndianAt(bytes, 332, 2), 3u);
    const std::optional<Integrity> back = ReadIntegrity(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->RecoveryDisks, 3);
    EXPECT_EQ(back->FileSize, 1000000u);
    EXPECT_EQ(SplitFileSize(DecodeHeader(bytes), back), 1000000);
}

// The count a chosen piece claims is read from its held header, whose CRC may no longer match
// once its texts are encoded again; anything but a version 2 block claims none.
TEST(LargeFileHeader, TheClaimedRecoveryDisksComeFromAVersion2BlockAlone) {
    PieceHeader header = PieceTwo();
    SetIntegrity(header, IntegrityFor(1000000, 3));
    EXPECT_EQ(ClaimedRecoveryDisks(header), 3);
    // The new name changes bytes the HeaderCrc covers, so the block no longer counts, yet the
    // claimed count is still read from Reserved.
    header.FileName = QStringLiteral("別名.DOC");
    ASSERT_FALSE(ReadIntegrity(EncodeHeader(header)));
    EXPECT_EQ(ClaimedRecoveryDisks(header), 3);
    // Reserved[4] is byte 310, the low byte of the version, so this makes it version 3.
    header.Reserved[4] = 3;  // a version this program does not know
    EXPECT_EQ(ClaimedRecoveryDisks(header), 0);

    PieceHeader older = PieceTwo();
    EXPECT_EQ(ClaimedRecoveryDisks(older), 0);
    SetIntegrity(older, 5, 6);
    // Reserved[26] is byte 332. In a version 1 block it means nothing, so the 7 must not be taken
    // for a count.
    older.Reserved[26] = 7;  // where version 2 keeps the count
    EXPECT_EQ(ClaimedRecoveryDisks(older), 0);
}

// Unlike version 1, version 2's HeaderCrc covers every byte after it, FileSize and
// RecoveryDisks among them.
TEST(LargeFileHeader, TheHeaderCrcCoversEveryByteButItself) {
    PieceHeader header = PieceTwo();
    header.TotalSize = -1;
    SetIntegrity(header, IntegrityFor(qint64(5) << 30, 0));
    const HeaderBytes sound = EncodeHeader(header);
    ASSERT_TRUE(ReadIntegrity(sound));
    // The places touch the name, TotalSize, LastBlock, the version, DataCrc, the first and last
    // byte of FileSize, RecoveryDisks, and the first and last of the zeros. One flipped bit in
    // each must void the block; at 310 it also turns version 2 into 6.
    for (const int at : {0, 256, 300, 310, 312, 324, 331, 332, 334, 511}) {
        HeaderBytes changed = sound;
        changed[std::size_t(at)] = char(changed[std::size_t(at)] ^ 0x04);
        EXPECT_FALSE(ReadIntegrity(changed)) << at;
    }
}

TEST(LargeFileHeader, AnUnfinishedPieceCarriesTheBlockWithItsChecksZero) {
    const qint64 size = (qint64(1) << 32) + 7;
    PieceHeader header = PieceTwo();
    header.TotalSize = TotalSizeFor(size);
    header.LastBlock = 0;
    header.LastPiece = 0;
    // The two checks are 0 but the HeaderCrc is real, as ReadIntegrity finds the block: size and
    // recovery disks can be read before the piece is finished.
    SetUnderWay(header, IntegrityFor(size, 2));
    const std::optional<Integrity> block = ReadIntegrity(EncodeHeader(header));
    EXPECT_EQ(block, (Integrity{0, 0, 2, quint64(size), 2}));

    PieceHeader small = PieceTwo();
    SetIntegrity(small, 5, 6);
    // This size needs version 1, which has no block while the piece is under way, so the old block
    // is wiped and Reserved is left all zeros.
    SetUnderWay(small, IntegrityFor(1000000, 0));
    EXPECT_EQ(small.Reserved, (std::array<char, kReservedWidth>{}));
}

// A TotalSize of -1 means something only beside a sound version 2 block; otherwise the disk is
// damaged, and so is a size that 32-bit block numbers cannot reach.
TEST(LargeFileHeader, ASizeIsBelievedOnlyWithItsBlock) {
    PieceHeader header = PieceTwo();
    header.TotalSize = -1;
    // Neither a missing block nor a version 1 block can explain a TotalSize of -1, as neither
    // carries a size.
    EXPECT_EQ(SplitFileSize(header, std::nullopt), std::nullopt);
    EXPECT_EQ(SplitFileSize(header, Integrity{1, 2}), std::nullopt);
    EXPECT_EQ(SplitFileSize(header, Integrity{1, 2, 2, quint64(kMaxFileSize), 0}), kMaxFileSize);
    EXPECT_EQ(SplitFileSize(header, Integrity{1, 2, 2, quint64(kMaxFileSize) + 1, 0}),
              std::nullopt);
    // Taken as a signed number this would be -1 and pass a check against the upper limit alone, so
    // it must be refused as well.
    EXPECT_EQ(SplitFileSize(header, Integrity{1, 2, 2, ~quint64(0), 0}), std::nullopt);
    header.TotalSize = 1000000;
    EXPECT_EQ(SplitFileSize(header, std::nullopt), 1000000);
}

class PieceHeaderFile : public ::testing::Test {
  protected:
    // Serves drive C: from a folder of the host: path and drives.cRoot() / "REPORT.pkn" are the
    // same file. Built with the fixture, before the test body opens path.
    TestDrives drives;
    const QString path = QStringLiteral("C:\\REPORT.pkn");
};

TEST_F(PieceHeaderFile, WriteLeavesThePositionWhereTheDataBeginAndRewritesInPlace) {
    const QByteArray data = TestDrives::pattern(700);
    PieceHeader header = PieceTwo();
    header.LastBlock = 0;
    {
        platform::File file = platform::File::create(path);
        WriteHeader(file, header);
        EXPECT_EQ(file.position(), kHeaderSize);
        file.write(data.constData(), data.size());
        header.LastBlock = 1954;
        // The position is now 512 + 700 = 1212, so WriteHeader has to go back to the start itself,
        // and must not cut off or overwrite the data behind the header.
        WriteHeader(file, header);
        EXPECT_EQ(file.position(), kHeaderSize);
        file.close();
    }
    const QByteArray onDisk = TestDrives::readHostFile(drives.cRoot() / "REPORT.pkn");
    const HeaderBytes expected = EncodeHeader(header);
    EXPECT_EQ(onDisk.left(kHeaderSize), QByteArray(expected.data(), kHeaderSize));
    EXPECT_EQ(onDisk.mid(kHeaderSize), data);
}

TEST_F(PieceHeaderFile, ReadTakesTheFirst512BytesFromAnyPosition) {
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.pkn",
                              QByteArray::fromHex(kPieceTwoHex) + QByteArray("block one"));
    platform::File file = platform::File::openRead(path);
    // Past the end of this file of 521 bytes, so ReadHeader cannot rely on where the position
    // stands.
    file.seek(600);
    EXPECT_EQ(ReadHeader(file), PieceTwo());
    EXPECT_EQ(file.position(), kHeaderSize);
    char first[5] = {};
    EXPECT_EQ(file.read(first, 5), 5);
    EXPECT_EQ(QByteArray(first, 5), QByteArray("block"));
}

// A name too long for its field is cut; read back and encoded again it may take other bytes
// (a name that needed UTF-8 can fit Shift-JIS once cut), so the block is read from the bytes.
TEST_F(PieceHeaderFile, TheBlockIsReadFromTheBytesAsWrittenWhateverTheName) {
    // The second name has é, which Shift-JIS lacks, so it goes in as UTF-8 at 3 bytes for each of
    // the 130 characters before it. At most 85 of them fit 256 bytes, and those alone fit
    // Shift-JIS at 2 bytes each.
    for (const QString& name :
         {QStringLiteral("REPORT.DOC"), QString(130, QChar(0x3042)) + QStringLiteral("é.txt")}) {
        PieceHeader header = PieceTwo();
        header.FileName = name;
        SetIntegrity(header, 0xCAFEF00D, 0x0BADBEEF);
        {
            platform::File file = platform::File::create(path);
            WriteHeader(file, header);
            file.write("data", 4);
            file.close();
        }
        platform::File file = platform::File::openRead(path);
        const HeaderBytes bytes = ReadHeaderBytes(file);
        EXPECT_EQ(file.position(), kHeaderSize);
        // The bytes are compared with the header as first encoded, not with one decoded and
        // encoded again, whose name bytes may differ and would void the HeaderCrc.
        EXPECT_EQ(HexOf(bytes), HexOf(EncodeHeader(header)));
        EXPECT_EQ(ReadIntegrity(bytes), (Integrity{0xCAFEF00D, 0x0BADBEEF})) << name.size();
        EXPECT_EQ(ReadHeader(file), DecodeHeader(bytes));
    }
}

TEST_F(PieceHeaderFile, AFileShorterThanAHeaderIsInputPastTheEnd) {
    // 511 is the near miss, one byte short; a partly filled header must not be returned.
    for (const int size : {0, 1, 511}) {
        TestDrives::writeHostFile(drives.cRoot() / "REPORT.pkn", QByteArray(size, ' '));
        platform::File file = platform::File::openRead(path);
        try {
            ReadHeader(file);
            ADD_FAILURE() << "read a header from " << size << " bytes";
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.number(), platform::ErrInputPastEnd) << size;
        }
    }
}

}  // namespace
