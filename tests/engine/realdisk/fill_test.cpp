// On a real floppy-sized ext2 disk the split fills disk 1 to its last whole block before it asks
// for disk 2: the file system refuses the long write of a run with room left, and the shorter
// writes that follow take that room.

#include "engine/run/SplitFile.h"
#include "platform/files/DriveTable.h"
#include "tests/support/Ext2Image.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

TEST(RealDisk, DiskOneOfASplitHasLessThanABlockPairFreeWhenDiskTwoIsAskedFor) {
    Ext2Image disk;
    if (!disk.whyNot().empty()) {
        GTEST_SKIP() << disk.whyNot();
    }
    TestDrives drives;
    platform::DriveTable::instance().addDrive({QChar('E'), platform::DriveKind::Fixed,
                                               QString::fromStdString(disk.mountPoint().string()),
                                               QStringLiteral("\\"), nullptr});
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(3 << 20, 41));
    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetPath = QStringLiteral("E:\\");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    // The disk in a fixed drive is disk 1 without a prompt; the prompt for disk 2 is cancelled.
    split.DiskOneInPlace = true;

    ScriptedFrontEnd frontEnd;
    qint64 freeAtDiskTwo = -1;
    frontEnd.diskAnswer = [&](qint16 n) {
        if (n == 2) {
            freeAtDiskTwo = disk.freeBytes();
        }
        return Answer::Cancel;
    };
    const OperationResult result = SplitFile(split, frontEnd);

    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted)
        << frontEnd.log.join('|').toStdString();
    ASSERT_GE(freeAtDiskTwo, 0) << frontEnd.log.join('|').toStdString();
    EXPECT_LT(freeAtDiskTwo, 2048) << "disk 1 was left part-empty";
    // The finished piece of disk 1 stays: a Cancel at the next prompt takes nothing away.
    EXPECT_GT(fs::file_size(disk.mountPoint() / "REPORT.pkn"), 1300u * 1024u);
}

}  // namespace
}  // namespace porukano::testing
