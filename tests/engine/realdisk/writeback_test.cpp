// A disk that fails while it takes the bytes: the write-behind flushes the disk's cache on the
// side as the run goes, so such a flush may be the first to meet the failure. The run's own waits
// and its sync must still report it: a file the disk lost is never called written.

#include "engine/medium/WriteBehind.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "tests/support/Ext2Image.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

namespace porukano::testing {
namespace {

TEST(RealDisk, AWriteErrorOnTheWayToTheDiskIsReportedThoughFlushesRanOnTheSide) {
    // 64 MiB of file system over 40 MiB of store: the bytes from about the 25th MiB on are lost
    // on their way out, with a flush on the side run by then.
    Ext2Image disk(64 * 1024, 40 * 1024);
    if (!disk.whyNot().empty()) {
        GTEST_SKIP() << disk.whyNot();
    }
    TestDrives drives;
    platform::DriveTable::instance().addDrive({QChar('E'), platform::DriveKind::Fixed,
                                               QString::fromStdString(disk.mountPoint().string()),
                                               QStringLiteral("\\"), nullptr});
    const QByteArray run = TestDrives::pattern(qint64(RunBlocks) * BlockSize, 5);
    ScriptedFrontEnd frontEnd;
    // The window of a fast disk, held there: the flushes on the side run once a window.
    WriteBehind behind(frontEnd, WriteBehindWindow);
    behind.Start();
    platform::File file = platform::File::create(QStringLiteral("E:\\BIG.pkn"));

    int reported = 0;
    qint64 written = 0;
    try {
        while (written < qint64(56) << 20) {
            file.write(run.constData(), run.size());
            ASSERT_TRUE(behind.Written(file, written, written + run.size()));
            written += run.size();
        }
        ASSERT_TRUE(behind.Sync(file));
    } catch (const platform::FileError& error) {
        reported = error.number();
    }
    EXPECT_NE(reported, 0) << written << " bytes called written to a disk that lost them";
}

}  // namespace
}  // namespace porukano::testing
