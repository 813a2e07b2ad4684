// What the assemble never writes over or through, and what it never calls finished: a link or a
// special file at the names it writes, a FIFO given as a piece, a file that came to the target's
// name during the run, and a Stop seen while the rebuilt file went to the medium. And a name of
// any length the host takes still gets its partial file.

#include "engine/run/AssembleFile.h"
#include "platform/files/FileError.h"
#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/NonRegularFiles.h"
#include "ui/Globals.h"

#include <QFile>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

const QString kFinished = QStringLiteral("ファイルの組立てを終了しました");
const QString kInterrupted = QStringLiteral("ファイルの組立てを中断しました");

bool IsRegular(const fs::path& path) {
    return fs::is_regular_file(fs::symlink_status(path));
}

// The names the assemble writes: the partial file, and the rebuilt file's own name.
enum class Written { PartialName, RebuiltName };

struct SpecialRow {
    Special kind;
    Written at;
};

class AssembleOntoASpecialName : public AssembleTest,
                                 public ::testing::WithParamInterface<SpecialRow> {};

// A link at the partial name is replaced by a file of the assemble's own; at the rebuilt file's
// name, only a regular file is ever replaced. Whatever a link points to keeps its bytes, and a
// FIFO or a device is refused with a message at once.
TEST_P(AssembleOntoASpecialName, NeverWritesThroughIt) {
    const SpecialRow& row = GetParam();
    const QByteArray source = TestDrives::pattern(12 * 512, 31);
    const std::vector<int> set = AddCheckedSet(source, {6, 6});
    const fs::path at = row.at == Written::PartialName ? PartialPath() : RebuiltPath();
    const fs::path outside = drives.cRoot() / "elsewhere";
    const std::string whyNot = MakeSpecial(row.kind, at, outside);
    if (!whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    InsertInTurn(set);
    Run();

    const bool link = row.kind == Special::LinkToAFile || row.kind == Special::DanglingLink;
    if (link && row.at == Written::PartialName) {
        EXPECT_EQ(user.boxTexts().last(), kFinished);
        EXPECT_TRUE(Rebuilt() == source);
        EXPECT_TRUE(IsRegular(RebuiltPath()));
    } else {
        user.expectFailureMessage(platform::ErrorText(platform::ErrNotRegularFile));
        EXPECT_FALSE(IsRegular(at));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(PartialPath())) && row.at != Written::PartialName)
        << "a partial file was left behind";
    if (row.kind == Special::LinkToAFile) {
        EXPECT_EQ(TestDrives::readHostFile(outside), QByteArray(kOutsideBytes));
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AssembleOntoASpecialName,
                         ::testing::Values(SpecialRow{Special::LinkToAFile, Written::PartialName},
                                           SpecialRow{Special::DanglingLink, Written::PartialName},
                                           SpecialRow{Special::Fifo, Written::PartialName},
                                           SpecialRow{Special::Device, Written::PartialName},
                                           SpecialRow{Special::LinkToAFile, Written::RebuiltName},
                                           SpecialRow{Special::DanglingLink, Written::RebuiltName},
                                           SpecialRow{Special::Fifo, Written::RebuiltName},
                                           SpecialRow{Special::Device, Written::RebuiltName}),
                         [](const auto& info) {
                             return std::string(NameOf(info.param.kind)) +
                                    (info.param.at == Written::PartialName ? "AtThePartialName"
                                                                           : "AtTheRebuiltName");
                         });

// The partial name a link at which points at the piece itself: the piece is read whole, not
// emptied before it is read.
TEST_F(AssembleTest, APartialNameLinkedToThePieceLeavesThePieceWhole) {
    const QByteArray source = TestDrives::pattern(6 * 512, 32);
    const std::vector<int> set = AddCheckedSet(source, {6});
    const fs::path piece = drives.diskRoot(set[0]) / "REPORT.pkn";
    const QByteArray before = TestDrives::readHostFile(piece);
    fs::create_symlink(piece, PartialPath());
    InsertInTurn(set);
    Run();

    EXPECT_EQ(user.boxTexts().last(), kFinished);
    EXPECT_TRUE(Rebuilt() == source);
    EXPECT_EQ(TestDrives::readHostFile(piece), before);
}

// A FIFO where disk 2's piece should be is refused with a message at once, never waited on.
TEST_F(AssembleTest, AFifoGivenAsAPieceIsRefusedAtOnce) {
    WriteOlderFile();
    const QByteArray source = TestDrives::pattern(12 * 512, 33);
    const std::vector<int> set = AddCheckedSet(source, {6, 6});
    fs::remove(drives.diskRoot(set[1]) / "REPORT.pkn");
    ASSERT_EQ(MakeSpecial(Special::Fifo, drives.diskRoot(set[1]) / "REPORT.pkn", {}), "");
    InsertInTurn(set);
    Run();

    ExpectFailureMessage(platform::ErrorText(platform::ErrNotRegularFile));
    ExpectOnlyTheOlderFile();
}

// A file that comes to the rebuilt file's name during a run that may not replace one stays, and
// the run fails with its message; nothing partial is left.
TEST_F(AssembleTest, AFileThatCameToTheNameDuringTheRunIsKeptWhenReplacingIsNotAllowed) {
    const QByteArray source = TestDrives::pattern(12 * 512, 34);
    const std::vector<int> set = AddCheckedSet(source, {6, 6});
    user.then(Insert(set[0]));
    user.then([this, &set](const QString&, int) {
        TestDrives::writeHostFile(RebuiltPath(), "came meanwhile");
        drives.a().insert(set[1]);
        return int(platform::IdOk);
    });
    OperationRequest request;
    request.SourcePath = SourcePath;
    request.SourceFileName = SourceFileName;
    request.TargetPath = TargetPath;
    request.TargetFileName = TargetFileName;
    request.ReplaceTarget = false;
    ProcessMode = 2;
    const OperationResult result = AssembleFile(request, run);
    ProcessMode = 0;

    EXPECT_EQ(result.Outcome, OperationOutcome::Failed);
    ExpectFailureMessage(platform::ErrorText(platform::ErrFileAlreadyExists));
    EXPECT_EQ(TestDrives::readHostFile(RebuiltPath()), QByteArray("came meanwhile"));
    EXPECT_FALSE(fs::exists(PartialPath()));
}

// The run's front end, with a stop asked for from the moment the partial file holds the whole
// file: while it goes to the medium, before it takes its name.
class StopOnceWhole : public RecordingFrontEnd {
  public:
    StopOnceWhole(fs::path partial, qint64 size) : partial_(std::move(partial)), size_(size) {}
    bool StopAsked() override {
        std::error_code ec;
        if (fs::file_size(partial_, ec) == std::uintmax_t(size_) && !ec) {
            seen = true;
        }
        return seen || RecordingFrontEnd::StopAsked();
    }
    bool seen = false;

  private:
    fs::path partial_;
    qint64 size_;
};

// A Stop that comes once every block is written, while the rebuilt file goes to the medium and
// before it takes its name, is an interrupted ending: the older file stays, nothing partial is
// left.
TEST_F(AssembleTest, AStopSeenBeforeTheRenameKeepsTheOlderFile) {
    WriteOlderFile();
    const QByteArray source = TestDrives::pattern(12 * 512, 35);
    InsertInTurn(AddCheckedSet(source, {6, 6}));
    OperationRequest request;
    request.SourcePath = SourcePath;
    request.SourceFileName = SourceFileName;
    request.TargetPath = TargetPath;
    request.TargetFileName = TargetFileName;
    StopOnceWhole late(PartialPath(), source.size());
    ProcessMode = 2;
    const OperationResult result = AssembleFile(request, late);
    ProcessMode = 0;

    EXPECT_TRUE(late.seen) << "the whole file was never seen before the run ended";
    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_EQ(user.boxTexts().last(), kInterrupted);
    ExpectOnlyTheOlderFile();
}

// Names up to the longest a host directory takes, in one byte a character or in three.
class AssembleALongName : public AssembleTest, public ::testing::WithParamInterface<QString> {};

TEST_P(AssembleALongName, IsRebuiltWithAPartialNameThatFits) {
    const QString name = GetParam();
    ASSERT_LE(QFile::encodeName(name).size(), 255);
    const QByteArray source = TestDrives::pattern(3 * 512 + 5, 36);
    PieceHeader header = Header(1, 1, 4, true, qint32(source.size()));
    header.FileName = name;
    AddPiece(header, source);
    // The Start handler takes the name from the chosen piece's header.
    TargetFileName = name;
    user.then(Insert(0));
    Run();

    EXPECT_EQ(user.boxTexts().last(), kFinished);
    EXPECT_EQ(TestDrives::readHostFile(OutDir() / QFile::encodeName(name).toStdString()), source);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(OutDir())) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left.size(), 1u) << "a partial file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Names, AssembleALongName,
                         ::testing::Values(QString(251, QLatin1Char('N')) + QStringLiteral(".DOC"),
                                           QString(246, QLatin1Char('N')),
                                           QString(85, QChar(0x5831))),
                         [](const auto& info) {
                             return "Of" + std::to_string(QFile::encodeName(info.param).size()) +
                                    "Bytes" + (info.param.at(0).unicode() > 127 ? "Japanese" : "");
                         });

}  // namespace
}  // namespace porukano::testing
