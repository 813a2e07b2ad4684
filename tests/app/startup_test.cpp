// Start-up, the help file's path, and the end of the program.

#include "app/Startup.h"
#include "platform/WinHelp.h"
#include "platform/files/DosDirectory.h"
#include "platform/files/DriveTable.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"
#include "ui/ProgramEnd.h"
#include "ui/WindowTexts.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TestDrives;

using testing::EnvironmentValue;

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        DestroyBackupForm();
    }
    void TearDown() override {
        platform::WinHelp(nullptr, platform::HelpFile(), platform::HelpQuit, 0);
        SetExitHook(nullptr);
        DestroyBackupForm();
        ResetGlobals();
    }
};

TEST_F(StartupTest, OpensInSplitModeWithTheStopSwitchDownAndNothingChosen) {
    TestDrives drives;
    Startup();
    BackupForm& form = TheBackupForm();

    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.BackupPush->value());
    EXPECT_FALSE(form.RestorePush->value());
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(form.StartPush->value());
    EXPECT_EQ(form.BackupModeLabel->caption(), QStringLiteral("分解"));
    EXPECT_FALSE(form.BackupSourcePicture->isHidden());
    EXPECT_FALSE(form.BackupDistnatePicture->isHidden());
    EXPECT_TRUE(form.RestoreSourcePicture->isHidden());
    EXPECT_TRUE(form.RestoreDistnatePicture->isHidden());
    EXPECT_EQ(form.SourceFile->pattern(), QStringLiteral("*.*"));
    EXPECT_EQ(form.HelpMsgPanel->caption(), QStringLiteral("ヘルプメッセージ"));
    for (const platform::Label* label : {form.FileNameLabel, form.FileSizeLabel, form.FileDateLabel,
                                         form.FileTimeLabel, form.DiskNumberLabel}) {
        EXPECT_EQ(label->caption(), QString()) << label->objectName().toStdString();
    }
    EXPECT_EQ(form.focusWidget(), form.StartCommand);

    EXPECT_EQ(ProcessMode, 0);
    EXPECT_EQ(PieceExtension, QStringLiteral(".pkn"));
    EXPECT_EQ(BlockSize, 512);
    EXPECT_EQ(SourcePath, QString());
    EXPECT_EQ(SourceFileName, QString());
    EXPECT_EQ(TargetPath, QString());
    EXPECT_EQ(TargetFileName, QString());
    // Both sides show the current drive and directory.
    EXPECT_EQ(form.SourceDir->path(), QStringLiteral("C:\\"));
    EXPECT_EQ(form.DistnateDir->path(), QStringLiteral("C:\\"));
    EXPECT_EQ(form.SourceDrive->drive(), QStringLiteral("c:"));

    EXPECT_EQ(HelpFilePath, HelpFileFor(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(platform::HelpFile(), HelpFilePath) << "F1 uses the same help file";
}

// The program's own start-up on a drives file where no drive can be used: a removable mount
// point with nothing mounted, the removable volume of a user who has none, a fixed folder that
// is not there. The window opens with empty lists and one style-48 message names the file, the
// line and what is wrong with it; the window then works as far as it can.
TEST_F(StartupTest, ADrivesFileWithoutAUsableDriveOpensTheWindowAndSaysWhichLineToCorrect) {
    QTemporaryDir tmp;
    const QString base = tmp.path();
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/empty")));
    struct Case {
        const char* name;
        QString lines;         // the [drives] section's lines
        QString letter;        // the drive both lists are on
        QStringList expected;  // what the message says about each line, in the file's order
    };
    const Case cases[] = {
        {"mount point with nothing mounted",
         QStringLiteral("A = removable:%1/empty").arg(base),
         QStringLiteral("a:"),
         {QStringLiteral(
              "2 行目「A = removable:%1/empty」：%1/empty にディスクがマウントされていません")
              .arg(base)}},
        {"no volume under the user's media folders",
         QStringLiteral("B = removable:"),
         QStringLiteral("b:"),
         {QStringLiteral(
             "2 行目「B = removable:」：/media/porukano-nobody-here、"
             "/run/media/porukano-nobody-here の下にディスクがマウントされていません")}},
        {"fixed folder that is not there",
         QStringLiteral("C = fixed:%1/nothere").arg(base),
         QStringLiteral("c:"),
         {QStringLiteral("2 行目「C = fixed:%1/nothere」：フォルダ %1/nothere がありません")
              .arg(base)}},
        {"a kind the program does not know, beside a folder that is not there",
         QStringLiteral("Q = floppy:/mnt\nC = fixed:%1/typo").arg(base),
         QStringLiteral("c:"),
         {QStringLiteral(
              "2 行目「Q = floppy:/mnt」：ドライブの種類 floppy はありません（fixed か removable "
              "です）"),
          QStringLiteral("3 行目「C = fixed:%1/typo」：フォルダ %1/typo がありません").arg(base)}},
        {"two lines, each unusable",
         QStringLiteral("C = fixed:%1/typo\n; a comment\nA = removable:%1/gone").arg(base),
         QStringLiteral("c:"),
         {QStringLiteral("2 行目「C = fixed:%1/typo」：フォルダ %1/typo がありません").arg(base),
          QStringLiteral("4 行目「A = removable:%1/gone」：フォルダ %1/gone がありません")
              .arg(base)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDrives drives;  // a working directory of its own, outside every drive below
        const QString config = base + QStringLiteral("/config");
        const QString ini = config + QStringLiteral("/porukano/drives.ini");
        TestDrives::writeHostFile(
            ini.toStdString(),
            (QStringLiteral("[drives]\n") + c.lines + QLatin1Char('\n')).toUtf8());
        EnvironmentValue home("XDG_CONFIG_HOME", config.toUtf8());
        EnvironmentValue user("USER", "porukano-nobody-here");
        platform::DriveTable::instance().loadProgramDrives();
        ScriptedUser scripted;
        scripted.thenAnswer(platform::IdOk);

        Startup();

        BackupForm& form = TheBackupForm();
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(scripted.boxes(), 1);
        const testing::UserEvent& box = scripted.events().back();
        EXPECT_EQ(box.style, platform::MbExclamation);
        const QStringList text = box.text.split(QLatin1Char('\n'));
        ASSERT_GE(text.size(), 3) << box.text.toStdString();
        EXPECT_EQ(text[0], QStringLiteral("使用できるドライブがありません。"));
        EXPECT_EQ(text[1], QStringLiteral("ドライブの設定ファイル %1 の次の行を直してから、"
                                          "ポルカノを起動し直してください。")
                               .arg(ini));
        EXPECT_EQ(text.mid(3), c.expected);
        for (platform::DriveListBox* list : {form.SourceDrive, form.DistnateDrive}) {
            EXPECT_EQ(list->drive(), c.letter);
            EXPECT_EQ(list->currentText(), c.letter) << "no label: nothing is there";
        }
        EXPECT_EQ(form.SourceDir->count(), 0);
        EXPECT_EQ(form.DistnateDir->count(), 0);
        EXPECT_EQ(form.SourceFile->count(), 0);
        EXPECT_EQ(SourcePath, QString());
        EXPECT_EQ(TargetPath, QString());

        // Choosing the drive again, or the other mode, changes nothing and throws nothing; Start
        // asks for a file.
        form.SourceDrive->setDrive(c.letter);
        form.RestorePush->setValue(true);
        EXPECT_EQ(form.SourceFile->count(), 0);
        scripted.thenAnswer(platform::IdOk);
        form.StartCommand->click();
        EXPECT_EQ(scripted.boxTexts().last(), texts::NoFileChosen());
        EXPECT_EQ(ProcessMode, 0);
        EXPECT_TRUE(form.StopPush->value());
        EXPECT_TRUE(scripted.scriptExhausted());
        DestroyBackupForm();
        ResetGlobals();
    }
}

// One drive that can be used is enough: the lists start on it, though the working directory is
// on none of them and the first fixed drive is missing, and nothing is said.
TEST_F(StartupTest, OneUsableDriveIsWhereTheListsStartAndNothingIsSaid) {
    QTemporaryDir tmp;
    const QString base = tmp.path();
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/data/SUB")));
    TestDrives drives;
    const QString config = base + QStringLiteral("/config");
    TestDrives::writeHostFile(
        (config + QStringLiteral("/porukano/drives.ini")).toStdString(),
        QStringLiteral("[drives]\nC = fixed:%1/nothere\nA = removable:%1/data\n"
                       "D = fixed:%1/data\n")
            .arg(base)
            .toUtf8());
    EnvironmentValue home("XDG_CONFIG_HOME", config.toUtf8());
    platform::DriveTable::instance().loadProgramDrives();
    ScriptedUser scripted;

    Startup();

    BackupForm& form = TheBackupForm();
    EXPECT_EQ(scripted.boxes(), 0);
    EXPECT_EQ(form.SourceDrive->drive(), QStringLiteral("d:"));
    EXPECT_EQ(form.SourceDir->path(), QStringLiteral("D:\\"));
    EXPECT_EQ(form.DistnateDir->path(), QStringLiteral("D:\\"));
    EXPECT_EQ(form.SourceDir->count(), 2) << "D:\\ and SUB";
    // C: and A: stay listed, without a label, and choosing one falls back to D:.
    EXPECT_EQ(form.SourceDrive->count(), 3);
    EXPECT_EQ(form.SourceDrive->itemText(form.SourceDrive->findData(QChar('C'))),
              QStringLiteral("c:"));
    form.SourceDrive->setDrive(QStringLiteral("c:"));
    EXPECT_EQ(form.SourceDrive->drive(), QStringLiteral("d:"));
    EXPECT_EQ(form.SourceDir->path(), QStringLiteral("D:\\"));
    EXPECT_EQ(scripted.boxes(), 0);
}

TEST_F(StartupTest, TheHelpFileIsFoundBesideTheProgramOrInTheInstalledDataFolder) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path root = tmp.path().toStdString();
    const QByteArray help = "<html><body><a name=\"contents\"></a></body></html>";
    // A build tree: the help beside the executable.
    TestDrives::writeHostFile(root / "build" / "Porukano.hlp", help);
    // An installed tree: <prefix>/bin and <prefix>/share/porukano.
    fs::create_directories(root / "usr" / "bin");
    TestDrives::writeHostFile(root / "usr" / "share" / "porukano" / "Porukano.hlp", help);
    // Both: the one beside the executable is the program's own.
    TestDrives::writeHostFile(root / "both" / "bin" / "Porukano.hlp", help);
    TestDrives::writeHostFile(root / "both" / "share" / "porukano" / "Porukano.hlp", help);
    // Neither: the place an installed tree keeps it is the one a message names.
    fs::create_directories(root / "bare" / "bin");
    struct Case {
        fs::path directory;
        fs::path help;
    };
    const Case cases[] = {
        {root / "build", root / "build" / "Porukano.hlp"},
        {root / "build" / "", root / "build" / "Porukano.hlp"},  // one separator only
        {root / "usr" / "bin", root / "usr" / "share" / "porukano" / "Porukano.hlp"},
        {root / "both" / "bin", root / "both" / "bin" / "Porukano.hlp"},
        {root / "bare" / "bin", root / "bare" / "share" / "porukano" / "Porukano.hlp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            HelpFileFor(QString::fromStdString(c.directory.string()), texts::Language::Japanese),
            QString::fromStdString(c.help.string()))
            << c.directory;
    }
    // In English: the English help where it is, found the same way; the Japanese one where
    // there is none.
    TestDrives::writeHostFile(root / "build" / "Porukano.en.hlp", help);
    TestDrives::writeHostFile(root / "usr" / "share" / "porukano" / "Porukano.en.hlp", help);
    const Case english[] = {
        {root / "build", root / "build" / "Porukano.en.hlp"},
        {root / "usr" / "bin", root / "usr" / "share" / "porukano" / "Porukano.en.hlp"},
        {root / "both" / "bin", root / "both" / "bin" / "Porukano.hlp"},
        {root / "bare" / "bin", root / "bare" / "share" / "porukano" / "Porukano.hlp"},
    };
    for (const Case& c : english) {
        EXPECT_EQ(
            HelpFileFor(QString::fromStdString(c.directory.string()), texts::Language::English),
            QString::fromStdString(c.help.string()))
            << c.directory;
    }
}

TEST_F(StartupTest, TheHelpFileIsTheSameWhateverTheDrivesMap) {
    // The program's own folder on C: (C: is the whole file system), and nowhere on the drives
    // (C: a temporary folder, A: a simulated drive).
    auto& table = platform::DriveTable::instance();
    table.clear();
    table.addDrive(
        {QChar('C'), platform::DriveKind::Fixed, QStringLiteral("/"), QStringLiteral("\\"), {}});
    Startup();
    const QString onTheDrives = HelpFilePath;
    DestroyBackupForm();
    ResetGlobals();
    {
        TestDrives drives;
        ASSERT_EQ(ProgramDirectory(), QString()) << "no drive holds the program's folder";
        Startup();
        EXPECT_EQ(HelpFilePath, onTheDrives);
        EXPECT_EQ(platform::HelpFile(), onTheDrives);
        DestroyBackupForm();
    }
    EXPECT_TRUE(QDir::isAbsolutePath(onTheDrives)) << onTheDrives.toStdString();
    EXPECT_TRUE(onTheDrives.endsWith(QStringLiteral("/Porukano.hlp")));
    table.clear();
    table.loadDefaults();
}

TEST_F(StartupTest, AHostDirectoryTakesTheDosFormOfTheDriveThatHoldsIt) {
    TestDrives drives;
    const fs::path c = drives.cRoot();
    fs::create_directories(c / "TOOLS" / "my dir");
    fs::create_directories(c.parent_path() / "c2");
    struct Case {
        fs::path host;
        const char* dos;
    };
    const Case cases[] = {
        {c, "C:\\"},
        {c / "TOOLS", "C:\\TOOLS"},
        {c / "TOOLS" / "my dir", "C:\\TOOLS\\my dir"},
        {c.parent_path() / "c2", ""},  // beside C:'s directory, not in it
        {c.parent_path(), ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(platform::DosDirectoryOf(QString::fromStdString(k.host.string())),
                  QString::fromLatin1(k.dos))
            << k.host;
    }
}

TEST_F(StartupTest, TheProgramDirectoryIsTheExecutablesOnTheDefaultDrive) {
    auto& table = platform::DriveTable::instance();
    table.clear();
    table.addDrive(
        {QChar('C'), platform::DriveKind::Fixed, QStringLiteral("/"), QStringLiteral("\\"), {}});
    const QString host =
        QDir(QCoreApplication::applicationDirPath()).canonicalPath();  // no symbolic links
    const QString expected =
        QStringLiteral("C:") + QString(host).replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(ProgramDirectory(), expected);
    table.clear();
    table.loadDefaults();
}

int exits = 0;
bool viewerOpenAtExit = true;

void RecordExit() {
    ++exits;
    viewerOpenAtExit = platform::HelpViewerVisible();
}

TEST_F(StartupTest, EndingTheProgramClosesTheHelpViewerFirst) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "Porukano.hlp",
                              "<html><body><a name=\"contents\"></a><p>contents</p></body></html>");
    Startup();
    HelpFilePath = QString::fromStdString((drives.cRoot() / "Porukano.hlp").string());
    ASSERT_TRUE(platform::WinHelp(&TheBackupForm(), HelpFilePath, platform::HelpContents, 0));
    ASSERT_TRUE(platform::HelpViewerVisible());

    exits = 0;
    viewerOpenAtExit = true;
    SetExitHook(RecordExit);
    EndProgram();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(viewerOpenAtExit);
}

// A line of a kind the program does not know is said even though the other drives work, and
// even when it is the file's only line (the program then goes on with its own drives).
TEST_F(StartupTest, ADrivesLineOfAnUnknownKindIsReportedWhileTheOtherDrivesWork) {
    QTemporaryDir tmp;
    const QString config = tmp.path() + QStringLiteral("/config");
    const QString ini = config + QStringLiteral("/porukano/drives.ini");
    EnvironmentValue home("XDG_CONFIG_HOME", config.toUtf8());
    for (const QString& before : {QStringLiteral("C = fixed:/\n"), QString()}) {
        SCOPED_TRACE(before.toStdString());
        TestDrives drives;
        TestDrives::writeHostFile(
            ini.toStdString(),
            (QStringLiteral("[drives]\n") + before + QStringLiteral("Q = floppy:/mnt\n")).toUtf8());
        platform::DriveTable::instance().loadProgramDrives();
        ScriptedUser scripted;
        scripted.thenAnswer(platform::IdOk);

        Startup();

        EXPECT_TRUE(TheBackupForm().isVisible());
        EXPECT_TRUE(platform::DriveTable::instance().isReady('C'));
        ASSERT_EQ(scripted.boxes(), 1);
        EXPECT_EQ(scripted.events().back().style, platform::MbExclamation);
        EXPECT_EQ(
            scripted.events().back().text,
            QStringLiteral("ドライブの設定ファイル %1 の次の行は使えないため、読み飛ばしました。\n"
                           "直してから、ポルカノを起動し直してください。\n\n"
                           "%2 行目「Q = floppy:/mnt」：ドライブの種類 floppy はありません"
                           "（fixed か removable です）")
                .arg(ini)
                .arg(before.isEmpty() ? 2 : 3));
        DestroyBackupForm();
        ResetGlobals();
    }
}

TEST_F(StartupTest, WithoutAHookTheProcessEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestDrives drives;
            Startup();
            EndProgram();
            // Never reached: a return would end the child with another code.
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace porukano
