// Two splits of two files of one name into one folder at once, each on a thread of its own, held
// and let go by the test so that the order is certain where it matters. A split owns the folder
// it writes its pieces in: the second is refused before it writes anything, and never a set of
// pieces of both files is reported finished.

#include "engine/header/PieceHeader.h"
#include "engine/run/PieceSet.h"
#include "engine/run/SplitFile.h"
#include "platform/files/File.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

// A point a run stops at until the test lets it go; the test can wait until the run is there.
class Gate {
  public:
    void Stop() {
        std::unique_lock lock(mutex_);
        arrived_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void WaitUntilThere() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return arrived_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool open_ = false;
};

enum class HeldAt {
    FirstBlocks,  // its first blocks written, the folder claimed
    Start,        // its first pass, before anything is claimed or written
};

// A split's front end that stops at the gate once, where its row says.
class HeldFrontEnd : public ScriptedFrontEnd {
  public:
    HeldFrontEnd(Gate& gate, HeldAt at) : gate_(gate), at_(at) {}
    void ShowProgress(qint64 blocks, qint64 total) override {
        ScriptedFrontEnd::ShowProgress(blocks, total);
        if (at_ == HeldAt::FirstBlocks && blocks > 0) {
            StopOnce();
        }
    }
    bool Yield() override {
        if (at_ == HeldAt::Start) {
            StopOnce();
        }
        return ScriptedFrontEnd::Yield();
    }

  private:
    void StopOnce() {
        if (!stopped_) {
            stopped_ = true;
            gate_.Stop();
        }
    }
    Gate& gate_;
    HeldAt at_;
    bool stopped_ = false;
};

// 10 blocks in pieces of 3: four pieces side by side in C:\SET, REPORT.pkn to REPORT_00004.pkn.
constexpr qint64 kSourceSize = 5000;
constexpr int kPieces = 4;

OperationRequest SplitOf(const QString& folder) {
    OperationRequest request;
    request.SourcePath = folder;
    request.SourceFileName = QStringLiteral("REPORT.DOC");
    request.TargetPath = QStringLiteral("C:\\SET\\");
    request.TargetFileName = QStringLiteral("REPORT.pkn");
    request.DiskOneInPlace = true;
    request.PieceCapacity = 512 + 3 * 512;
    return request;
}

class TwoSplitThreads : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        first = TestDrives::pattern(kSourceSize, 1);
        second = TestDrives::pattern(kSourceSize, 2);
        TestDrives::writeHostFile(drives.cRoot() / "ONE" / "REPORT.DOC", first);
        TestDrives::writeHostFile(drives.cRoot() / "TWO" / "REPORT.DOC", second);
        fs::create_directories(drives.cRoot() / "SET");
    }

    // The pieces in C:\SET, disk by disk.
    std::vector<fs::path> Pieces() const {
        std::vector<fs::path> pieces{drives.cRoot() / "SET" / "REPORT.pkn"};
        for (qint16 disk = 2; disk <= kPieces + 1; ++disk) {
            const fs::path beside =
                drives.cRoot() / "SET" /
                PieceFileNameOnDisk(QStringLiteral("REPORT.pkn"), disk).toStdString();
            if (fs::exists(beside)) {
                pieces.push_back(beside);
            }
        }
        return pieces;
    }

    // The file the pieces in C:\SET carry, when they are one finished set of one split; an empty
    // array when they are not.
    QByteArray SetInTheFolder() const {
        QByteArray data;
        QString stamp;
        const std::vector<fs::path> pieces = Pieces();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const QByteArray bytes = TestDrives::readHostFile(pieces[i]);
            HeaderBytes raw{};
            std::copy_n(bytes.constData(), kHeaderSize, raw.begin());
            const PieceHeader header = DecodeHeader(raw);
            if (header.PieceNumber != qint16(i + 1) || (i > 0 && header.SplitStamp != stamp) ||
                header.FirstBlock != qint32(data.size() / 512 + 1) ||
                (header.LastPiece > 0) != (i + 1 == pieces.size())) {
                return {};
            }
            stamp = header.SplitStamp;
            data += bytes.mid(kHeaderSize);
        }
        return data.left(kSourceSize);
    }

    bool NoLockFileLeft() const { return fs::is_empty(runtime.path().toStdString()); }

    QTemporaryDir runtime;
    EnvironmentValue runtimeDir{"XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()};
    TestDrives drives;
    QByteArray first;
    QByteArray second;
};

// The first split is held with its first blocks written; the second, on another thread, is
// refused before it writes a piece; the first then ends with its own set whole.
TEST_F(TwoSplitThreads, TheSecondIntoAFolderTheFirstIsWritingIsRefused) {
    Gate gate;
    HeldFrontEnd heldFirst(gate, HeldAt::FirstBlocks);
    OperationResult one;
    std::thread firstRun([&] { one = SplitFile(SplitOf(QStringLiteral("C:\\ONE\\")), heldFirst); });
    gate.WaitUntilThere();
    const QByteArray diskOne = TestDrives::readHostFile(drives.cRoot() / "SET" / "REPORT.pkn");

    ScriptedFrontEnd secondFrontEnd;
    OperationResult two;
    std::thread secondRun(
        [&] { two = SplitFile(SplitOf(QStringLiteral("C:\\TWO\\")), secondFrontEnd); });
    secondRun.join();
    EXPECT_EQ(two.Outcome, OperationOutcome::Failed) << secondFrontEnd.log.join('|').toStdString();
    EXPECT_EQ(two.Reason, OperationReason::AnotherRunWriting);
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "SET" / "REPORT.pkn"), diskOne)
        << "the second run wrote over the first one's piece";
    EXPECT_EQ(Pieces().size(), 1u);

    gate.Open();
    firstRun.join();
    EXPECT_EQ(one.Outcome, OperationOutcome::Finished) << heldFirst.log.join('|').toStdString();
    EXPECT_EQ(Pieces().size(), std::size_t(kPieces));
    EXPECT_TRUE(SetInTheFolder() == first) << "the folder holds no whole set of the first file";
    EXPECT_TRUE(NoLockFileLeft());
}

// Both are held before either has claimed the folder, then let go at once: whichever claims it
// first writes its set, and the other is refused or comes after it has finished. Either way a
// run that says it finished left its own set whole, and the folder holds one set of one file.
TEST_F(TwoSplitThreads, LetGoTogetherTheyNeverMixTheirPieces) {
    Gate gates[2];
    HeldFrontEnd frontEnds[2] = {{gates[0], HeldAt::Start}, {gates[1], HeldAt::Start}};
    const QString folders[2] = {QStringLiteral("C:\\ONE\\"), QStringLiteral("C:\\TWO\\")};
    const QByteArray* sources[2] = {&first, &second};
    OperationResult results[2];
    std::thread runs[2];
    for (int i = 0; i < 2; ++i) {
        runs[i] =
            std::thread([&, i] { results[i] = SplitFile(SplitOf(folders[i]), frontEnds[i]); });
    }
    gates[0].WaitUntilThere();
    gates[1].WaitUntilThere();
    EXPECT_TRUE(fs::is_empty(drives.cRoot() / "SET")) << "a piece was written before a claim";
    gates[0].Open();
    gates[1].Open();
    for (std::thread& run : runs) {
        run.join();
    }

    const QByteArray inFolder = SetInTheFolder();
    EXPECT_TRUE(inFolder == first || inFolder == second) << "no whole set of one file is there";
    int finished = 0;
    for (int i = 0; i < 2; ++i) {
        const OperationResult& result = results[i];
        if (result.Outcome == OperationOutcome::Finished) {
            ++finished;
            continue;
        }
        EXPECT_EQ(result.Outcome, OperationOutcome::Failed)
            << frontEnds[i].log.join('|').toStdString();
        EXPECT_EQ(result.Reason, OperationReason::AnotherRunWriting);
        // The one that was refused is not the one whose set is there.
        EXPECT_FALSE(inFolder == *sources[i])
            << "run " << i << " was refused, yet its set is there";
    }
    EXPECT_GE(finished, 1);
    EXPECT_TRUE(NoLockFileLeft());
}

}  // namespace
}  // namespace porukano::testing
