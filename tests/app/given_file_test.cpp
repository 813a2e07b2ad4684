// A file given on the command line, as a file manager passes it: a piece opens in assemble mode
// with that piece chosen, any other file in split mode with it chosen.

#include "app/GivenFile.h"
#include "app/Startup.h"
#include "engine/header/FileTime.h"
#include "engine/header/PieceHeader.h"
#include "platform/WinHelp.h"
#include "platform/files/FileError.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"

#include <gtest/gtest.h>
#include <QUrl>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TestDrives;

QString Host(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Disk 2 of 2 of REPORT.DOC, so what the panel shows comes from its header.
void WritePiece(const fs::path& path) {
    // TotalSize is 1000 and blocks are 512 bytes, so block 1 holds bytes 0 to 511 and block 2 the
    // remaining 488. That is why FirstBlock and LastBlock are both 2 and why 488 bytes follow the
    // header below. Change one of these numbers and the others must follow.
    PieceHeader header;
    header.FileName = QStringLiteral("REPORT.DOC");
    header.TotalSize = 1000;
    header.FileTime = FileTimeText(QDateTime(QDate(1996, 3, 7), QTime(9, 5, 2)));
    header.PieceNumber = 2;
    header.SplitStamp = QStringLiteral("STAMP");
    header.FirstBlock = 2;
    header.LastBlock = 2;
    header.LastPiece = 1;
    const HeaderBytes bytes = EncodeHeader(header);
    TestDrives::writeHostFile(path, QByteArray(bytes.data(), kHeaderSize) + QByteArray(488, 'x'));
}

// One argument and what the window must show for it. The argument is a function because the host
// paths depend on the temporary folders, which exist only once the fixture has been built.
struct Given {
    const char* name;
    // The argument, from the test's drives: C: a temporary folder, A: a simulated disk.
    std::function<QString(TestDrives&)> argument;
    const char* mode;        // the mode word shown
    const char* sourcePath;  // where the window's source lists went
    const char* chosen;      // SourceFileName
    const char* disk;        // the panel's disk number, or for a file to split the disks it needs
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Given.
// Failures then name the row instead of dumping the struct.
void PrintTo(const Given& row, std::ostream* out) {
    *out << row.name;
}

// Shared by both suites below. The form and the globals outlive a single test, so they are cleared
// before and after each one. TearDown runs before the members are destroyed, so the form goes
// while its drives still exist.
class GivenFileRig : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        DestroyBackupForm();
        // The whole file is 1000 bytes, the same size the piece's header gives. The size label
        // must therefore read 1000 for either kind, though the piece itself has a different
        // length.
        TestDrives::writeHostFileOf1996(drives.cRoot() / "WORK" / "REPORT.DOC",
                                        TestDrives::pattern(1000));
        WritePiece(drives.cRoot() / "WORK" / "REPORT.pkn");
        // The same piece also goes on a disk in A:. The disk has to be inserted, or the row that
        // names A:\REPORT.pkn would find an empty drive.
        const int disk = drives.a().addDisk(1 << 20);
        WritePiece(drives.diskRoot(disk) / "REPORT.pkn");
        drives.a().insert(disk);
    }
    void TearDown() override {
        platform::WinHelp(nullptr, platform::HelpFile(), platform::HelpQuit, 0);
        DestroyBackupForm();
        ResetGlobals();
    }
    TestDrives drives;
    ScriptedUser user;
};

class GivenFile : public GivenFileRig, public ::testing::WithParamInterface<Given> {};

TEST_P(GivenFile, IsChosenInTheModeItsKindCallsFor) {
    const Given& c = GetParam();
    // Start-up comes first because it leaves split mode on and nothing chosen. A piece therefore
    // has to switch the mode, while another file has to leave it as it is.
    Startup();
    OpenGivenFile(c.argument(drives));

    BackupForm& form = TheBackupForm();
    // No answer is scripted, so a message box here is unexpected. The transcript shows what it
    // said.
    EXPECT_EQ(user.boxes(), 0) << user.transcript().join('\n').toStdString();
    EXPECT_EQ(form.BackupModeLabel->caption(), QString::fromUtf8(c.mode));
    // The expected button state comes from the mode word: 組立 wants RestorePush down, 分解 wants it
    // up.
    EXPECT_EQ(form.RestorePush->value(), QString::fromUtf8(c.mode) == QStringLiteral("組立"));
    EXPECT_EQ(SourcePath, QString::fromUtf8(c.sourcePath));
    EXPECT_EQ(SourceFileName, QString::fromUtf8(c.chosen));
    EXPECT_EQ(form.SourceFile->fileName(), QString::fromUtf8(c.chosen));
    EXPECT_EQ(form.FileNameLabel->caption(), QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(form.FileSizeLabel->caption(), QStringLiteral("1000"));
    EXPECT_EQ(form.DiskNumberLabel->caption(), QString::fromUtf8(c.disk));
    // Opening a file only chooses it; ProcessMode stays at the 0 it has after start-up.
    EXPECT_EQ(ProcessMode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, GivenFile,
    ::testing::Values(
        Given{"PieceByHostPath",
              [](TestDrives& d) { return Host(d.cRoot() / "WORK" / "REPORT.pkn"); }, "組立",
              "C:\\WORK\\", "REPORT.pkn", "DISK 2(最終)"},
        Given{"PieceByFileUrl",
              [](TestDrives& d) {
                  return QUrl::fromLocalFile(Host(d.cRoot() / "WORK" / "REPORT.pkn")).toString();
              },
              "組立", "C:\\WORK\\", "REPORT.pkn", "DISK 2(最終)"},
        Given{"PieceByDosPathOnADisk", [](TestDrives&) { return QStringLiteral("A:\\REPORT.pkn"); },
              "組立", "A:\\", "REPORT.pkn", "DISK 2(最終)"},
        Given{"OtherFileByHostPath",
              [](TestDrives& d) { return Host(d.cRoot() / "WORK" / "REPORT.DOC"); }, "分解",
              "C:\\WORK\\", "REPORT.DOC", "全 1 枚"},
        Given{"OtherFileByDosPath",
              [](TestDrives&) { return QStringLiteral("c:\\WORK\\REPORT.DOC"); }, "分解",
              "C:\\WORK\\", "REPORT.DOC", "全 1 枚"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoFile {
    const char* name;
    const char* fileName;
    bool fifo;        // a FIFO stands at the name; else nothing does
    int errorNumber;  // the reason the box gives
};

void PrintTo(const NoFile& row, std::ostream* out) {
    *out << row.name;
}

class GivenNoFile : public GivenFileRig, public ::testing::WithParamInterface<NoFile> {};

TEST_P(GivenNoFile, IsSaidForWhatItIsAndChoosesNothing) {
    const fs::path where = drives.cRoot() / "WORK" / GetParam().fileName;
    if (GetParam().fifo) {
        // An assertion, since without the FIFO the row would only repeat the case of a missing
        // file.
        ASSERT_EQ(::mkfifo(where.c_str(), 0644), 0);
    }
    Startup();
    // The answer has to be queued before the call that raises the box.
    user.thenAnswer(platform::IdOk);
    const QString argument = Host(where);
    OpenGivenFile(argument);

    // Comparing the whole list also proves that there was exactly one box. Its first line is the
    // argument as it was given, a host path and not a DOS one, and its second the reason.
    EXPECT_EQ(user.boxTexts(), QStringList{argument + QLatin1Char('\n') +
                                           platform::ErrorText(GetParam().errorNumber)});
    EXPECT_EQ(SourceFileName, QString());
    EXPECT_EQ(ProcessMode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Window, GivenNoFile,
    ::testing::Values(NoFile{"NothingThere", "GONE.pkn", false, platform::ErrFileNotFound},
                      NoFile{"AFifo", "PIPE.DOC", true, platform::ErrNotRegularFile}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano
