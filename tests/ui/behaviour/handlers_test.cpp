// The main window's handlers while no operation runs: choosing, the particulars shown, Start's
// checks, the lists and their drives, the help panel, Help and the ways to end.

#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "tests/ui/behaviour/MainWindowFixture.h"
#include "tests/ui/layout/LayoutCheck.h"
#include "texts/Texts.h"

namespace porukano::testing {
namespace {

using platform::IdOk;

// Drives the idle main window through its controls and checks what it shows and stores. A test
// usually plants files on the temporary C: drive, calls Open(), acts on a control, then compares
// captions and lists with shared state such as SourcePath, SourceFileName, CurrentHeader and
// ProcessMode. Where a box is expected, its answer is queued before the action that raises it.
// After a Start that fails or is refused, Stop must be down, Start up and the progress form out of
// sight.
TEST_F(MainWindow, AFileShowsItsOwnParticularsAndAPieceThoseOfItsHeader) {
    const fs::path c = drives.cRoot();
    TestDrives::writeHostFile(c / "REPORT.DOC", TestDrives::pattern(1234));
    // The time is set after the write, which would otherwise stamp the file with the current time.
    SetModified(c / "REPORT.DOC", QDateTime(QDate(2004, 11, 5), QTime(23, 7, 9)));
    // The last two arguments are the piece number and the last-piece mark: 3, 0 shows as DISK 3
    // and 5, 1 as DISK 5 with the final mark.
    WritePiece(c / "SET3.pkn", QStringLiteral("REPORT.DOC"), 1000000, 3, 0);
    WritePiece(c / "SET5.pkn", QStringLiteral("REPORT.DOC"), 1000000, 5, 1);
    // Only a name that ends in the extension is a piece, whatever its case; one that merely
    // holds it is a file like any other, even when its first bytes look like a header.
    WritePiece(c / "OLD.PKN", QStringLiteral("OLD.TXT"), 77, 2, 0);
    WritePiece(c / "OLD.pkn.bak", QStringLiteral("OLD.TXT"), 77, 2, 0);
    SetModified(c / "OLD.pkn.bak", QDateTime(QDate(2004, 11, 5), QTime(23, 7, 9)));
    Open();
    struct Case {
        const char* name;
        QStringList captions;
    };
    // Captions run name, size, date, time, disks. For a piece, the first four describe the file it
    // was cut from, so SET3.pkn shows 1000000 and not its own length.
    const Case cases[] = {
        // A file to split: the disks it needs, all on the target's fixed drive.
        {"REPORT.DOC", {"REPORT.DOC", "1234", "04/11/05", "23:07:09", "全 1 枚"}},
        {"SET3.pkn", {"REPORT.DOC", "1000000", "96/03/07", "09:05:02", "DISK 3"}},
        {"SET5.pkn", {"REPORT.DOC", "1000000", "96/03/07", "09:05:02", "DISK 5(最終)"}},
        {"OLD.PKN", {"OLD.TXT", "77", "96/03/07", "09:05:02", "DISK 2"}},
        {"OLD.pkn.bak", {"OLD.pkn.bak", "1024", "04/11/05", "23:07:09", "全 1 枚"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(Choose(QString::fromUtf8(k.name)));
        EXPECT_EQ(SourceFileName, QString::fromUtf8(k.name));
        EXPECT_EQ(Captions(), k.captions);
    }
    // OLD.PKN was the last piece chosen, and choosing a plain file after it does not clear the
    // header.
    EXPECT_EQ(CurrentHeader.PieceNumber, 2);
    EXPECT_EQ(user.boxes(), 0);
}

// Switching mode changes the list's pattern, drops the choice and swaps the pictures; switching
// back brings the full list again.
TEST_F(MainWindow, AssembleModeListsOnlyNamesEndingInThePieceExtension) {
    const fs::path c = drives.cRoot();
    WritePiece(c / "A.pkn", QStringLiteral("A.DOC"), 10, 1, 1);
    TestDrives::writeHostFile(c / "B.DOC", "b");
    TestDrives::writeHostFile(c / "C.pkn.bak", "c");
    BackupForm& form = Open();
    EXPECT_EQ(Listed(), (QStringList{"A.pkn", "B.DOC", "C.pkn.bak"}));

    // Something has to be chosen first, or the empty name and captions below would prove nothing.
    ASSERT_TRUE(Choose(QStringLiteral("B.DOC")));
    form.RestorePush->setValue(true);
    EXPECT_EQ(Listed(), QStringList{"A.pkn"});
    EXPECT_EQ(form.SourceFile->pattern(), QStringLiteral("*.pkn"));
    EXPECT_EQ(SourceFileName, QString()) << "a mode change clears the choice";
    EXPECT_EQ(Captions(), QStringList(5, QString()));
    EXPECT_TRUE(form.RestoreSourcePicture->isVisibleTo(&form));
    EXPECT_TRUE(form.RestoreDistnatePicture->isVisibleTo(&form));
    EXPECT_FALSE(form.BackupSourcePicture->isVisibleTo(&form));
    EXPECT_FALSE(form.BackupDistnatePicture->isVisibleTo(&form));

    form.BackupPush->setValue(true);
    EXPECT_EQ(Listed().size(), 3);
    EXPECT_EQ(form.BackupModeLabel->caption(), QStringLiteral("分解"));
    EXPECT_TRUE(form.BackupSourcePicture->isVisibleTo(&form));
    EXPECT_FALSE(form.RestoreSourcePicture->isVisibleTo(&form));
}

// Runs a full split for each name, since the piece name is only settled once Start is pressed.
TEST_F(MainWindow, EachPieceIsNamedAfterTheSourceUpToItsFirstDot) {
    struct Case {
        const char* source;
        const char* piece;
    };
    // The cut is at the first dot, so DATA.TAR.GZ gives DATA and not DATA.TAR. A name without a
    // dot is kept whole, and .profile has nothing before its dot, which leaves just the extension.
    const Case cases[] = {
        {"REPORT.DOC", "REPORT.pkn"},
        {"DATA.TAR.GZ", "DATA.pkn"},
        {"README", "README.pkn"},
        {".profile", ".pkn"},
    };
    for (const Case& k : cases) {
        TestDrives::writeHostFile(drives.cRoot() / k.source, "some bytes");
    }
    // One disk serves all four splits: the piece names differ and the pieces are tiny.
    drives.a().insert(drives.a().addDisk(1 << 20));
    BackupForm& form = Open();
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        ASSERT_TRUE(Choose(QString::fromUtf8(k.source)));
        user.thenAnswer(IdOk, 2);  // the disk prompt and the closing message
        form.StartCommand->click();
        EXPECT_EQ(TargetFileName, QString::fromUtf8(k.piece));
        EXPECT_TRUE(fs::exists(drives.diskRoot(0) / k.piece));
    }
    // Four splits at two answers each use up all eight, so no split skipped a box.
    EXPECT_TRUE(user.scriptExhausted());
}

// The choice is lost by changing directory, so Start is pressed with a file listed but none
// chosen.
TEST_F(MainWindow, StartWithoutAFileAsksForOneAndPutsTheSwitchesBack) {
    TestDrives::writeHostFile(drives.cRoot() / "SUB" / "X.DOC", "x");
    TestDrives::writeHostFile(drives.cRoot() / "Y.DOC", "y");
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("Y.DOC")));
    // Changing the source directory forgets the choice.
    form.SourceDir->setPath(QStringLiteral("C:\\SUB"));
    EXPECT_EQ(SourcePath, QStringLiteral("C:\\SUB\\"));
    EXPECT_EQ(SourceFileName, QString());
    EXPECT_EQ(Captions(), QStringList(5, QString()));

    // One answer for Enter and one for the click; both lead to the same check.
    user.thenAnswer(IdOk, 2);
    Key(form.SourceDir, Qt::Key_Return);  // Enter, with no folder highlighted to open
    Click(form.StartPush);
    // Every event must be a plain OK box. A Beep here would mean the message was raised as an
    // error, as it is for an unreadable file.
    for (const UserEvent& e : user.events()) {
        EXPECT_EQ(e.kind, UserEvent::Box);
        EXPECT_EQ(e.text, QStringLiteral("ファイル名を指定してください"));
        EXPECT_EQ(e.style, platform::MbOkOnly);
    }
    EXPECT_EQ(user.boxes(), 2);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(form.StartPush->value());
    EXPECT_EQ(ProcessMode, 0);
    // The form is asked for only if it exists already, so the check itself never calls
    // TheExecForm() without one.
    EXPECT_FALSE(ExecFormExists() && TheExecForm().isVisible());
}

// Unlike a missing choice, a piece chosen in split mode is turned down without any box.
TEST_F(MainWindow, AFileThatDoesNotFitTheModeStartsNothingAndPutsTheSwitchesBack) {
    WritePiece(drives.cRoot() / "SET.pkn", QStringLiteral("REPORT.DOC"), 512, 1, 1);
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("SET.pkn")));  // a piece, in split mode
    form.StartCommand->click();
    EXPECT_EQ(user.boxes(), 0);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(form.StartPush->value());
    // Still empty, as Start gives up before it names a target.
    EXPECT_EQ(TargetFileName, QString());
    EXPECT_FALSE(ExecFormExists() && TheExecForm().isVisible());
}

// Covers two moments at which a header is read: when a piece is chosen, and again at Start.
TEST_F(MainWindow, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    const fs::path c = drives.cRoot();
    WritePiece(c / "GOOD.pkn", QStringLiteral("REPORT.DOC"), 5000, 1, 0);
    // 100 bytes end before the header does, so reading it runs past the end of the file.
    TestDrives::writeHostFile(c / "SHORT.pkn", QByteArray(100, ' '));
    BackupForm& form = Open();
    form.RestorePush->setValue(true);
    ASSERT_TRUE(Choose(QStringLiteral("GOOD.pkn")));
    // Both are copies taken before the failing choice, to compare with what the window holds after
    // it.
    const QStringList shown = Captions();
    const PieceHeader header = CurrentHeader;

    user.thenAnswer(IdOk);
    ASSERT_TRUE(Choose(QStringLiteral("SHORT.pkn")));
    ASSERT_EQ(user.boxes(), 1);
    EXPECT_EQ(user.events().back().style, platform::MbExclamation);
    EXPECT_EQ(user.events().back().text, platform::ErrorText(platform::ErrInputPastEnd));
    // The beep comes before the box, so it is the first event and the box the last.
    EXPECT_EQ(user.events().front().kind, UserEvent::Beep);
    // A failed choice leaves the earlier one in force: its name, captions and header all stay.
    EXPECT_EQ(SourceFileName, QStringLiteral("GOOD.pkn"));
    EXPECT_EQ(Captions(), shown);
    EXPECT_EQ(CurrentHeader, header);

    // The chosen piece vanishes before Start.
    fs::remove(c / "GOOD.pkn");
    // GOOD.pkn is still the chosen piece although its file is gone, so Start tries to read it and
    // reports it as not found.
    user.thenAnswer(IdOk);
    form.StartCommand->click();
    ASSERT_EQ(user.boxes(), 2);
    EXPECT_EQ(user.events().back().style, platform::MbExclamation);
    EXPECT_EQ(user.events().back().text, platform::ErrorText(platform::ErrFileNotFound));
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_EQ(TargetFileName, QString());
    EXPECT_EQ(CurrentHeader, header);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(ExecFormExists() && TheExecForm().isVisible());
}

// The name inside the header, not the name of the piece, decides where the rebuilt file goes, so
// it has to be a bare file name.
TEST_F(MainWindow, AHeaderNameThatIsNotAPlainFileNameIsRefusedAtStart) {
    const fs::path c = drives.cRoot();
    TestDrives::writeHostFile(c / "OUT" / "keep", "k");
    // Joined to C:\OUT\, this name would lead one level up, to C:\EVIL.DOC.
    WritePiece(c / "EVIL.pkn", QStringLiteral("..\\EVIL.DOC"), 512, 1, 1);
    BackupForm& form = Open();
    form.RestorePush->setValue(true);
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    ASSERT_TRUE(Choose(QStringLiteral("EVIL.pkn")));

    user.thenAnswer(IdOk);
    form.StartCommand->click();
    // One box in all: the piece could be chosen without complaint and was refused only at Start.
    ASSERT_EQ(user.boxes(), 1);
    EXPECT_EQ(user.boxTexts().front(), texts::Refusal(OperationReason::BadName));
    EXPECT_EQ(user.events().back().style, platform::MbExclamation);
    // Two places are checked: the parent directory, if the backslash was taken as a separator, and
    // OUT itself, if the host took it as an ordinary character of the name.
    EXPECT_FALSE(fs::exists(c / "EVIL.DOC"));
    EXPECT_FALSE(fs::exists(c / "OUT" / "..\\EVIL.DOC"));
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(ExecFormExists() && TheExecForm().isVisible());
}

// File names are appended straight to these values, so the separator must be there exactly once.
TEST_F(MainWindow, DirectoryValuesEndInOneBackslash) {
    TestDrives::writeHostFile(drives.cRoot() / "DATA" / "SUB" / "x", "x");
    BackupForm& form = Open();
    struct Case {
        const char* path;
        const char* value;
    };
    // The root already ends in a backslash and gets no second one. It comes last, so that setting
    // it is a real change from C:\DATA\SUB.
    const Case cases[] = {
        {"C:\\DATA", "C:\\DATA\\"}, {"C:\\DATA\\SUB", "C:\\DATA\\SUB\\"}, {"C:\\", "C:\\"}};
    for (const Case& k : cases) {
        form.SourceDir->setPath(QString::fromLatin1(k.path));
        form.DistnateDir->setPath(QString::fromLatin1(k.path));
        EXPECT_EQ(SourcePath, QString::fromLatin1(k.value));
        EXPECT_EQ(TargetPath, QString::fromLatin1(k.value));
    }
    EXPECT_EQ(form.SourceFile->path(), QStringLiteral("C:\\"));
}

// Choosing an empty drive puts the drive list back where it was, without a message, for source and
// target alike.
TEST_F(MainWindow, ADriveWithoutADiskLeavesBothListsOnThePreviousDrive) {
    TestDrives::writeHostFile(drives.cRoot() / "DATA" / "x", "x");
    BackupForm& form = Open();  // A: has no disk in it
    form.SourceDir->setPath(QStringLiteral("C:\\DATA"));
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    EXPECT_EQ(form.SourceDrive->drive(), QStringLiteral("c:"));
    // Only the drive is checked, not which directory on it the list ends on.
    EXPECT_TRUE(form.SourceDir->path().startsWith(QStringLiteral("C:\\")));
    EXPECT_TRUE(SourcePath.startsWith(QStringLiteral("C:\\")));

    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    EXPECT_EQ(form.DistnateDrive->drive(), QStringLiteral("c:"));
    EXPECT_TRUE(form.DistnateDir->path().startsWith(QStringLiteral("C:\\")));
    // No target directory has been set in this test, so the value may still be empty.
    EXPECT_TRUE(TargetPath.isEmpty() || TargetPath.startsWith(QStringLiteral("C:\\")));
    EXPECT_EQ(user.boxes(), 0);
}

TEST_F(MainWindow, WhenTheFallBackDriveIsGoneTooTheListsEndOnTheCurrentDrive) {
    // B: is a second simulated drive that never gets a disk, so choosing it always fails.
    auto b = std::make_shared<platform::SimulatedDrive>(drives.cRoot().parent_path() / "a");
    platform::DriveTable::instance().addDrive(
        {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
    drives.a().insert(drives.a().addDisk(1 << 20));
    BackupForm& form = Open();
    for (auto [driveList, dirList] : {std::pair{form.SourceDrive, form.SourceDir},
                                      std::pair{form.DistnateDrive, form.DistnateDir}}) {
        SCOPED_TRACE(driveList->objectName().toStdString());
        // The pass for the source lists ends with the disk ejected, so the pass for the target
        // lists needs it put back.
        drives.a().insert(0);
        driveList->setDrive(QStringLiteral("a:"));
        ASSERT_EQ(dirList->path(), QStringLiteral("A:\\"));
        // With A: emptied behind the list's back, the failed move to B: cannot return to A:
        // either, and C: is what remains.
        drives.a().eject();
        driveList->setDrive(QStringLiteral("b:"));  // empty, and so is A: now
        EXPECT_EQ(driveList->drive(), QStringLiteral("c:"));
        EXPECT_EQ(dirList->path(), QStringLiteral("C:\\"));
    }
    EXPECT_EQ(SourcePath, QStringLiteral("C:\\"));
    EXPECT_EQ(TargetPath, QStringLiteral("C:\\"));
    EXPECT_EQ(user.boxes(), 0);
}

// The caption stays until another described button or the bare window is reached, so passing over
// other controls does not blank it.
TEST_F(MainWindow, TheHelpPanelDescribesTheButtonUnderTheMouse) {
    BackupForm& form = Open();
    struct Case {
        QWidget* over;
        QString caption;
    };
    // StopPush is not in the table: it has no description to show while nothing runs.
    const Case cases[] = {
        {form.BackupPush, QStringLiteral("ファイル分割の設定を行います")},
        {form.RestorePush, QStringLiteral("ファイル組立の設定を行います")},
        {form.StartPush, QStringLiteral("ファイルの分割・組立てを実行します")},
        {form.HelpPush, QStringLiteral("オンラインヘルプを表示します")},
        {form.ExitPush, QStringLiteral("ポルカノを終了します")},
        {form.RecoveryDiskPush, QStringLiteral("回復ディスクの枚数を選びます（分解のとき）")},
    };
    for (const Case& k : cases) {
        MoveOver(k.over);
        EXPECT_EQ(form.HelpMsgPanel->caption(), k.caption) << k.over->objectName().toStdString();
        // Other controls, and StopPush while idle, leave the caption as it was.
        MoveOver(form.StopPush);
        MoveOver(form.Label1);
        MoveOver(form.SourceFile->viewport());
        MoveOver(form.Panel3D2);
        EXPECT_EQ(form.HelpMsgPanel->caption(), k.caption);
    }
    MoveOver(&form, QPoint(2, 2));  // the window's own surface, outside every control
    EXPECT_EQ(form.HelpMsgPanel->caption(), QString());
}

// Stop is already down when idle, and pressing it must not leave the mode at -1, the value that
// marks a stop asked for during an operation.
TEST_F(MainWindow, StopWhileIdleChangesNothing) {
    BackupForm& form = Open();
    Click(form.StopPush);
    // Calls the handler itself, so the result does not rest on the button passing the click on.
    form.StopPush_Click();
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(form.StartPush->value());
}

// Press and release are sent apart because the button goes down on the first, and only the second
// opens the help and lets it up.
TEST_F(MainWindow, HelpOpensTheContentsAndPutsTheButtonUpAgain) {
    BackupForm& form = Open();
    HelpFilePath = WriteHelpFixture(drives.cRoot());
    Mouse(form.HelpPush, QEvent::MouseButtonPress);
    EXPECT_TRUE(form.HelpPush->value());
    Mouse(form.HelpPush, QEvent::MouseButtonRelease);
    EXPECT_FALSE(form.HelpPush->value());
    EXPECT_TRUE(platform::HelpViewerVisible());
    EXPECT_EQ(platform::HelpViewerTopic(), 0);
}

// The fixture counts exits rather than ending the process, so one window can go through all four
// ways.
TEST_F(MainWindow, EachWayOutEndsTheProgramAfterClosingTheHelp) {
    BackupForm& form = Open();
    HelpFilePath = WriteHelpFixture(drives.cRoot());
    const std::function<void()> ways[] = {
        [&] { Click(form.ExitPush); },
        [&] { form.ExitCommand->click(); },
        [&] { Key(form.SourceFile, Qt::Key_Escape); },
        [&] { form.close(); },
    };
    int expected = 0;
    for (const auto& way : ways) {
        // Each way closes the help, so it is opened afresh for the next one.
        platform::WinHelp(&form, HelpFilePath, platform::HelpContents, 0);
        ASSERT_TRUE(platform::HelpViewerVisible());
        way();
        // The count must grow by exactly one for each way: a way that ended the program twice
        // would fail here just as one that did nothing.
        EXPECT_EQ(exits, ++expected);
        EXPECT_FALSE(platform::HelpViewerVisible());
    }
    EXPECT_EQ(user.boxes(), 0) << "no confirmation is asked";
}

}  // namespace
}  // namespace porukano::testing
