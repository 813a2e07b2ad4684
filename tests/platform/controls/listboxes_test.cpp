// The drive, directory and file lists on a C: fixed drive and an A: removable drive: what they
// show, how their paths move, and what they do when a drive cannot be read.

#include "platform/User.h"
#include "platform/controls/DirListBox.h"
#include "platform/controls/DriveListBox.h"
#include "platform/controls/FileListBox.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "tests/platform/controls/UserInput.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace porukano::platform {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TestDrives;

QStringList Entries(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) {
        out << list.item(i)->text();
    }
    return out;
}

QStringList EntryPaths(const DirListBox& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) {
        out << list.entryPath(i);
    }
    return out;
}

class Lists : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* dir : {"DATA/SUB", "DATA/OTHER", "TOOLS"}) {
            fs::create_directories(drives.cRoot() / dir);
        }
        TestDrives::writeHostFile(drives.cRoot() / "DATA" / "report.doc", "r");
    }
    TestDrives drives;
};

TEST_F(Lists, DirectoryListShowsTheWayDownThenTheSubfolders) {
    DirListBox dir;
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\"));
    EXPECT_EQ(Entries(dir), (QStringList{"C:\\", "DATA", "TOOLS"}));
    EXPECT_EQ(dir.currentPathRow(), 0);

    dir.setPath(QStringLiteral("C:\\DATA\\SUB"));
    EXPECT_EQ(Entries(dir), (QStringList{"C:\\", "DATA", "SUB"}));
    EXPECT_EQ(EntryPaths(dir), (QStringList{"C:\\", "C:\\DATA", "C:\\DATA\\SUB"}));
    EXPECT_EQ(dir.currentPathRow(), 2);
    EXPECT_EQ(dir.currentRow(), 2);

    dir.setPath(QStringLiteral("C:\\DATA"));
    EXPECT_EQ(Entries(dir), (QStringList{"C:\\", "DATA", "OTHER", "SUB"}));
    EXPECT_EQ(EntryPaths(dir).mid(2), (QStringList{"C:\\DATA\\OTHER", "C:\\DATA\\SUB"}));
    EXPECT_EQ(dir.currentPathRow(), 1);
}

struct Move {
    const char* from;
    const char* to;
    const char* expected;
};

class DirMoves : public Lists, public ::testing::WithParamInterface<Move> {};

TEST_P(DirMoves, SetPathTakesFullRelativeAndDrivePaths) {
    DirListBox dir;
    dir.setPath(QString::fromUtf8(GetParam().from));
    int changes = 0;
    QObject::connect(&dir, &DirListBox::pathChanged, [&] { ++changes; });
    dir.setPath(QString::fromUtf8(GetParam().to));
    const QString expected = QString::fromUtf8(GetParam().expected);
    EXPECT_EQ(dir.path(), expected);
    EXPECT_EQ(changes, expected == QString::fromUtf8(GetParam().from) ? 0 : 1);
    EXPECT_EQ(dir.entryPath(dir.currentPathRow()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DirMoves,
    ::testing::Values(Move{"C:\\", "C:\\DATA\\SUB", "C:\\DATA\\SUB"},
                      Move{"C:\\DATA", "SUB", "C:\\DATA\\SUB"},
                      Move{"C:\\DATA\\SUB", "..", "C:\\DATA"},
                      Move{"C:\\DATA\\SUB", "..\\..\\TOOLS", "C:\\TOOLS"},
                      Move{"C:\\DATA\\SUB", "\\TOOLS", "C:\\TOOLS"},
                      Move{"C:\\DATA", "c:", "C:\\"},  // the drive's current directory
                      Move{"C:\\DATA", "C:\\DATA", "C:\\DATA"}),
    [](const auto& info) {
        return testing::RowName(std::string(info.param.from) + " to " + info.param.to);
    });

TEST_F(Lists, DriveAloneMeansThatDrivesCurrentDirectoryWhichTheListLeavesAlone) {
    const int disk = drives.a().addDisk(1440 * 1024);
    fs::create_directories(drives.diskRoot(disk) / "PKN" / "DEEP");
    drives.a().insert(disk);
    DriveTable::instance().setCurrentDir(QChar('A'), QStringLiteral("\\PKN"));

    DirListBox dir;
    dir.setPath(QStringLiteral("a:"));
    EXPECT_EQ(dir.path(), QStringLiteral("A:\\PKN"));
    EXPECT_EQ(Entries(dir), (QStringList{"A:\\", "PKN", "DEEP"}));
    dir.setPath(QStringLiteral("DEEP"));
    EXPECT_EQ(DriveTable::instance().currentDir(QChar('A')), QStringLiteral("\\PKN"));
}

TEST_F(Lists, UnreadablePathThrowsAndLeavesTheListAsItWas) {
    DirListBox dir;
    dir.setPath(QStringLiteral("C:\\DATA"));
    const QStringList before = Entries(dir);
    int changes = 0;
    QObject::connect(&dir, &DirListBox::pathChanged, [&] { ++changes; });

    for (const char* bad : {"a:", "A:\\", "C:\\NOWHERE", "Q:\\"}) {
        try {
            dir.setPath(QString::fromUtf8(bad));
            ADD_FAILURE() << bad << " did not throw";
        } catch (const FileError& error) {
            if (QByteArray(bad).startsWith("a") || QByteArray(bad).startsWith("A")) {
                EXPECT_EQ(error.number(), ErrDiskNotReady) << bad;
            }
        }
        EXPECT_EQ(dir.path(), QStringLiteral("C:\\DATA")) << bad;
        EXPECT_EQ(Entries(dir), before) << bad;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(Lists, UserOpensAnEntryByDoubleClickOrEnter) {
    QWidget top;
    DirListBox dir(&top);
    dir.setGeometry(0, 0, 185, 102);
    top.show();
    int changes = 0;
    QObject::connect(&dir, &DirListBox::pathChanged, [&] { ++changes; });

    const QRect data = dir.visualItemRect(dir.item(1));
    testing::DoubleClick(dir.viewport(), data.center());
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\DATA"));

    dir.setCurrentRow(3);  // SUB
    testing::PressKey(&dir, Qt::Key_Return);
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\DATA\\SUB"));

    const QRect root = dir.visualItemRect(dir.item(0));
    testing::DoubleClick(dir.viewport(), root.center());
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\"));
    EXPECT_EQ(changes, 3);
}

TEST_F(Lists, AFolderThatVanishedIsReportedNotThrownAtTheUser) {
    ScriptedUser user;
    user.thenAnswer(IdOk);
    QWidget top;
    DirListBox dir(&top);
    dir.setGeometry(0, 0, 185, 102);
    top.show();
    fs::remove_all(drives.cRoot() / "TOOLS");

    dir.setCurrentRow(2);  // TOOLS, gone by now
    testing::PressKey(&dir, Qt::Key_Return);
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\"));
    EXPECT_EQ(dir.currentRow(), dir.currentPathRow());
    ASSERT_EQ(user.boxes(), 1);
    EXPECT_EQ(user.events()[0].style, int(MbExclamation));
    EXPECT_EQ(user.events()[0].text, ErrorText(ErrPathNotFound));
}

TEST_F(Lists, DriveListShowsTheTableAndReportsEveryChangeOfLetter) {
    DriveListBox drive;
    QStringList shown;
    for (int i = 0; i < drive.count(); ++i) {
        shown << drive.itemText(i);
    }
    const DriveTable& table = DriveTable::instance();
    EXPECT_EQ(shown, (QStringList{table.displayName(QChar('A')), table.displayName(QChar('C'))}));
    EXPECT_EQ(shown[0], QStringLiteral("a:"));
    EXPECT_EQ(drive.drive(), QStringLiteral("c:"));

    int changes = 0;
    QObject::connect(&drive, &DriveListBox::driveChanged, [&] { ++changes; });
    drive.setDrive(QStringLiteral("A:\\DATA"));
    EXPECT_EQ(drive.drive(), QStringLiteral("a:"));
    drive.setDrive(QStringLiteral("a:"));
    EXPECT_EQ(changes, 1);

    drive.setCurrentIndex(drive.findText(table.displayName(QChar('C'))));  // as the user picks
    EXPECT_EQ(drive.drive(), QStringLiteral("c:"));
    EXPECT_EQ(changes, 2);

    EXPECT_THROW(drive.setDrive(QStringLiteral("Q:")), FileError);
    EXPECT_EQ(drive.drive(), QStringLiteral("c:"));
    EXPECT_EQ(changes, 2);
}

TEST_F(Lists, DriveListSetBackInsideItsOwnHandlerRunsTheHandlerNested) {
    // How the main window falls back from a drive without a disk.
    DriveListBox drive;
    QStringList seen;
    QObject::connect(&drive, &DriveListBox::driveChanged, [&] {
        seen << drive.drive();
        if (drive.drive() == QStringLiteral("a:")) {
            drive.setDrive(QStringLiteral("c:"));
        }
    });
    drive.setDrive(QStringLiteral("a:"));
    EXPECT_EQ(seen, (QStringList{"a:", "c:"}));
    EXPECT_EQ(drive.drive(), QStringLiteral("c:"));
    EXPECT_EQ(drive.currentText(), DriveTable::instance().displayName(QChar('C')));
}

TEST_F(Lists, FileListMatchesItsPatternWithoutRegardToCase) {
    for (const char* name : {"REPORT.PKN", "b.pkn", "notes.txt", "README", "c.pkn.bak"}) {
        TestDrives::writeHostFile(drives.cRoot() / "DATA" / name, "x");
    }
    fs::create_directories(drives.cRoot() / "DATA" / "dir.pkn");
    FileListBox files;
    files.setPath(QStringLiteral("C:\\DATA"));
    EXPECT_EQ(Entries(files), (QStringList{"b.pkn", "c.pkn.bak", "notes.txt", "README",
                                           "report.doc", "REPORT.PKN"}));
    files.setPattern(QStringLiteral("*.pkn"));
    EXPECT_EQ(Entries(files), (QStringList{"b.pkn", "REPORT.PKN"}));
    files.setPattern(QStringLiteral("*.PKN"));
    EXPECT_EQ(Entries(files), (QStringList{"b.pkn", "REPORT.PKN"}));
}

TEST_F(Lists, FileListOfAnUnreadableDirectoryListsNothing) {
    FileListBox files;
    files.setPath(QStringLiteral("C:\\DATA"));
    ASSERT_EQ(files.count(), 1);
    files.setPath(QStringLiteral("A:\\"));  // no disk in A:
    EXPECT_EQ(files.count(), 0);
    EXPECT_EQ(files.path(), QStringLiteral("A:\\"));
    files.setPath(QStringLiteral("C:\\NOWHERE"));
    EXPECT_EQ(files.count(), 0);
}

TEST_F(Lists, ChoosingAFileByClickOrFromCodeReportsTheName) {
    TestDrives::writeHostFile(drives.cRoot() / "DATA" / "b.pkn", "x");
    QWidget top;
    FileListBox files(&top);
    files.setGeometry(0, 0, 201, 110);
    files.setPath(QStringLiteral("C:\\DATA"));
    top.show();
    int clicks = 0;
    QObject::connect(&files, &FileListBox::clicked, [&] { ++clicks; });
    EXPECT_EQ(files.fileName(), QString());

    testing::Click(files.viewport(), files.visualItemRect(files.item(1)).center());
    EXPECT_EQ(files.fileName(), QStringLiteral("report.doc"));
    EXPECT_EQ(clicks, 1);

    files.setFileName(QStringLiteral("b.pkn"));
    EXPECT_EQ(files.fileName(), QStringLiteral("b.pkn"));
    EXPECT_EQ(clicks, 2);

    files.setFileName(QStringLiteral("missing.doc"));
    EXPECT_EQ(files.fileName(), QStringLiteral("b.pkn"));
    EXPECT_EQ(clicks, 2);

    files.setPath(QStringLiteral("C:\\DATA"));
    EXPECT_EQ(files.fileName(), QString());
}

TEST_F(Lists, NewListsStartAtTheCurrentDriveAndDirectory) {
    fs::current_path(drives.cRoot() / "DATA");
    DirListBox dir;
    FileListBox files;
    DriveListBox drive;
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\DATA"));
    EXPECT_EQ(files.path(), QStringLiteral("C:\\DATA"));
    EXPECT_EQ(Entries(files), (QStringList{"report.doc"}));
    EXPECT_EQ(drive.drive(), QStringLiteral("c:"));
}

}  // namespace
}  // namespace porukano::platform
