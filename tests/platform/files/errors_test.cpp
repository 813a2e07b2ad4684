// How the file layer fails: the numbers the operations decide by, on the simulated drive and on
// the host, and the texts shown for them.

#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/files/ErrorOf.h"
#include "tests/support/PermissionsApply.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include <cerrno>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::ErrorOf;
using porukano::testing::TestDrives;

namespace {

TEST(ErrorTexts, NamedNumbersHaveTheirOwnTextOthersNameTheNumber) {
    EXPECT_EQ(ErrorText(57), QStringLiteral("デバイス入出力エラーです"));
    EXPECT_EQ(ErrorText(61), QStringLiteral("ディスクの空き容量が足りません"));
    EXPECT_EQ(ErrorText(70),
              QStringLiteral("書き込みが禁止されているか、アクセスが拒否されました"));
    EXPECT_EQ(ErrorText(71), QStringLiteral("ディスクの準備ができていません"));
    EXPECT_EQ(ErrorText(53), QStringLiteral("ファイルが見つかりません"));
    EXPECT_EQ(ErrorText(76), QStringLiteral("パスが見つかりません"));
    EXPECT_TRUE(ErrorText(4242).contains(QStringLiteral("4242")));
    EXPECT_EQ(FileError(61).text(), ErrorText(61));
    EXPECT_EQ(ErrorText(ErrReaderGone),
              QStringLiteral("書込み先のパイプが閉じられました（読む側が読込みをやめました）"));
    const QList<int> named = {11, 52, 53, 57, 58, 61,   62,   64,  67,
                              68, 70, 71, 75, 76, 1000, 1001, 1002};
    for (int number : named) {
        EXPECT_FALSE(ErrorText(number).contains(QString::number(number))) << number;
    }
}

TEST(ErrorTexts, ErrnoMapsOntoTheProgramsNumbers) {
    const struct {
        int err;
        Missing kind;
        int number;
    } table[] = {
        {ENOSPC, Missing::File, 61},
        {EDQUOT, Missing::File, 61},
        {EFBIG, Missing::File, 61},
        {EROFS, Missing::File, 70},
        {EACCES, Missing::File, 70},
        {EPERM, Missing::File, 70},
        {EBUSY, Missing::File, 70},
        {ETXTBSY, Missing::File, 70},
        {ENOMEDIUM, Missing::File, 71},
        {ENXIO, Missing::File, 71},
        {ENODEV, Missing::File, 71},
        {EIO, Missing::File, 57},
        {ENOENT, Missing::File, 53},
        {ENOENT, Missing::Path, 76},
        {ENOTDIR, Missing::File, 76},
        {ENAMETOOLONG, Missing::File, 64},
        {EMFILE, Missing::File, 67},
        {ENFILE, Missing::File, 67},
        {EPIPE, Missing::File, ErrReaderGone},
        {EXDEV, Missing::File, ErrOther},
    };
    for (const auto& row : table) {
        EXPECT_EQ(ErrorNumberFromErrno(row.err, row.kind), row.number) << row.err;
    }
}

// 70 stands both for a file the permissions do not let us at and for a file in use or a disk
// that takes no writes; the first tells the user so in its own words.
TEST(PermissionRefused, IsA70WithATextOfItsOwn) {
    const struct {
        int err;
        bool refused;
    } table[] = {
        {EACCES, true}, {EPERM, true}, {EBUSY, false}, {ETXTBSY, false}, {EROFS, false},
    };
    for (const auto& row : table) {
        try {
            ThrowErrno(row.err, QStringLiteral("open X"));
            ADD_FAILURE() << row.err;
        } catch (const FileError& error) {
            EXPECT_EQ(error.number(), ErrPermissionDenied) << row.err;
            EXPECT_EQ(error.accessRefused(), row.refused) << row.err;
            EXPECT_EQ(error.text(), row.refused ? AccessRefusedText() : ErrorText(70)) << row.err;
        }
    }
    EXPECT_EQ(AccessRefusedText(), QStringLiteral("ファイルへのアクセスが許可されていません"));
    EXPECT_FALSE(FileError(70).accessRefused());

    // A real file of mode 000, as the user meets it.
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "LOCKED", "x");
    porukano::testing::MakeUnreadable(drives.cRoot() / "LOCKED");
    porukano::testing::PermissionsApply asAUser;
    ASSERT_TRUE(porukano::testing::OpenIsRefused(drives.cRoot() / "LOCKED"));
    for (const auto& open : {File::openRead, File::openReadWrite}) {
        try {
            open(QStringLiteral("C:\\LOCKED"));
            ADD_FAILURE() << "opened";
        } catch (const FileError& error) {
            EXPECT_EQ(error.number(), ErrPermissionDenied);
            EXPECT_TRUE(error.accessRefused());
            EXPECT_EQ(error.text(), AccessRefusedText());
        }
    }
    EXPECT_EQ(FileLength(QStringLiteral("C:\\LOCKED")), 1) << "its particulars stay readable";
}

TEST(MissingFiles, AMissingFileIs53AMissingDirectoryOnTheWayIs76) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "DATA" / "HERE", "x");
    const struct {
        const char* what;
        std::function<void()> action;
        int number;
    } table[] = {
        {"open missing file", [] { File::openRead("C:\\DATA\\GONE"); }, 53},
        {"open in missing dir", [] { File::openRead("C:\\NODIR\\GONE"); }, 76},
        {"open below a file", [] { File::openRead("C:\\DATA\\HERE\\X"); }, 76},
        {"create in missing dir", [] { File::create("C:\\NODIR\\NEW"); }, 76},
        {"read-write missing file", [] { File::openReadWrite("\\DATA\\GONE"); }, 53},
        {"length of missing file", [] { FileLength("C:\\DATA\\GONE"); }, 53},
        {"length in missing dir", [] { FileLength("C:\\NODIR\\GONE"); }, 76},
        {"delete missing file", [] { DeleteFile("C:\\DATA\\GONE"); }, 53},
        {"list missing dir", [] { SubDirs("C:\\NODIR"); }, 76},
        {"mkdir in missing dir", [] { MakeDir("C:\\NODIR\\SUB"); }, 76},
    };
    for (const auto& row : table) {
        EXPECT_EQ(ErrorOf(row.action), row.number) << row.what;
    }
}

class SimulatedDisks : public ::testing::Test {
  protected:
    // A disk of `capacity` bytes, inserted.
    int insertDisk(qint64 capacity = 1 << 20) {
        const int index = drives.a().addDisk(capacity);
        drives.a().insert(index);
        return index;
    }
    QByteArray onDisk(int index, const char* name) {
        return TestDrives::readHostFile(drives.diskRoot(index) / name);
    }
    TestDrives drives;
};

// As a real file system does, a disk that cannot take a write whole keeps what fitted up to the
// last page (4096 bytes of the file) it could give whole, then fails with 61.
TEST_F(SimulatedDisks, AFullDiskKeepsTheWholePagesThatFittedThen61) {
    const struct {
        qint64 capacity;
        qint64 otherFile;  // bytes of a file already on the disk
        qint64 write;
        qint64 fitted;
    } table[] = {
        {3 * 4096, 0, 4 * 4096, 3 * 4096},         // runs full at a page's end
        {3 * 4096 + 1024, 0, 4 * 4096, 3 * 4096},  // runs full inside a page: up to its start
        {3 * 4096, 1, 4 * 4096, 2 * 4096},         // a 1-byte file takes a whole cluster
        {2048, 0, 2048, 2048},                     // exactly full is not an error
        {1000, 0, 600, 0},                         // less than a page: nothing of it
        {512, 512, 1, 0},                          // nothing fits at all
    };
    for (const auto& row : table) {
        const int disk = insertDisk(row.capacity);
        if (row.otherFile > 0) {
            TestDrives::writeHostFile(drives.diskRoot(disk) / "OTHER",
                                      QByteArray(row.otherFile, 'o'));
        }
        const QByteArray data = TestDrives::pattern(row.write, unsigned(disk));
        File file = File::create("A:\\P.pkn");
        const int error = ErrorOf([&] { file.write(data.constData(), data.size()); });
        EXPECT_EQ(error, row.fitted < row.write ? 61 : 0) << row.capacity << "/" << row.write;
        EXPECT_EQ(file.position(), row.fitted);
        file.close();
        EXPECT_EQ(onDisk(disk, "P.pkn"), data.left(row.fitted)) << row.capacity;
        EXPECT_LE(drives.a().disk(disk)->used(), row.capacity);
    }
}

// What a long write left free still takes shorter writes, down to the last whole cluster.
TEST_F(SimulatedDisks, ShorterWritesTakeWhatALongOneLeftToTheLastWholeCluster) {
    const int disk = insertDisk(2 * 4096 + 1024 + 100);
    const QByteArray data = TestDrives::pattern(4 * 4096, 3);
    File file = File::create("A:\\P.pkn");
    EXPECT_EQ(ErrorOf([&] { file.write(data.constData(), data.size()); }), 61);
    EXPECT_EQ(file.position(), 2 * 4096);
    for (const qint64 at : {2 * 4096, 2 * 4096 + 512}) {
        EXPECT_EQ(ErrorOf([&] { file.write(data.constData() + at, 512); }), 0) << at;
    }
    EXPECT_EQ(ErrorOf([&] { file.write(data.constData() + 2 * 4096 + 1024, 512); }), 61);
    file.close();
    EXPECT_EQ(onDisk(disk, "P.pkn"), data.left(2 * 4096 + 1024));
}

TEST_F(SimulatedDisks, AWriteProtectedDiskRefusesChangesWith70AndReadsOn) {
    const int disk = insertDisk();
    TestDrives::writeHostFile(drives.diskRoot(disk) / "OLD", "old bytes");
    File early = File::openReadWrite("A:\\OLD");
    drives.a().setWriteProtected(disk, true);
    const struct {
        const char* what;
        std::function<void()> action;
        int number;
    } table[] = {
        {"create", [] { File::create("A:\\NEW"); }, 70},
        {"create over", [] { File::create("A:\\OLD"); }, 70},
        {"write", [&] { early.write("new", 3); }, 70},
        {"delete", [] { DeleteFile("A:\\OLD"); }, 70},
        {"mkdir", [] { MakeDir("A:\\DIR"); }, 70},
        {"open for reading", [] { File::openRead("A:\\OLD").close(); }, 0},
        {"list", [] { Files("A:\\", "*.*"); }, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(ErrorOf(row.action), row.number) << row.what;
    }
    EXPECT_EQ(onDisk(disk, "OLD"), QByteArray("old bytes"));
    EXPECT_FALSE(fs::exists(drives.diskRoot(disk) / "NEW"));
    EXPECT_FALSE(fs::exists(drives.diskRoot(disk) / "DIR"));

    drives.a().setWriteProtected(disk, false);
    early.write("new", 3);
    early.close();
    EXPECT_EQ(onDisk(disk, "OLD"), QByteArray("new bytes"));
}

TEST_F(SimulatedDisks, AnEmptySlotFailsEverythingWith71) {
    const int disk = insertDisk();
    TestDrives::writeHostFile(drives.diskRoot(disk) / "F", "f");
    drives.a().eject();
    const struct {
        const char* what;
        std::function<void()> action;
    } table[] = {
        {"create", [] { File::create("A:\\F"); }}, {"open", [] { File::openRead("A:\\F"); }},
        {"length", [] { FileLength("A:\\F"); }},   {"attributes", [] { FileAttributes("A:\\F"); }},
        {"delete", [] { DeleteFile("A:\\F"); }},   {"mkdir", [] { MakeDir("A:\\D"); }},
        {"subdirs", [] { SubDirs("A:\\"); }},      {"files", [] { Files("A:\\", "*.*"); }},
    };
    for (const auto& row : table) {
        EXPECT_EQ(ErrorOf(row.action), 71) << row.what;
    }
    EXPECT_FALSE(FileExists("A:\\F"));
    EXPECT_FALSE(DirExists("A:\\"));
    EXPECT_TRUE(fs::exists(drives.diskRoot(disk) / "F"));
}

TEST_F(SimulatedDisks, ADiskSwappedUnderAnOpenFileIs71UntilItComesBack) {
    const int first = insertDisk();
    const int second = drives.a().addDisk(1 << 20);
    File file = File::create("A:\\P.pkn");
    file.write("abc", 3);
    drives.a().insert(second);
    char buffer[4];
    EXPECT_EQ(ErrorOf([&] { file.write("def", 3); }), 71);
    EXPECT_EQ(ErrorOf([&] { file.read(buffer, 4); }), 71);
    EXPECT_EQ(ErrorOf([&] { file.seek(0); }), 71);
    EXPECT_EQ(ErrorOf([&] { file.length(); }), 71);
    EXPECT_FALSE(fs::exists(drives.diskRoot(second) / "P.pkn"));

    drives.a().insert(first);
    file.write("def", 3);
    EXPECT_EQ(onDisk(first, "P.pkn"), QByteArray("abcdef"));

    // A close on the wrong disk reports 71 but still gives the descriptor back.
    const int open = TestDrives::openDescriptors();
    drives.a().insert(second);
    EXPECT_EQ(ErrorOf([&] { file.close(); }), 71);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(TestDrives::openDescriptors(), open - 1);
    EXPECT_EQ(ErrorOf([&] { file.close(); }), 0);
}

TEST_F(SimulatedDisks, AnInjectedFaultHitsAfterItsSkipCountAndChangesNothing) {
    const int disk = insertDisk();
    TestDrives::writeHostFile(drives.diskRoot(disk) / "R", "0123456789");
    File reader = File::openRead("A:\\R");
    File writer = File::create("A:\\W");
    char byte;
    int dirs = 0;
    const struct {
        SimOp op;
        std::function<void()> action;
    } table[] = {
        {SimOp::Read, [&] { reader.read(&byte, 1); }},
        {SimOp::Write, [&] { writer.write("w", 1); }},
        {SimOp::Open, [] { File::openRead("A:\\R").close(); }},
        {SimOp::MakeDir, [&] { MakeDir(QStringLiteral("A:\\D%1").arg(dirs++)); }},
    };
    for (const auto& row : table) {
        for (int skip : {0, 2}) {
            drives.a().failNext(row.op, 57, skip);
            for (int i = 0; i < skip; ++i) {
                EXPECT_EQ(ErrorOf(row.action), 0) << int(row.op) << " skip " << skip;
            }
            EXPECT_EQ(ErrorOf(row.action), 57) << int(row.op) << " skip " << skip;
            EXPECT_EQ(ErrorOf(row.action), 0) << "one-shot " << int(row.op);
        }
    }
    // Each row went ahead four times (two skips, one after each fault); the faults moved nothing.
    EXPECT_EQ(reader.position(), 4);
    EXPECT_EQ(writer.length(), 4);
    EXPECT_FALSE(DirExists("A:\\D0"));
    EXPECT_TRUE(DirExists("A:\\D3"));
    EXPECT_FALSE(DirExists("A:\\D4"));
    EXPECT_TRUE(DirExists("A:\\D5"));

    drives.a().failNext(SimOp::Delete, 57);
    EXPECT_EQ(ErrorOf([] { DeleteFile("A:\\R"); }), 57);
    EXPECT_TRUE(FileExists("A:\\R"));
}

TEST_F(SimulatedDisks, AnInjectedCloseFaultIsReportedAndTheFileIsClosedAnyway) {
    insertDisk();
    File file = File::create("A:\\C");
    drives.a().failNext(SimOp::Close, 57);
    EXPECT_EQ(ErrorOf([&] { file.close(); }), 57);
    EXPECT_FALSE(file.isOpen());
}

// The kernel's own partial write followed by a failure: a file size limit gives the same
// sequence a full disk does, on a real file system.
TEST(HostFiles, AWritePastTheHostLimitKeepsTheBytesThatFittedThen61) {
    TestDrives drives;
    const QByteArray data = TestDrives::pattern(3000);
    File file = File::create("C:\\BIG");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error = ErrorOf([&] { file.write(data.constData(), data.size()); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, 61);
    file.close();
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "BIG"), data.left(1000));
}

}  // namespace
