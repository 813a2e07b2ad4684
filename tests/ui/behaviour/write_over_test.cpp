// A split in the window where something already bears the first piece's name: an earlier piece
// of the same file is written over as ever; another file's piece of that name is named, and
// written over only on OK; a file that is no piece is never written over.

#include "tests/ui/behaviour/MainWindowFixture.h"

namespace porukano::testing {
namespace {

using platform::IdCancel;
using platform::IdOk;

const QString kFinished = QStringLiteral("ファイルの分割を終了しました");

struct WriteOverRow {
    const char* name;
    // What stands at C:\REPORT.pkn before Start: "" for REPORT.DOC's own earlier piece, a name
    // for another file's piece, or nullptr for a letter that is no piece.
    const char* pieceOf;
    int answer;  // to the question, when one is asked
    QStringList boxes;
    bool writtenOver;
};

void PrintTo(const WriteOverRow& row, std::ostream* out) {
    *out << row.name;
}

class WriteOver : public MainWindow, public ::testing::WithParamInterface<WriteOverRow> {};

TEST_P(WriteOver, AsksOrRefusesAsWhatIsThereCallsFor) {
    const WriteOverRow& row = GetParam();
    const QByteArray original = TestDrives::pattern(1500, 3);
    const fs::path piece = drives.cRoot() / "REPORT.pkn";
    if (row.pieceOf == nullptr) {
        TestDrives::writeHostFile(piece, "a letter, not a piece");
    } else {
        // A finished one-piece set of a 900-byte file.
        PieceHeader header;
        header.FileName =
            *row.pieceOf ? QString::fromLatin1(row.pieceOf) : QStringLiteral("REPORT.DOC");
        header.TotalSize = 900;
        header.PieceNumber = 1;
        header.FirstBlock = 1;
        header.LastBlock = 2;
        header.LastPiece = 1;
        header.SplitStamp = QStringLiteral("19960601123456");
        const HeaderBytes bytes = EncodeHeader(header);
        TestDrives::writeHostFile(
            piece, QByteArray(bytes.data(), kHeaderSize) + TestDrives::pattern(900, 5));
    }
    const QByteArray before = TestDrives::readHostFile(piece);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    user.thenAnswer(row.answer).thenAnswer(IdOk);
    form.StartPush->setValue(true);

    EXPECT_EQ(user.boxTexts(), row.boxes) << user.transcript().join('\n').toStdString();
    const QByteArray after = TestDrives::readHostFile(piece);
    if (row.writtenOver) {
        EXPECT_TRUE(after.mid(kHeaderSize) == original);
    } else {
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(ProcessMode, 0);
}

const QString kOther = QStringLiteral(
    "C:\\REPORT.pkn は REPORT.TXT の分割ファイルです\n"
    "書き換えてもよろしいですか");
const QString kLetter = QStringLiteral(
    "C:\\REPORT.pkn は分割ファイルではありません\n"
    "書き換えずに分割を中止します");

INSTANTIATE_TEST_SUITE_P(
    FirstPiecesName, WriteOver,
    ::testing::Values(
        WriteOverRow{"AnEarlierPieceOfTheSameFile", "", IdOk, {kFinished}, true},
        WriteOverRow{
            "AnotherFilesPieceWrittenOverOnOk", "REPORT.TXT", IdOk, {kOther, kFinished}, true},
        WriteOverRow{"AnotherFilesPieceKeptOnCancel", "REPORT.TXT", IdCancel, {kOther}, false},
        WriteOverRow{"ALetterThatIsNoPiece", nullptr, IdOk, {kLetter}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
