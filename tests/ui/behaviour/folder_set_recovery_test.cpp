// A folder set with a recovery disk, end to end in the window: split with a piece size and one
// recovery disk into a folder on a fixed drive, which asks for no disk at all and writes the
// recovery files beside the pieces under names par2, the outside reader, finds there; then a
// piece lost, the window going on without it to the next piece beside it, and the file rebuilt
// byte for byte from the recovery files in that folder.

#include "engine/par2/Par2Files.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/ui/behaviour/MainWindowFixture.h"
#include "ui/WindowTexts.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace porukano::testing {
namespace {

using platform::IdCancel;
using platform::IdOk;
using platform::IdOther;

// NAME.par2 of another file's set: one piece, ALPHA.pkn, with no data behind it.
QByteArray OtherSetsDescription() {
    par2::InputFile file;
    file.Name = "ALPHA.pkn";
    file.Length = 1000;
    file.Md5 = file.Md5Of16k = file.SliceMd5 = QByteArray(16, 'a');
    par2::Description set;
    set.SliceSize = 1000;
    set.Files = {file};
    return par2::IndexBytes(set);
}

class FolderSetRecovery : public MainWindow {
  protected:
    // par2 run in `folder`: its exit code, what it said in par2Said.
    int Par2(const QStringList& arguments, const fs::path& folder) {
        QProcess par2;
        par2.setWorkingDirectory(QString::fromStdString(folder.string()));
        par2.setProcessChannelMode(QProcess::MergedChannels);
        par2.start(QStringLiteral("par2"), arguments);
        EXPECT_TRUE(par2.waitForFinished(60000));
        par2Said = par2.readAll().toStdString();
        return par2.exitStatus() == QProcess::NormalExit ? par2.exitCode() : -1;
    }
    std::string par2Said;
};

TEST_F(FolderSetRecovery, IsWrittenWithoutAPromptReadByPar2AndRebuildsALostPiece) {
    QTemporaryDir config;
    EnvironmentValue home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QByteArray original = TestDrives::pattern(170000, 11);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    fs::create_directories(drives.cRoot() / "SET");
    fs::create_directories(drives.cRoot() / "OUT");
    BackupForm& form = Open();
    PieceSize = 64 * 1024;
    RecoveryDiskCount = 1;

    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\SET"));
    user.promptsMustBeScripted();
    user.thenAnswer(IdOk);
    Click(form.StartPush);
    // No disk to set, for the pieces or for their recovery files.
    ASSERT_EQ(user.boxTexts(), QStringList{QStringLiteral("ファイルの分割を終了しました")})
        << user.transcript().join('\n').toStdString();
    const fs::path set = drives.cRoot() / "SET";
    for (const char* name :
         {"REPORT.pkn", "REPORT_00002.pkn", "REPORT_00003.pkn", "REPORT_00004.pkn", "REPORT.par2",
          "REPORT.vol00+01.par2", "REPORT.recovery-1.txt"}) {
        EXPECT_TRUE(fs::exists(set / name)) << name;
    }
    EXPECT_FALSE(fs::exists(set / "REPORT_00005.pkn"));
    // The closing message counts them.
    EXPECT_EQ(user.boxDetails(), QStringList{QStringLiteral("ディスク 4 枚、回復ディスク 1 枚")});

    const bool par2There = !QStandardPaths::findExecutable(QStringLiteral("par2")).isEmpty();
    if (par2There) {
        EXPECT_EQ(Par2({QStringLiteral("verify"), QStringLiteral("REPORT.par2")}, set), 0)
            << par2Said;
        EXPECT_NE(par2Said.find("All files are correct"), std::string::npos) << par2Said;
    }

    const QByteArray second = TestDrives::readHostFile(set / "REPORT_00002.pkn");
    fs::remove(set / "REPORT_00002.pkn");
    // Another file's recovery files in the same folder are not this set's.
    TestDrives::writeHostFile(set / "ALPHA.par2", OtherSetsDescription());
    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("c:"));
    form.SourceDir->setPath(QStringLiteral("C:\\SET"));
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    const int before = user.boxes();
    // Disk 1; disk 2 is not there, so the user says so at its prompt; the recovery disk is the
    // folder already in place.
    user.thenAnswer(IdOk).thenAnswer(IdOther).thenAnswer(IdOk).thenAnswer(IdOk);
    Click(form.StartPush);
    EXPECT_EQ(user.boxTexts().mid(before),
              (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                           QStringLiteral("ディスク #2 をセットしてください"),
                           QStringLiteral("回復ディスク #1 をセットしてください"),
                           QStringLiteral("ファイルの組立てを終了しました")}))
        << user.transcript().join('\n').toStdString();
    // The closing message says which disk was made again.
    EXPECT_EQ(user.boxDetails().last(),
              QStringLiteral("ディスク 4 枚、#2 は回復データから作り直しました"))
        << user.boxDetails().join('|').toStdString();
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == original);
    EXPECT_EQ(ProcessMode, 0);

    // par2 puts the lost piece back in the folder, under its own name, byte for byte.
    if (!par2There) {
        GTEST_SKIP() << "par2 is not installed (the Debian package par2, scripts/setup installs "
                        "it): the outside reader cannot be run";
    }
    EXPECT_EQ(Par2({QStringLiteral("repair"), QStringLiteral("REPORT.par2")}, set), 0) << par2Said;
    EXPECT_TRUE(TestDrives::readHostFile(set / "REPORT_00002.pkn") == second);
}

}  // namespace
}  // namespace porukano::testing
