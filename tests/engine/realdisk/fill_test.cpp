// On a real floppy-sized ext2 disk the split fills disk 1 to its last whole block before it asks
// for disk 2: the file system refuses the long write of a run with room left, and the shorter
// writes that follow take that room.

#include "engine/run/SplitFile.h"
#include "platform/files/DriveTable.h"
#include "tests/support/Ext2Image.h"
#include "tests/support/OperationCall.h"
#include "tests/support/RecordingFrontEnd.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

TEST(RealDisk, DiskOneOfASplitHasLessThanABlockPairFreeWhenDiskTwoIsAskedFor) {
    Ext2Image disk;
    if (!disk.whyNot().empty()) {
        GTEST_SKIP() << disk.whyNot();
    }
    TestDrives drives;
    WarmUpWindows();
    platform::DriveTable::instance().addDrive({QChar('E'), platform::DriveKind::Fixed,
                                               QString::fromStdString(disk.mountPoint().string()),
                                               QStringLiteral("\\"), nullptr});
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(3 << 20, 41));
    ResetGlobals();
    SourcePath = QStringLiteral("C:\\");
    SourceFileName = QStringLiteral("REPORT.DOC");
    TargetPath = QStringLiteral("E:\\");
    TargetFileName = QStringLiteral("REPORT.pkn");

    ScriptedUser user;
    qint64 freeAtDiskTwo = -1;
    // The disk in a fixed drive is disk 1 without a prompt; the prompt for disk 2 is cancelled.
    user.setFallback([&](const QString& text, int) {
        if (text == QStringLiteral("ディスク #2 をセットしてください") || user.boxes() > 5) {
            freeAtDiskTwo = disk.freeBytes();
            return int(platform::IdCancel);
        }
        return int(platform::IdOk);
    });
    RecordingFrontEnd run;
    PressStart(1);
    RunSplit(run);

    ASSERT_GE(freeAtDiskTwo, 0);
    EXPECT_LT(freeAtDiskTwo, 2048) << "disk 1 was left part-empty";
    // The finished piece of disk 1 stays: a Cancel at the next prompt takes nothing away.
    EXPECT_GT(fs::file_size(disk.mountPoint() / "REPORT.pkn"), 1300u * 1024u);
}

}  // namespace
}  // namespace porukano::testing
