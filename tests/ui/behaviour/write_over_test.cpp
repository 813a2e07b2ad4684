// A split in the window where something already bears a name the split writes: an earlier piece
// of the same file is written over as ever; another file's piece of that name is named, and
// written over only on OK; a file that is no piece is never written over. The same holds for the
// names of the pieces a disk takes beside the first, and, when recovery files are written, for
// their names and their notes' names: only this program's files for these pieces are written
// over.

#include "tests/support/EnvironmentValue.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QTemporaryDir>

#include <functional>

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

// A split of 170000 bytes in pieces of 64 KB into C:\SET, a fixed drive: pieces side by side,
// REPORT.pkn, REPORT_00002.pkn, REPORT_00003.pkn (and a fourth with a recovery disk, for the
// room its files take), and with a recovery disk REPORT.par2, REPORT.vol00+01.par2 and the note
// REPORT.recovery-1.txt beside them.
struct OtherNameRow {
    const char* name;
    qint16 recoveryDisks;
    // Lays out what stands in C:\SET before Start; `splitOnce` runs the same split there once.
    std::function<void(const fs::path& set, const std::function<void()>& splitOnce)> before;
    const char* keptName;  // a file in C:\SET that must keep its bytes, or nullptr
    int answer;            // to the question, when one is asked
    QString told;          // the box before the split's end, or "" for none
    bool finished;
};

void PrintTo(const OtherNameRow& row, std::ostream* out) {
    *out << row.name;
}

class WriteOverOtherNames : public MainWindow,
                            public ::testing::WithParamInterface<OtherNameRow> {};

TEST_P(WriteOverOtherNames, AsksOrRefusesAsWhatIsThereCallsFor) {
    const OtherNameRow& row = GetParam();
    QTemporaryDir config;
    EnvironmentValue home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const fs::path set = drives.cRoot() / "SET";
    fs::create_directories(set);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(170000, 11));
    BackupForm& form = Open();
    PieceSize = 64 * 1024;
    RecoveryDiskCount = row.recoveryDisks;
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\SET"));
    const auto split = [&] {
        const int boxes = user.boxes();
        user.thenAnswer(IdOk);
        Click(form.StartPush);
        ASSERT_EQ(user.boxTexts().mid(boxes), QStringList{kFinished})
            << user.transcript().join('\n').toStdString();
    };
    row.before(set, split);
    const QByteArray kept = row.keptName ? TestDrives::readHostFile(set / row.keptName) : "";
    const bool firstThere = fs::exists(set / "REPORT.pkn");

    const int boxes = user.boxes();
    user.thenAnswer(row.answer).thenAnswer(IdOk);
    Click(form.StartPush);

    QStringList expected;
    if (!row.told.isEmpty()) {
        expected << row.told;
    }
    if (row.finished) {
        expected << kFinished;
    }
    EXPECT_EQ(user.boxTexts().mid(boxes), expected) << user.transcript().join('\n').toStdString();
    if (row.keptName) {
        EXPECT_EQ(TestDrives::readHostFile(set / row.keptName), kept) << row.keptName;
    }
    if (row.finished) {
        EXPECT_TRUE(fs::exists(set / "REPORT_00003.pkn"));
    } else {
        // Refused before anything was written.
        EXPECT_EQ(fs::exists(set / "REPORT.pkn"), firstThere);
    }
    EXPECT_EQ(ProcessMode, 0);
}

// The last piece, disk 3, of a split of REPORT.TXT.
void OtherFilesPiece(const fs::path& at) {
    PieceHeader header;
    header.FileName = QStringLiteral("REPORT.TXT");
    header.TotalSize = 1536;
    header.PieceNumber = 3;
    header.FirstBlock = 3;
    header.LastBlock = 3;
    header.LastPiece = 1;
    header.SplitStamp = QStringLiteral("19960601123456");
    const HeaderBytes bytes = EncodeHeader(header);
    TestDrives::writeHostFile(at, QByteArray(bytes.data(), kHeaderSize) + QByteArray(512, 'x'));
}

void Letter(const fs::path& at) {
    TestDrives::writeHostFile(at, "a letter of the user's own, not written by this program");
}

QString Refused(const char* name, bool recovery) {
    const QString file = QStringLiteral("C:\\SET\\") + QLatin1String(name);
    return recovery ? QStringLiteral(
                          "%1 はこの分割ファイルの回復ファイルではありません\n"
                          "書き換えずに分割を中止します")
                          .arg(file)
                    : QStringLiteral(
                          "%1 は分割ファイルではありません\n"
                          "書き換えずに分割を中止します")
                          .arg(file);
}

INSTANTIATE_TEST_SUITE_P(
    SetsOtherNames, WriteOverOtherNames,
    ::testing::Values(
        OtherNameRow{"ALetterAtTheSecondPiecesName", 0,
                     [](const fs::path& set, const auto&) { Letter(set / "REPORT_00002.pkn"); },
                     "REPORT_00002.pkn", IdOk, Refused("REPORT_00002.pkn", false), false},
        OtherNameRow{
            "AnotherFilesPieceAtTheThirdPiecesNameKeptOnCancel", 0,
            [](const fs::path& set, const auto&) { OtherFilesPiece(set / "REPORT_00003.pkn"); },
            "REPORT_00003.pkn", IdCancel,
            QStringLiteral("C:\\SET\\REPORT_00003.pkn は REPORT.TXT の分割ファイルです\n"
                           "書き換えてもよろしいですか"),
            false},
        OtherNameRow{"ALetterAtTheRecoveryIndexName", 1,
                     [](const fs::path& set, const auto&) { Letter(set / "REPORT.par2"); },
                     "REPORT.par2", IdOk, Refused("REPORT.par2", true), false},
        OtherNameRow{"ALetterAtTheRecoveryVolumeName", 1,
                     [](const fs::path& set, const auto&) { Letter(set / "REPORT.vol00+01.par2"); },
                     "REPORT.vol00+01.par2", IdOk, Refused("REPORT.vol00+01.par2", true), false},
        OtherNameRow{
            "ALetterAtTheNotesName", 1,
            [](const fs::path& set, const auto&) { Letter(set / "REPORT.recovery-1.txt"); },
            "REPORT.recovery-1.txt", IdOk, Refused("REPORT.recovery-1.txt", true), false},
        // No recovery file is written: what bears their names is nobody's business here.
        OtherNameRow{"ALetterAtTheRecoveryIndexNameWithoutRecoveryDisks", 0,
                     [](const fs::path& set, const auto&) { Letter(set / "REPORT.par2"); },
                     "REPORT.par2", IdOk, QString(), true},
        // The same split made before: its pieces, recovery files and note are written over.
        OtherNameRow{"AnEarlierSetOfTheSameFileWithItsRecoveryFiles", 1,
                     [](const fs::path&, const std::function<void()>& splitOnce) { splitOnce(); },
                     nullptr, IdOk, QString(), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
