// The split moves its blocks in runs; what it leaves on the disks is byte for byte what a split
// that moves one block per call leaves, whatever the disks take. The one-block split below is
// the reference: it is kept here only, and it is the old way written plainly (a header, then
// one 512-byte write per block until the disk or the piece's capacity is full), with the check
// of each finished piece computed block by block with zlib.

#include "engine/header/FileTime.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "tests/engine/split/SplitRig.h"
#include "ui/Globals.h"

#include <signal.h>
#include <sys/resource.h>
#include <zlib.h>

#include <QStringList>

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

using platform::File;
using platform::FileError;

const QString kSourceDos = QStringLiteral("C:\\REPORT.DOC");

// Where the reference puts the piece of the k-th disk given (from 0), and how that disk is put
// in.
struct ReferenceTarget {
    std::function<QString(int k)> piecePath;
    std::function<void(int k)> putIn;
};

// The header every piece of the set starts from: the source's particulars and `stamp`.
PieceHeader HeaderOfSource(qint64 size, const QString& stamp) {
    PieceHeader header;
    header.FileName = QStringLiteral("REPORT.DOC");
    header.TotalSize = qint32(size);
    header.FileTime = FileTimeText(platform::FileDateTime(kSourceDos));
    header.FileAttributes = platform::FileAttributes(kSourceDos);
    header.SplitStamp = stamp;
    return header;
}

// The reference: one block per write, in `disks` disks given in turn. Returns how many disks it
// used.
int SplitOneBlockAtATime(const QByteArray& source, PieceHeader header, qint64 capacity,
                         const ReferenceTarget& target, int disks) {
    const qint32 blocks = qint32((source.size() + 511) / 512);
    const auto* bytes = reinterpret_cast<const Bytef*>(source.constData());
    const quint32 fileCrc = quint32(crc32(0, bytes, uInt(source.size())));
    qint32 block = 1;
    qint16 number = 1;
    int k = 0;
    for (; block <= blocks && k < disks; ++k) {
        if (target.putIn) {
            target.putIn(k);
        }
        const QString path = target.piecePath(k);
        header.PieceNumber = number;
        header.FirstBlock = block;
        header.LastBlock = 0;
        header.LastPiece = 0;
        header.Reserved = {};
        uLong dataCrc = crc32(0, nullptr, 0);
        File piece = File::create(path);
        bool full = false;
        try {
            WriteHeader(piece, header);
        } catch (const FileError& error) {
            EXPECT_EQ(error.number(), platform::ErrDiskFull);
            full = true;
        }
        while (!full && block <= blocks) {
            const qint64 from = qint64(block - 1) * 512;
            const qint64 length = std::min<qint64>(512, source.size() - from);
            const qint64 pieceBytes = 512 + qint64(block - header.FirstBlock) * 512;
            if (capacity > 0 && pieceBytes + length > capacity) {
                break;
            }
            try {
                piece.write(source.constData() + from, length);
            } catch (const FileError& error) {
                EXPECT_EQ(error.number(), platform::ErrDiskFull);
                break;
            }
            dataCrc = crc32(dataCrc, bytes + from, uInt(length));
            ++block;
        }
        piece.close();
        if (block > blocks) {
            header.LastBlock = block - 1;
            header.LastPiece = 1;
        } else if (block > header.FirstBlock) {
            header.LastBlock = block - 1;
        } else {
            platform::DeleteFile(path);
            continue;
        }
        SetIntegrity(header, quint32(dataCrc), header.LastPiece == 1 ? fileCrc : 0);
        File again = File::openReadWrite(path);
        WriteHeader(again, header);
        again.close();
        ++number;
    }
    EXPECT_GT(block, blocks) << "the reference ran out of disks";
    return k;
}

// Every progress the split shows, in order.
class ProgressLog : public RecordingFrontEnd {
  public:
    void ShowProgress(qint64 blocks, qint64 total) override {
        shown.push_back(blocks);
        EXPECT_EQ(total, expectedTotal);
        RecordingFrontEnd::ShowProgress(blocks, total);
    }
    std::vector<qint32> shown;
    qint32 expectedTotal = 0;
};

std::vector<qint32> OneToN(qint32 n) {
    std::vector<qint32> all(std::size_t(std::max(0, n)));
    for (qint32 i = 0; i < n; ++i) {
        all[std::size_t(i)] = i + 1;
    }
    return all;
}

struct Sizes {
    const char* name;
    qint64 size;                // of the source
    std::vector<qint64> disks;  // put in one per prompt, in this order
    qint64 pieceCapacity = 0;   // of the request
    int piecesOfTheSet = 0;     // how many pieces the set ends with
};

void PrintTo(const Sizes& c, std::ostream* os) {
    *os << c.name;
}

constexpr qint64 B(int blocks) {
    return qint64(blocks) * 512;
}
constexpr qint64 kHuge = qint64(64) << 20;

class SplitInRuns : public SplitTest, public ::testing::WithParamInterface<Sizes> {
  protected:
    // The split as the program runs it, with the request's capacity.
    OperationResult RunWithCapacity(qint64 capacity, ProgressLog& log) {
        OperationRequest request;
        request.SourcePath = SourcePath;
        request.SourceFileName = SourceFileName;
        request.TargetPath = TargetPath;
        request.TargetFileName = TargetFileName;
        request.PieceCapacity = capacity;
        // Each piece in a place of its own, as pkn --size cuts them: a piece at its capacity
        // goes on on the next disk, as after a full disk. (Without a place of its own for each,
        // the next piece goes beside it on the same disk.)
        request.PieceDirectory = [](qint16) { return QStringLiteral("A:\\"); };
        const int descriptors = TestDrives::openDescriptors();
        const OperationResult result = SplitFile(request, log);
        EXPECT_EQ(TestDrives::openDescriptors(), descriptors);
        return result;
    }
};

TEST_P(SplitInRuns, LeavesTheBytesOfTheOneBlockSplitOnEveryDisk) {
    const Sizes& c = GetParam();
    const QByteArray source = MakeSource(c.size);
    for (const qint64 capacity : c.disks) {
        drives.a().addDisk(capacity);
    }
    InsertInTurn(int(c.disks.size()));
    ProgressLog log;
    log.expectedTotal = qint32(c.size);
    ASSERT_EQ(RunWithCapacity(c.pieceCapacity, log).Outcome, OperationOutcome::Finished);
    EXPECT_TRUE(user.scriptExhausted()) << "the split used fewer disks than the reference";

    // The same disks, fresh, for the reference; its stamp is the split's.
    const auto first = PieceOn(0).has_value() ? PieceOn(0) : PieceOn(1);
    ASSERT_TRUE(first.has_value());
    const int offset = drives.a().diskCount();
    for (const qint64 capacity : c.disks) {
        drives.a().addDisk(capacity);
    }
    const int used = SplitOneBlockAtATime(source, HeaderOfSource(c.size, first->header.SplitStamp),
                                          c.pieceCapacity,
                                          {[](int) { return QStringLiteral("A:\\REPORT.pkn"); },
                                           [&](int k) { drives.a().insert(offset + k); }},
                                          int(c.disks.size()));
    EXPECT_EQ(used, int(c.disks.size())) << "the split and the reference used other disks";

    int pieces = 0;
    for (int k = 0; k < int(c.disks.size()); ++k) {
        SCOPED_TRACE(::testing::Message() << "disk " << k);
        const auto ours = PieceOn(k);
        const auto theirs = PieceOn(offset + k);
        ASSERT_EQ(ours.has_value(), theirs.has_value());
        if (ours.has_value()) {
            ++pieces;
            EXPECT_EQ(ours->bytes.size(), theirs->bytes.size());
            EXPECT_TRUE(ours->bytes == theirs->bytes) << "the pieces differ";
        }
    }
    EXPECT_EQ(pieces, c.piecesOfTheSet);
    // Each block shown once, in order, with the file's size as the total.
    EXPECT_TRUE(log.shown == OneToN(qint32((c.size + 511) / 512)));
}

constexpr int R = kRun;

INSTANTIATE_TEST_SUITE_P(
    Capacities, SplitInRuns,
    ::testing::Values(
        // Disks that run full in the middle of a run, at its end, and after some bytes of a
        // block.
        Sizes{"ExactlyNBlocks", B(1000) + 300, {Blocks(700), Blocks(700)}, 0, 2},
        Sizes{"ExactlyOneRun", B(3 * R), {Blocks(R), Blocks(R), Blocks(R)}, 0, 3},
        Sizes{"NBlocksAndOneByte", B(1000) + 300, {Blocks(700) + 1, Blocks(700) + 1}, 0, 2},
        Sizes{"NBlocksAnd511Bytes", B(1000), {Blocks(300) + 511, Blocks(800) + 511}, 0, 2},
        Sizes{"ManySmallDisks",
              B(2000) + 1,
              {Blocks(450) + 37, Blocks(450) + 37, Blocks(450) + 37, Blocks(450) + 37,
               Blocks(450) + 37},
              0,
              5},
        Sizes{"DisksLargerThanTwoRuns", B(5 * R) + 77, {Blocks(2 * R + 5), Blocks(3 * R)}, 0, 2},
        // A disk that takes not one block: its piece goes, the same number is asked again.
        Sizes{"LessThanOneBlockOnDiskOne", B(900) + 12, {Blocks(0) + 400, Blocks(1000)}, 0, 1},
        Sizes{"LessThanOneBlockMidSet", B(1500), {Blocks(700), Blocks(0), 300, Blocks(900)}, 0, 2},
        // The full disk comes on the very last block.
        Sizes{"FullOnTheVeryLastBlock", B(1000) + 100, {Blocks(1000), Blocks(10)}, 0, 2},
        Sizes{"FullOnTheLastBlockOfAMultiple", B(2 * R), {Blocks(2 * R - 1), Blocks(10)}, 0, 2},
        Sizes{"FillsTheLastDiskExactly", B(1400), {Blocks(700), Blocks(700)}, 0, 2},
        Sizes{"OneShortBlock", 100, {Blocks(1)}, 0, 1},
        // A piece's capacity in the request: full as a full disk, at whole blocks.
        Sizes{"CapacityOfNBlocks", B(1000) + 300, {kHuge, kHuge}, Blocks(700), 2},
        Sizes{"CapacityOfNBlocksAndOneByte", B(1000) + 300, {kHuge, kHuge}, Blocks(700) + 1, 2},
        Sizes{"CapacityOfNBlocksAnd511Bytes",
              B(1000),
              {kHuge, kHuge, kHuge, kHuge},
              Blocks(300) + 511,
              4},
        Sizes{"CapacityOfOneRun", B(2 * R) + 1, {kHuge, kHuge, kHuge}, Blocks(R), 3},
        Sizes{"CapacityTakesTheShortLastBlockExactly", B(999) + 100, {kHuge}, Blocks(999) + 100, 1},
        Sizes{"CapacityOneByteShortOfTheLastBlock",
              B(999) + 100,
              {kHuge, kHuge},
              Blocks(999) + 99,
              2},
        Sizes{"DiskFullBeforeTheCapacity",
              B(1500),
              {Blocks(600) + 100, Blocks(600) + 100, Blocks(600) + 100},
              Blocks(700),
              3}),
    [](const auto& info) { return std::string(info.param.name); });

// A host file system that runs full in the middle of a block: the kernel takes part of the run's
// write, then refuses the rest. A file size limit plays the full disk, the same for every piece.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

QString Folder(const char* set, int disk) {
    return QStringLiteral("C:\\%1\\%2\\").arg(QLatin1String(set)).arg(disk);
}

TEST_F(SplitTest, PartOfABlockThatFittedStaysBehindTheLastBlockAsInTheOneBlockSplit) {
    constexpr int kBlocksThatFit = 700;
    constexpr int kBytesOfTheNext = 200;
    const QByteArray source = MakeSource(B(2000) + 5);
    for (const char* set : {"SET", "REF"}) {
        for (int disk = 1; disk <= 3; ++disk) {
            fs::create_directories(drives.cRoot() / set / std::to_string(disk));
        }
    }
    user.thenAnswer(platform::IdOk, 3);
    ProgressLog log;
    log.expectedTotal = qint32(source.size());
    OperationRequest request;
    request.SourcePath = SourcePath;
    request.SourceFileName = SourceFileName;
    request.TargetFileName = TargetFileName;
    request.PieceDirectory = [](qint16 disk) { return Folder("SET", disk); };
    int used = 0;
    {
        const FileSizeLimit limit(rlim_t(Blocks(kBlocksThatFit) + kBytesOfTheNext));
        ASSERT_EQ(SplitFile(request, log).Outcome, OperationOutcome::Finished);
        const auto piece1 = TestDrives::readHostFile(drives.cRoot() / "SET" / "1" / "REPORT.pkn");
        ASSERT_GE(piece1.size(), kHeaderSize);
        HeaderBytes head{};
        std::copy(piece1.begin(), piece1.begin() + kHeaderSize, head.begin());
        used = SplitOneBlockAtATime(
            source, HeaderOfSource(source.size(), DecodeHeader(head).SplitStamp), 0,
            {[](int k) { return Folder("REF", k + 1) + QStringLiteral("REPORT.pkn"); }, {}}, 3);
    }
    EXPECT_EQ(used, 3);
    EXPECT_TRUE(log.shown == OneToN(qint32((source.size() + 511) / 512)));
    for (int disk = 1; disk <= 3; ++disk) {
        SCOPED_TRACE(::testing::Message() << "disk " << disk);
        const auto name = std::to_string(disk);
        const QByteArray ours =
            TestDrives::readHostFile(drives.cRoot() / "SET" / name / "REPORT.pkn");
        const QByteArray theirs =
            TestDrives::readHostFile(drives.cRoot() / "REF" / name / "REPORT.pkn");
        EXPECT_TRUE(ours == theirs) << "the pieces differ";
        ASSERT_GE(ours.size(), kHeaderSize);
        HeaderBytes head{};
        std::copy(ours.begin(), ours.begin() + kHeaderSize, head.begin());
        const PieceHeader h = DecodeHeader(head);
        EXPECT_EQ(h.FirstBlock, (disk - 1) * kBlocksThatFit + 1);
        if (disk < 3) {
            // The blocks the header names, then the start of the next block, which the next
            // disk carries again in full.
            EXPECT_EQ(h.LastBlock, disk * kBlocksThatFit);
            EXPECT_EQ(ours.size(), Blocks(kBlocksThatFit) + kBytesOfTheNext);
            EXPECT_TRUE(ours.mid(kHeaderSize) == source.mid(B((disk - 1) * kBlocksThatFit),
                                                            B(kBlocksThatFit) + kBytesOfTheNext));
        } else {
            EXPECT_EQ(h.LastBlock, 2001);
            EXPECT_EQ(h.LastPiece, 1);
        }
    }
}

}  // namespace
}  // namespace porukano::testing
