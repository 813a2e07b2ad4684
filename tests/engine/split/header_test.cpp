// The header of a finished piece byte for byte, its check included, and the zeros a piece under
// way carries where the check goes.

#include "platform/files/FileSystem.h"
#include "tests/engine/split/SplitRig.h"
#include "ui/Globals.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <filesystem>

namespace porukano::testing {
namespace {

template <typename T>
void Put(QByteArray& bytes, int at, T value) {
    qToLittleEndian(value, bytes.data() + at);
}

void PutText(QByteArray& bytes, int at, int width, const QByteArray& text) {
    bytes.replace(at, width, text.leftJustified(width, ' ', true));
}

struct Finished {
    int number;
    int first;
    int last;
    qint16 lastPiece;
    quint32 dataCrc;
    quint32 fileCrc;
};

// What the header of a finished piece of C:\REPORT.DOC holds, written out field by field.
QByteArray ExpectedHeader(qint32 size, const QByteArray& stamp, const Finished& f) {
    QByteArray h(kHeaderSize, '\0');
    PutText(h, 0, 256, "REPORT.DOC");
    Put<qint32>(h, 256, size);
    PutText(h, 260, 16, "19960307T090502");
    Put<qint16>(h, 276, platform::FileAttributes(QStringLiteral("C:\\REPORT.DOC")));
    Put<qint16>(h, 278, qint16(f.number));
    h.replace(280, 16, stamp);
    Put<qint32>(h, 296, f.first);
    Put<qint32>(h, 300, f.last);
    Put<qint16>(h, 304, f.lastPiece);
    h.replace(306, 4, "PKNi");
    Put<quint16>(h, 310, 1);
    Put<quint32>(h, 312, f.dataCrc);
    Put<quint32>(h, 316, f.fileCrc);
    Put<quint32>(h, 320,
                 quint32(crc32(0, reinterpret_cast<const Bytef*>(h.constData()), uInt(320))));
    return h;
}

TEST_F(SplitTest, FinishedHeadersHoldEveryFieldAndTheirCheckByteForByte) {
    // Six blocks, the last of 100 bytes: three on disk 1, three on disk 2.
    const QByteArray source = MakeSource(5 * 512 + 100);
    AddDisks({Blocks(3), Blocks(10)});
    InsertInTurn(2);
    Run();

    const auto one = PieceOn(0);
    const auto two = PieceOn(1);
    ASSERT_TRUE(one.has_value() && two.has_value());
    // The stamp is the clock's: the same in both pieces, blank-filled.
    const QByteArray stamp = one->bytes.mid(280, 16);
    EXPECT_EQ(two->bytes.mid(280, 16), stamp);
    EXPECT_FALSE(stamp.trimmed().isEmpty());
    EXPECT_EQ(stamp, one->header.SplitStamp.toLatin1().leftJustified(16, ' '));

    const Finished first{1, 1, 3, 0, CrcOf(source.left(3 * 512)), 0};
    const Finished last{2, 4, 6, 1, CrcOf(source.mid(3 * 512)), CrcOf(source)};
    EXPECT_EQ(one->bytes.left(kHeaderSize).toHex(),
              ExpectedHeader(qint32(source.size()), stamp, first).toHex());
    EXPECT_EQ(two->bytes.left(kHeaderSize).toHex(),
              ExpectedHeader(qint32(source.size()), stamp, last).toHex());
    EXPECT_EQ(one->bytes.mid(kHeaderSize), source.left(3 * 512));
    EXPECT_EQ(two->bytes.mid(kHeaderSize), source.mid(3 * 512));
}

TEST_F(SplitTest, APieceUnderWayCarriesZerosWhereTheCheckGoes) {
    // A piece chosen in the main window earlier left its reserved bytes in the header it shows.
    CurrentHeader.Reserved.fill('\x5a');
    const QByteArray source = MakeSource(qint64(3 * kRun) * 512);
    AddDisks({Blocks(2 * kRun), Blocks(2 * kRun)});
    InsertInTurn(2);
    std::vector<QByteArray> underWay;
    user.onYield = [&] {
        if (const auto piece = PieceOn(drives.a().inserted().value_or(0))) {
            underWay.push_back(piece->bytes.left(kHeaderSize));
        }
    };
    Run();

    // Seen between the runs of disk 1 and of disk 2.
    ASSERT_GE(underWay.size(), 2u);
    for (const QByteArray& header : underWay) {
        EXPECT_EQ(header.mid(306), QByteArray(206, '\0'));
        EXPECT_EQ(qFromLittleEndian<qint32>(header.constData() + 300), 0) << "LastBlock";
    }
    ExpectSet({0, 1}, source);
}

// What a split of a file under 2 GiB writes is what it wrote before large files were carried:
// version 1 of the check, TotalSize itself, every byte of every piece.
TEST_F(SplitTest, AMillionByteFileIsWrittenAsBeforeByteForByte) {
    const QByteArray source = MakeSource(1000000);
    AddDisks({Blocks(1400), Blocks(1000)});
    InsertInTurn(2);
    Run();

    const auto one = PieceOn(0);
    const auto two = PieceOn(1);
    ASSERT_TRUE(one.has_value() && two.has_value());
    const QByteArray stamp = one->bytes.mid(280, 16);
    const Finished first{1, 1, 1400, 0, CrcOf(source.left(1400 * 512)), 0};
    const Finished last{2, 1401, 1954, 1, CrcOf(source.mid(1400 * 512)), CrcOf(source)};
    EXPECT_TRUE(one->bytes == ExpectedHeader(1000000, stamp, first) + source.left(1400 * 512));
    EXPECT_TRUE(two->bytes == ExpectedHeader(1000000, stamp, last) + source.mid(1400 * 512));
}

// A piece under way of a file of 2 GiB or more already says how large its file is, in a block
// whose own check holds, while its data checks and LastBlock are still 0.
TEST_F(SplitTest, APieceUnderWayOfALargeFileCarriesVersion2AndTheSize) {
    const qint64 size = (qint64(1) << 31) + 512;
    MakeSource(0);
    std::filesystem::resize_file(drives.cRoot() / "REPORT.DOC", std::uintmax_t(size));
    AddDisks({Blocks(4 * kRun)});
    InsertInTurn(1);
    std::optional<QByteArray> underWay;
    user.onYield = [&] {
        if (const auto piece = PieceOn(0); piece && !underWay) {
            underWay = piece->bytes.left(kHeaderSize);
            PressStop();
        }
    };
    Run();

    ASSERT_TRUE(underWay);
    HeaderBytes bytes{};
    std::copy(underWay->begin(), underWay->end(), bytes.begin());
    EXPECT_EQ(ReadIntegrity(bytes), (Integrity{0, 0, 2, quint64(size), 0}));
    EXPECT_EQ(DecodeHeader(bytes).TotalSize, -1);
    EXPECT_EQ(DecodeHeader(bytes).LastBlock, 0);
    EXPECT_EQ(DecodeHeader(bytes).FirstBlock, 1);
}

}  // namespace
}  // namespace porukano::testing
