// What a split leaves on its disks when nothing goes wrong.

#include "engine/run/SplitFile.h"
#include "tests/engine/split/SplitRig.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <QFile>

#include <fstream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PORUKANO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PORUKANO_ASAN 1
#endif
#if PORUKANO_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

struct Layout {
    const char* name;
    qint64 size;
    std::vector<qint64> disks;    // put in one per prompt, in this order
    std::vector<int> prompts;     // the disk numbers asked for
    std::vector<int> setDisks;    // the disks that carry the set, in piece order
    std::vector<int> lastBlocks;  // LastBlock of each of those pieces
};

void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.name;
}

class SplitLayout : public SplitTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(SplitLayout, PutsEveryBlockOnceOnTheDisksThatTakeIt) {
    const Layout& c = GetParam();
    const QByteArray source = MakeSource(c.size);
    for (const qint64 capacity : c.disks) {
        drives.a().addDisk(capacity);
    }
    InsertInTurn(int(c.disks.size()));
    Run();

    QStringList prompts;
    for (const int n : c.prompts) {
        prompts << Prompt(n);
    }
    EXPECT_EQ(Prompts(), prompts);
    ExpectSet(c.setDisks, source);
    for (std::size_t i = 0; i < c.setDisks.size(); ++i) {
        const auto piece = PieceOn(c.setDisks[i]);
        ASSERT_TRUE(piece.has_value());
        EXPECT_EQ(piece->header.LastBlock, c.lastBlocks[i]) << "piece " << i + 1;
    }
    for (int disk = 0; disk < int(c.disks.size()); ++disk) {
        if (std::find(c.setDisks.begin(), c.setDisks.end(), disk) == c.setDisks.end()) {
            EXPECT_FALSE(PieceOn(disk).has_value()) << "disk " << disk;
        }
    }

    ASSERT_FALSE(user.events().empty());
    EXPECT_EQ(user.events().back().text, QStringLiteral("ファイルの分割を終了しました"));
    EXPECT_EQ(user.events().back().style, 0);
    EXPECT_EQ(TheExecForm().MessageLabel->caption(),
              QStringLiteral("ディスク #%1 分割終了").arg(c.prompts.back()));
    EXPECT_EQ(TheExecForm().FileNameLabel->caption(), QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(TheExecForm().FileSizeLabel->caption(), QString::number(c.size));
    EXPECT_EQ(TheExecForm().FileTimeLabel->caption(), QStringLiteral("96/03/07    09:05:02"));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SplitLayout,
    ::testing::Values(
        Layout{"OneDisk", 1300, {Blocks(10)}, {1}, {0}, {3}},
        Layout{"SeveralDisks",
               100 * 512 + 17,
               {Blocks(40), Blocks(40), Blocks(40)},
               {1, 2, 3},
               {0, 1, 2},
               {40, 80, 101}},
        Layout{"FullOnTheLastBlock",
               10 * 512 + 100,
               {Blocks(10), Blocks(10)},
               {1, 2},
               {0, 1},
               {10, 11}},
        Layout{"MultipleOf512",
               20 * 512,
               {Blocks(8), Blocks(8), Blocks(8)},
               {1, 2, 3},
               {0, 1, 2},
               {8, 16, 20}},
        Layout{
            "FillsTheLastDiskExactly", 16 * 512, {Blocks(8), Blocks(8)}, {1, 2}, {0, 1}, {8, 16}},
        Layout{"OneByte", 1, {Blocks(10)}, {1}, {0}, {1}},
        Layout{"NoBlockFitsOnDiskOne", 2000, {512, Blocks(10)}, {1, 1}, {1}, {4}},
        Layout{
            "NoBlockFitsOnDiskTwo", 3000, {Blocks(4), 512, Blocks(10)}, {1, 2, 2}, {0, 2}, {4, 6}},
        Layout{"NotEvenTheHeaderFits", 2000, {300, Blocks(10)}, {1, 1}, {1}, {4}}),
    [](const auto& info) { return std::string(info.param.name); });

// Disks of 700 blocks: every disk sees a yield between two of its runs.
TEST_F(SplitTest, StatusAndBeepsOfAThreeDiskRunComeInOrder) {
    constexpr int kDisk = kRun + kRun / 2 - 68;
    const QByteArray source = MakeSource(qint64(3 * kDisk - 100) * 512);
    AddDisks({Blocks(kDisk), Blocks(kDisk), Blocks(kDisk)});
    InsertInTurn(3);
    QStringList whileWriting;
    user.onYield = [&] {
        const QString status = TheExecForm().MessageLabel->caption();
        if (whileWriting.isEmpty() || whileWriting.last() != status) {
            whileWriting << status;
        }
    };
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 分割準備]"),
                  QStringLiteral("beep [ディスク #1 分割中]"),
                  QStringLiteral("box 1 ディスク #2 をセットしてください [ディスク #2 分割準備]"),
                  QStringLiteral("beep [ディスク #2 分割中]"),
                  QStringLiteral("box 1 ディスク #3 をセットしてください [ディスク #3 分割準備]"),
                  QStringLiteral("beep [ディスク #3 分割終了]"),
                  QStringLiteral("box 0 ファイルの分割を終了しました [ディスク #3 分割終了]"),
              }));
    EXPECT_EQ(whileWriting, QStringList({QString(), QStringLiteral("ディスク #1 分割中"),
                                         QStringLiteral("ディスク #2 分割中"),
                                         QStringLiteral("ディスク #3 分割中")}));
    ExpectSet({0, 1, 2}, source);
    EXPECT_EQ(TheExecForm().ProcessLabel->caption(), QStringLiteral(" 100 ％"));
    EXPECT_EQ(TheExecForm().ProcessShape->widthTwips(), 3975);
}

TEST_F(SplitTest, MakesTheTargetDirectoriesOnEveryFreshDisk) {
    TargetPath = QStringLiteral("A:\\DATA\\SUB\\");
    PieceRelative = "DATA/SUB/REPORT.pkn";
    const QByteArray source = MakeSource(6 * 512);
    AddDisks({Blocks(4), Blocks(10)});
    InsertInTurn(2);
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(2)}));
    ExpectSet({0, 1}, source);
}

TEST_F(SplitTest, ReplacesALongerOldFileOfThePiecesName) {
    const QByteArray source = MakeSource(700);
    AddDisks({Blocks(100)});
    TestDrives::writeHostFile(drives.diskRoot(0) / "REPORT.pkn", TestDrives::pattern(20000, 3));
    InsertInTurn(1);
    Run();

    ExpectSet({0}, source);
}

// Heap bytes in use now: what the program holds, whatever the allocator keeps back for reuse.
qint64 LiveHeapBytes() {
#if PORUKANO_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const auto info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

bool SameFileData(const fs::path& a, qint64 offsetA, const fs::path& b, qint64 length) {
    std::ifstream fa(a, std::ios::binary);
    std::ifstream fb(b, std::ios::binary);
    fa.seekg(offsetA);
    std::vector<char> ba(1 << 20);
    std::vector<char> bb(1 << 20);
    for (qint64 done = 0; done < length;) {
        const auto n = std::streamsize(std::min<qint64>(length - done, qint64(ba.size())));
        if (!fa.read(ba.data(), n) || !fb.read(bb.data(), n) ||
            !std::equal(ba.begin(), ba.begin() + n, bb.begin())) {
            return false;
        }
        done += n;
    }
    return true;
}

TEST_F(SplitTest, MemoryStaysFlatWhileALargeFileIsSplit) {
    constexpr qint64 kSize = 32 << 20;
    const fs::path sourcePath = drives.cRoot() / "REPORT.DOC";
    {
        QFile out(QString::fromStdString(sourcePath.string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (qint64 i = 0; i < kSize / (1 << 20); ++i) {
            ASSERT_EQ(out.write(TestDrives::pattern(1 << 20, unsigned(i))), 1 << 20);
        }
    }
    TargetPath = QStringLiteral("C:\\OUT\\");
    user.thenAnswer(platform::IdOk);
    const qint64 before = LiveHeapBytes();
    qint64 peak = before;
    user.onYield = [&] { peak = std::max(peak, LiveHeapBytes()); };
    Run();

    EXPECT_LT(peak - before, kSize / 4);
    const fs::path piece = drives.cRoot() / "OUT" / "REPORT.pkn";
    EXPECT_EQ(fs::file_size(piece), std::uintmax_t(kHeaderSize + kSize));
    HeaderBytes head{};
    std::ifstream(piece, std::ios::binary).read(head.data(), kHeaderSize);
    const PieceHeader header = DecodeHeader(head);
    EXPECT_EQ(header.FirstBlock, 1);
    EXPECT_EQ(header.LastBlock, kSize / 512);
    EXPECT_EQ(header.LastPiece, 1);
    EXPECT_TRUE(SameFileData(piece, kHeaderSize, sourcePath, kSize));
}

}  // namespace
}  // namespace porukano::testing
