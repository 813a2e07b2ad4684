// The drive table: DOS paths onto host paths, current drives and directories, removable drives
// without a volume, and the settings file.

#include "platform/files/DriveReport.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MountTable.h"
#include "tests/platform/files/ErrorOf.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QFile>

#include <sys/stat.h>
#include <QTemporaryDir>

#include <set>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::ErrorOf;
using porukano::testing::TestDrives;

namespace {

DriveTable& Table() {
    return DriveTable::instance();
}

QString Host(const fs::path& path) {
    return QString::fromStdString(path.string());
}

using porukano::testing::EnvironmentValue;

TEST(DosPaths, ResolveOntoTheDrivesHostDirectories) {
    TestDrives drives;
    const int disk = drives.a().addDisk(1 << 20);
    drives.a().insert(disk);
    fs::create_directories(drives.cRoot() / "DATA");
    fs::current_path(drives.cRoot() / "DATA");
    Table().setCurrentDir('A', "\\SUB");
    const fs::path c = drives.cRoot();
    const fs::path a = drives.diskRoot(disk);
    const struct {
        const char* dos;
        const char* full;
        fs::path host;
    } table[] = {
        {"X.pkn", "C:\\DATA\\X.pkn", c / "DATA" / "X.pkn"},  // empty directory part
        {"", "C:\\DATA", c / "DATA"},
        {"\\X", "C:\\X", c / "X"},
        {"C:X", "C:\\DATA\\X", c / "DATA" / "X"},
        {"A:X", "A:\\SUB\\X", a / "SUB" / "X"},
        {"a:", "A:\\SUB", a / "SUB"},
        {"A:\\DATA\\X.pkn", "A:\\DATA\\X.pkn", a / "DATA" / "X.pkn"},
        {"..\\X", "C:\\X", c / "X"},
        {".\\X", "C:\\DATA\\X", c / "DATA" / "X"},
        {"A:\\D\\..\\..\\..\\X", "A:\\X", a / "X"},  // never above the root
        {"C:\\D\\\\E\\", "C:\\D\\E", c / "D" / "E"},
        {"C:\\", "C:\\", c},
        {"A:..", "A:\\", a},
    };
    for (const auto& row : table) {
        const QString dos = QString::fromUtf8(row.dos);
        EXPECT_EQ(Table().fullPath(dos), QString::fromUtf8(row.full)) << row.dos;
        const HostPath host = Table().resolve(dos);
        EXPECT_EQ(host.path.lexically_normal(), row.host.lexically_normal()) << row.dos;
        EXPECT_EQ(host.dosPath, QString::fromUtf8(row.full)) << row.dos;
    }
}

TEST(DosPaths, NamesTheHostCannotHoldAndUnknownDrivesAreRefusedBeforeAnythingIsTouched) {
    TestDrives drives;
    const QString withNul = QStringLiteral("C:\\A") + QChar(0) + QStringLiteral("B");
    const struct {
        QString dos;
        int number;
    } table[] = {
        {"C:\\a/b", 64}, {"C:\\..\\..\\..\\c/../../escape", 64}, {withNul, 64}, {"Q:\\X", 68},
        {"q:", 68},
    };
    for (const auto& row : table) {
        EXPECT_EQ(ErrorOf([&] { Table().resolve(row.dos); }), row.number) << row.dos.toStdString();
        EXPECT_EQ(ErrorOf([&] { File::create(row.dos); }), row.number) << row.dos.toStdString();
        EXPECT_EQ(ErrorOf([&] { MakeDir(row.dos); }), row.number) << row.dos.toStdString();
    }
    EXPECT_TRUE(fs::is_empty(drives.cRoot()));
    EXPECT_FALSE(fs::exists(drives.cRoot().parent_path() / "escape"));
    EXPECT_FALSE(fs::exists(drives.cRoot().parent_path().parent_path() / "escape"));
}

TEST(CurrentDrive, IsTheDriveHoldingTheWorkingDirectoryLongestRootFirst) {
    TestDrives drives;
    EXPECT_EQ(Table().currentDrive(), QChar('C'));
    EXPECT_EQ(Table().currentDir('C'), QStringLiteral("\\"));

    fs::create_directories(drives.cRoot() / "DATA" / "SUB");
    Table().addDrive({'D', DriveKind::Fixed, Host(drives.cRoot() / "DATA"), "\\", nullptr});
    fs::current_path(drives.cRoot() / "DATA" / "SUB");
    EXPECT_EQ(Table().currentDrive(), QChar('D'));
    EXPECT_EQ(Table().currentDir('D'), QStringLiteral("\\SUB"));
    EXPECT_EQ(Table().currentDir('C'), QStringLiteral("\\"));  // C: keeps its own
    EXPECT_EQ(Table().fullPath("X"), QStringLiteral("D:\\SUB\\X"));

    // On the current drive, setting the current directory moves the working directory.
    Table().setCurrentDir('D', "\\");
    EXPECT_EQ(fs::current_path(), fs::canonical(drives.cRoot() / "DATA"));
    EXPECT_EQ(Table().currentDir('D'), QStringLiteral("\\"));
}

TEST(RemovableDrives, WithoutAMountedVolumeTheyAreNotReady) {
    TestDrives drives;
    QTemporaryDir tmp;
    const fs::path plain = fs::path(tmp.path().toStdString()) / "plain";
    fs::create_directories(plain);
    Table().addDrive({'R', DriveKind::Removable, Host(plain), "\\", nullptr});
    Table().addDrive({'S', DriveKind::Removable, Host(plain / "missing"), "\\", nullptr});
    {
        // An unknown user has nothing mounted under /media or /run/media.
        EnvironmentValue user("USER", "porukano-nobody-here");
        Table().addDrive({'B', DriveKind::Removable, {}, "\\", nullptr});
        EXPECT_EQ(ErrorOf([] { Table().hostRootOf('B'); }), 71);
    }
    for (const char* dos : {"R:\\X", "S:\\X"}) {
        EXPECT_EQ(ErrorOf([&] { File::create(dos); }), 71) << dos;
        EXPECT_EQ(ErrorOf([&] { SubDirs(QString(dos).left(3)); }), 71) << dos;
        EXPECT_FALSE(DirExists(QString(dos).left(3))) << dos;
    }
    EXPECT_TRUE(fs::is_empty(plain));
    EXPECT_EQ(Table().displayName('R'), QStringLiteral("r:"));

    // A real mount point is ready; /proc is mounted on every Linux system.
    Table().addDrive({'M', DriveKind::Removable, "/proc", "\\", nullptr});
    EXPECT_EQ(Table().hostRootOf('M'), fs::path("/proc"));
    EXPECT_TRUE(DirExists("M:\\self"));
    EXPECT_EQ(Table().displayName('M'), QStringLiteral("m: [proc]"));
}

TEST(FixedDrives, AFolderThatIsNotThereIsNotReadyUntilItIs) {
    TestDrives drives;
    QTemporaryDir tmp;
    const fs::path folder = fs::path(tmp.path().toStdString()) / "typo";
    Table().addDrive({'F', DriveKind::Fixed, Host(folder), "\\", nullptr});
    EXPECT_FALSE(Table().isReady('F'));
    EXPECT_EQ(ErrorOf([] { Table().hostRootOf('F'); }), 71);
    EXPECT_EQ(ErrorOf([] { File::create("F:\\X"); }), 71);
    EXPECT_EQ(ErrorOf([] { SubDirs("F:\\"); }), 71);
    EXPECT_FALSE(DirExists("F:\\"));
    EXPECT_EQ(Table().displayName('F'), QStringLiteral("f:"));
    EXPECT_FALSE(fs::exists(folder)) << "nothing was made on the way";

    TestDrives::writeHostFile(folder, "a file where the folder should be");
    EXPECT_FALSE(Table().isReady('F'));
    fs::remove(folder);
    fs::create_directories(folder / "SUB");
    EXPECT_TRUE(Table().isReady('F'));
    EXPECT_EQ(SubDirs("F:\\"), QStringList{"SUB"});
    EXPECT_EQ(Table().displayName('F'), QStringLiteral("f: [typo]"));
}

TEST(RemovableDrives, AMountPointIsAVolumeMountedThereNotAPlainFolder) {
    QTemporaryDir tmp;
    const fs::path plain = fs::path(tmp.path().toStdString()) / "media" / "STICK";
    fs::create_directories(plain);
    EXPECT_FALSE(IsMountPoint(plain));
    EXPECT_TRUE(IsMountPoint("/proc"));
}

TEST(DisplayNames, AreTheLowerCaseLetterAndALabel) {
    TestDrives drives;
    EXPECT_EQ(Table().displayName('C'), QStringLiteral("c: [c]"));
    EXPECT_EQ(Table().displayName('a'), QStringLiteral("a:"));
    Table().addDrive({'R', DriveKind::Fixed, "/", "\\", nullptr});
    EXPECT_TRUE(Table().displayName('R').startsWith(QStringLiteral("r: [")));
    EXPECT_GT(Table().displayName('R').size(), 6);
}

TEST(NoReadyDrive, IsSaidOnlyWhileNotOneDriveCanBeUsed) {
    TestDrives drives;  // C: ready, A: a simulated drive without a disk
    EXPECT_EQ(NoReadyDriveText(Table()), QString());
    Table().removeDrive('C');
    EnvironmentValue config("XDG_CONFIG_HOME", "/cfg/home");
    EXPECT_EQ(NoReadyDriveText(Table()),
              QStringLiteral("使用できるドライブがありません。\n"
                             "ドライブの設定ファイル /cfg/home/porukano/drives.ini の次の行を直して"
                             "から、ポルカノを起動し直してください。\n\n"
                             "A:：ディスクが入っていません"));
    drives.a().insert(drives.a().addDisk(1 << 20));
    EXPECT_EQ(NoReadyDriveText(Table()), QString());
}

class Settings : public ::testing::Test {
  protected:
    QString write(const QByteArray& text) {
        const QString path = tmp.filePath(QStringLiteral("drives.ini"));
        TestDrives::writeHostFile(path.toStdString(), text);
        return path;
    }
    QTemporaryDir tmp;
    TestDrives drives;
};

TEST_F(Settings, TheDrivesSectionBecomesTheTableAndUnusableLinesAreSkipped) {
    const QString ini = write(
        "; drives for the test\n"
        "[other]\n"
        "D = fixed:/elsewhere\n"
        "[drives]\n"
        "A = removable:/media/floppy/\n"
        "b = removable:\n"
        "  C =   fixed:/home/me/My Files  \n"
        "E = fixed:relative\n"
        "F = tape:/dev/st0\n"
        "G = fixed:\n"
        "HH = fixed:/x\n"
        "# I = fixed:/commented\n"
        "J: = fixed:/j\n");
    ASSERT_TRUE(Table().loadSettings(ini));
    EXPECT_EQ(Table().letters(), (QList<QChar>{'A', 'B', 'C', 'J'}));
    const struct {
        char letter;
        DriveKind kind;
        const char* root;
        int line;
        const char* text;
    } table[] = {
        {'A', DriveKind::Removable, "/media/floppy", 5, "A = removable:/media/floppy/"},
        {'B', DriveKind::Removable, "", 6, "b = removable:"},
        {'C', DriveKind::Fixed, "/home/me/My Files", 7, "C =   fixed:/home/me/My Files"},
        {'J', DriveKind::Fixed, "/j", 13, "J: = fixed:/j"},
    };
    for (const auto& row : table) {
        const Drive* drive = Table().find(row.letter);
        ASSERT_NE(drive, nullptr) << row.letter;
        EXPECT_EQ(drive->kind, row.kind) << row.letter;
        EXPECT_EQ(drive->hostRoot, QString::fromUtf8(row.root)) << row.letter;
        EXPECT_EQ(drive->currentDir, QStringLiteral("\\")) << row.letter;
        const SettingsLine* line = Table().settingsLineOf(row.letter);
        ASSERT_NE(line, nullptr) << row.letter;
        EXPECT_EQ(line->file, ini) << row.letter;
        EXPECT_EQ(line->number, row.line) << row.letter;
        EXPECT_EQ(line->text, QString::fromUtf8(row.text)) << row.letter;
    }
    // The lines skipped, each with what is wrong with it, for the user to be told.
    QStringList skipped;
    for (const UnusableLine& unusable : Table().unusableLines()) {
        EXPECT_EQ(unusable.line.file, ini);
        skipped << QStringLiteral("%1 %2: %3")
                       .arg(unusable.line.number)
                       .arg(unusable.line.text, unusable.why);
    }
    EXPECT_EQ(
        skipped,
        (QStringList{
            QStringLiteral("8 E = fixed:relative: フォルダ relative が / から始まっていません"),
            QStringLiteral("9 F = tape:/dev/st0: ドライブの種類 tape はありません"
                           "（fixed か removable です）"),
            QStringLiteral("10 G = fixed:: fixed の後にフォルダが書かれていません"),
            QStringLiteral("11 HH = fixed:/x: ドライブ名 HH は A から Z の1文字ではありません"),
        }));
    // A drive set up by other means has no line to point at.
    Table().addDrive({'A', DriveKind::Fixed, "/", "\\", nullptr});
    EXPECT_EQ(Table().settingsLineOf('A'), nullptr);
}

TEST_F(Settings, AnUnreadableOrUselessFileKeepsTheTable) {
    const QList<QChar> before = Table().letters();
    EXPECT_FALSE(Table().loadSettings(tmp.filePath(QStringLiteral("none.ini"))));
    EXPECT_FALSE(Table().loadSettings(write("[drives]\nA = floppy\n")));
    ASSERT_EQ(Table().unusableLines().size(), 1u);
    EXPECT_EQ(Table().unusableLines().front().why,
              QStringLiteral("「種類:フォルダ」の形で書かれていません"));
    EXPECT_FALSE(Table().loadSettings(write("A = fixed:/outside/the/section\n")));
    EXPECT_EQ(Table().letters(), before);
    EXPECT_NE(Table().find('A')->seam, nullptr);
}

// A FIFO where the drives file belongs is refused at once, never waited on.
TEST_F(Settings, AFifoForTheDrivesFileIsRefusedAtOnce) {
    const QList<QChar> before = Table().letters();
    const QString path = tmp.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    EXPECT_FALSE(Table().loadSettings(path));
    EXPECT_EQ(Table().letters(), before);
}

// The user is told of a drives file that cannot be read; a file that is not there is no fault.
TEST_F(Settings, AnUnreadableDrivesFileIsSaidAtStart) {
    const QString path = tmp.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    EXPECT_FALSE(Table().loadSettings(path));
    EXPECT_EQ(UnusableLinesText(Table()),
              QStringLiteral("ドライブの設定ファイル %1 は読めないため、使いませんでした"
                             "（通常のファイルではないため読み書きできません）。\n"
                             "直してから、ポルカノを起動し直してください。")
                  .arg(path));
    EXPECT_FALSE(Table().loadSettings(tmp.filePath(QStringLiteral("none.ini"))));
    EXPECT_EQ(UnusableLinesText(Table()), QString());
}

TEST(SettingsPath, FollowsTheConfigHomeAndIgnoresARelativeOne) {
    {
        EnvironmentValue config("XDG_CONFIG_HOME", "/cfg/home");
        EXPECT_EQ(DriveTable::settingsPath(), QStringLiteral("/cfg/home/porukano/drives.ini"));
    }
    EnvironmentValue home("HOME", "/home/someone");
    for (const QByteArray& value : {QByteArray("relative/dir"), QByteArray()}) {
        EnvironmentValue config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(DriveTable::settingsPath(),
                  QStringLiteral("/home/someone/.config/porukano/drives.ini"));
    }
}

}  // namespace
