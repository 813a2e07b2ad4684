// One piece format for both programs: a set the window split is assembled by pkn, and a set pkn
// cut is assembled by the window.

#include "tests/cli/CliTest.h"
#include "tests/support/OperationCall.h"
#include "tests/support/RecordingFrontEnd.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"

#include "platform/User.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

class WindowAndPkn : public ::testing::Test {
  public:
    WindowAndPkn() {
        ResetGlobals();
        user.promptsMustBeScripted();
    }
    ~WindowAndPkn() override {
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
    }
    // Each prompt answered by putting the next disk into the simulated drive.
    void InsertInTurn(int disks) {
        for (int index = 0; index < disks; ++index) {
            user.then([this, index](const QString&, int) {
                drives.a().insert(index);
                return int(platform::IdOk);
            });
        }
    }
    PknOptions InC() const {
        return {drives.cRoot(), false, {{"XDG_CONFIG_HOME", (drives.cRoot() / "config").string()}}};
    }

    TestDrives drives;
    ScriptedUser user;
    RecordingFrontEnd run;
    const QByteArray source = TestDrives::pattern(5000, 21);  // 10 blocks
};

TEST_F(WindowAndPkn, AWindowSetIsAssembledByPkn) {
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    for (int disk = 0; disk < 3; ++disk) {
        drives.a().addDisk(512 + 4 * 512);
    }
    InsertInTurn(3);
    SourcePath = QStringLiteral("C:\\");
    SourceFileName = QStringLiteral("REPORT.DOC");
    TargetPath = QStringLiteral("A:\\");
    TargetFileName = QStringLiteral("REPORT.pkn");
    PressStart(1);
    ASSERT_EQ(RunSplit(run).Outcome, OperationOutcome::Finished)
        << user.transcript().join('\n').toStdString();
    drives.a().eject();

    const PknResult result = PknProcess::Run(
        {QStringLiteral("assemble"), CliTest::Arg(drives.diskRoot(2) / "REPORT.pkn"),
         CliTest::Arg(drives.diskRoot(0) / "REPORT.pkn"),
         CliTest::Arg(drives.diskRoot(1) / "REPORT.pkn"), QStringLiteral("-o"),
         QStringLiteral("BACK.DOC")},
        {}, InC());
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "BACK.DOC") == source);
}

TEST_F(WindowAndPkn, APknSetIsAssembledByTheWindow) {
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    fs::create_directories(drives.cRoot() / "set");
    const PknResult cut =
        PknProcess::Run({QStringLiteral("split"), QStringLiteral("REPORT.DOC"),
                         QStringLiteral("set"), QStringLiteral("--size"), QStringLiteral("2560")},
                        {}, InC());
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    for (int disk = 1; disk <= 3; ++disk) {
        const int index = drives.a().addDisk(1 << 20);
        fs::copy_file(drives.cRoot() / "set" / std::to_string(disk) / "REPORT.pkn",
                      drives.diskRoot(index) / "REPORT.pkn");
    }
    EXPECT_FALSE(fs::exists(drives.cRoot() / "set" / "4"));
    fs::create_directories(drives.cRoot() / "OUT");
    InsertInTurn(3);
    SourcePath = QStringLiteral("A:\\");
    SourceFileName = QStringLiteral("REPORT.pkn");
    TargetPath = QStringLiteral("C:\\OUT\\");
    TargetFileName = QStringLiteral("REPORT.DOC");
    PressStart(2);
    ASSERT_EQ(RunAssemble(run).Outcome, OperationOutcome::Finished)
        << user.transcript().join('\n').toStdString();
    EXPECT_TRUE(user.scriptExhausted());
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == source);
}

}  // namespace
}  // namespace porukano::testing
