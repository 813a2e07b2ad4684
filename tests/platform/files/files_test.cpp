// Files and directories as the program uses them: creating, rewriting a header in place,
// particulars, listings and DOS patterns.

#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/files/ErrorOf.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::ErrorOf;
using porukano::testing::TestDrives;

namespace {

TEST(DosPatterns, MatchLikeAFatDisk) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } table[] = {
        {"REPORT.pkn", "*.pkn", true},
        {"report.PKN", "*.pkn", true},
        {"REPORT.pkn.txt", "*.pkn", false},
        {"REPORT.pk", "*.pkn", false},
        {"README", "*.*", true},
        {"README", "*", true},
        {".profile", "*.*", true},
        {"A.B.C", "*.c", true},
        {"ABC.txt", "A?C.*", true},
        {"abc.TXT", "a?c.txt", true},
        {"AC.txt", "A?C.*", false},
        {"ABBC.txt", "A?C.*", false},
        {"abxbyc", "a*b*c", true},
        {"abxbyd", "a*b*c", false},
        {"報告書.pkn", "*.PKN", true},
        {"報告書.pkn", "報?書.*", true},
        {"X.pkn", "Y.pkn", false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(MatchesDosPattern(QString::fromUtf8(row.name), QString::fromUtf8(row.pattern)),
                  row.matches)
            << row.name << " ~ " << row.pattern;
    }
}

TEST(Listings, AreSortedCaseInsensitivelyAndKeepFilesAndDirectoriesApart) {
    TestDrives drives;
    const fs::path c = drives.cRoot();
    for (const char* name : {"b.pkn", "A.PKN", "c.txt", ".hidden.pkn", "back\\slash.pkn"}) {
        TestDrives::writeHostFile(c / name, "x");
    }
    for (const char* name : {"Zeta", "alpha", "Beta", "dir.pkn", "odd\\dir"}) {
        fs::create_directories(c / name);
    }
    fs::create_symlink(c / "b.pkn", c / "link.pkn");

    EXPECT_EQ(Files("C:\\", "*.pkn"), (QStringList{".hidden.pkn", "A.PKN", "b.pkn", "link.pkn"}));
    EXPECT_EQ(Files("C:\\", "*.*"),
              (QStringList{".hidden.pkn", "A.PKN", "b.pkn", "c.txt", "link.pkn"}));
    EXPECT_EQ(SubDirs("C:\\"), (QStringList{"alpha", "Beta", "dir.pkn", "Zeta"}));
    EXPECT_EQ(SubDirs("C:\\alpha"), QStringList());
    EXPECT_EQ(ErrorOf([] { SubDirs("C:\\b.pkn"); }), 76);
}

TEST(Particulars, LengthTimeAndAttributesAsADosProgramSeesThem) {
    TestDrives drives;
    const fs::path c = drives.cRoot();
    TestDrives::writeHostFile(c / "PLAIN.DOC", QByteArray(1300, 'p'));
    TestDrives::writeHostFile(c / "LOCKED.DOC", "l");
    TestDrives::writeHostFile(c / ".secret", "s");
    fs::create_directories(c / "DIR");
    fs::permissions(c / "LOCKED.DOC", fs::perms::owner_write, fs::perm_options::remove);

    const timespec times[2] = {{0, UTIME_OMIT}, {826189502, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (c / "PLAIN.DOC").c_str(), times, 0), 0);

    EXPECT_EQ(FileLength("PLAIN.DOC"), 1300);
    EXPECT_EQ(FileDateTime("C:\\PLAIN.DOC"),
              QDateTime::fromSecsSinceEpoch(826189502, Qt::LocalTime));
    EXPECT_EQ(FileDateTime("C:\\PLAIN.DOC").timeSpec(), Qt::LocalTime);
    EXPECT_EQ(FileAttributes("C:\\PLAIN.DOC"), AttrArchive);
    EXPECT_EQ(FileAttributes("C:\\LOCKED.DOC"), AttrArchive | AttrReadOnly);
    EXPECT_EQ(FileAttributes("C:\\.secret"), AttrArchive | AttrHidden);
    EXPECT_EQ(FileAttributes("C:\\DIR"), AttrDirectory);

    EXPECT_TRUE(FileExists("C:\\PLAIN.DOC"));
    EXPECT_FALSE(FileExists("C:\\DIR"));
    EXPECT_FALSE(FileExists("C:\\NONE"));
    EXPECT_TRUE(DirExists("C:\\DIR"));
    EXPECT_TRUE(DirExists("C:\\"));
    EXPECT_FALSE(DirExists("C:\\PLAIN.DOC"));
}

// Both kinds of drive must behave alike; the simulated disk is nearly full, so an in-place
// rewrite must not be taken for growth.
class EveryDrive : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) {
            disk = drives.a().addDisk(1024);
            drives.a().insert(disk);
        }
    }
    QString dos(const char* name) const {
        return (GetParam() ? QStringLiteral("A:\\") : QStringLiteral("C:\\")) + name;
    }
    fs::path host(const char* name) const {
        return (GetParam() ? drives.diskRoot(disk) : drives.cRoot()) / name;
    }
    TestDrives drives;
    int disk = -1;
};

TEST_P(EveryDrive, CreateReplacesALongerFileCompletely) {
    TestDrives::writeHostFile(host("P.pkn"), TestDrives::pattern(1000, 7));
    File file = File::create(dos("P.pkn"));
    EXPECT_EQ(file.length(), 0);
    file.write("new", 3);
    file.close();
    EXPECT_EQ(TestDrives::readHostFile(host("P.pkn")), QByteArray("new"));
}

TEST_P(EveryDrive, AWriteAtOffsetZeroAfterDataKeepsTheRest) {
    const QByteArray data = TestDrives::pattern(1024, 3);
    const QByteArray header(512, 'H');
    File file = File::create(dos("P.pkn"));
    file.write(data.constData(), data.size());
    file.seek(0);
    file.write(header.constData(), header.size());
    EXPECT_EQ(file.position(), 512);
    EXPECT_EQ(file.length(), 1024);
    file.close();

    File again = File::openReadWrite(dos("P.pkn"));
    again.seek(0);
    again.write(header.constData(), 10);
    again.close();
    EXPECT_EQ(TestDrives::readHostFile(host("P.pkn")), header + data.mid(512));
}

TEST_P(EveryDrive, ReadsGiveWhatIsThereAndZeroAtTheEnd) {
    const QByteArray data = TestDrives::pattern(700, 5);
    TestDrives::writeHostFile(host("R"), data);
    File file = File::openRead(dos("R"));
    QByteArray buffer(512, '\0');
    EXPECT_EQ(file.read(buffer.data(), 512), 512);
    EXPECT_EQ(buffer, data.left(512));
    EXPECT_EQ(file.read(buffer.data(), 512), 188);
    EXPECT_EQ(buffer.left(188), data.mid(512));
    EXPECT_EQ(file.read(buffer.data(), 512), 0);
    EXPECT_EQ(ErrorOf([&] { file.write("x", 1); }), ErrOther);
    file.close();
    EXPECT_EQ(TestDrives::readHostFile(host("R")), data);
}

TEST_P(EveryDrive, DeleteAndMakeDirWorkAndAClosedHandleIsRefused) {
    TestDrives::writeHostFile(host("GONE"), "g");
    DeleteFile(dos("GONE"));
    EXPECT_FALSE(fs::exists(host("GONE")));
    MakeDir(dos("NEWDIR"));
    EXPECT_TRUE(fs::is_directory(host("NEWDIR")));
    EXPECT_EQ(ErrorOf([&] { MakeDir(dos("NEWDIR")); }), 58);

    File file = File::create(dos("F"));
    file.close();
    char byte;
    EXPECT_EQ(ErrorOf([&] { file.read(&byte, 1); }), 52);
    EXPECT_EQ(ErrorOf([&] { file.close(); }), 0);
}

// A file in memory is read at hand, not handed to the worker that waits for a slow medium,
// though the system cannot tell there whether a read would wait.
TEST(InMemory, AFileOnTmpfsIsReadAtHand) {
    const fs::path shm = "/dev/shm";
    struct statfs system {};
    if (::statfs(shm.c_str(), &system) != 0 || system.f_type != TMPFS_MAGIC) {
        GTEST_SKIP() << "no tmpfs at /dev/shm on this machine";
    }
    TestDrives drives;
    QTemporaryDir folder(QStringLiteral("/dev/shm/porukano-test-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    DriveTable::instance().addDrive(
        {QChar('D'), DriveKind::Fixed, folder.path(), QStringLiteral("\\"), {}});
    const QByteArray bytes = TestDrives::pattern(300000, 3);
    TestDrives::writeHostFile(fs::path(folder.path().toStdString()) / "DATA.BIN", bytes);

    File file = File::openRead(QStringLiteral("D:\\DATA.BIN"));
    QByteArray into(bytes.size() + 10, '\0');
    const File::AtHand first = file.readAtHand(into.data(), 200000);
    EXPECT_EQ(first.got, 200000);
    EXPECT_FALSE(first.mustWait);
    const File::AtHand rest = file.readAtHand(into.data() + 200000, 100010);
    EXPECT_EQ(rest.got, 100000);
    EXPECT_FALSE(rest.mustWait);
    EXPECT_TRUE(into.left(bytes.size()) == bytes);
}

INSTANTIATE_TEST_SUITE_P(FixedAndSimulated, EveryDrive, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Simulated" : "Fixed"; });

}  // namespace
