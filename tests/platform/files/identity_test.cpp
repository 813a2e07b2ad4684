// Whether two DOS paths name one host file: through two letters over one folder, a link, a hard
// link, and for a file that is not there yet.

#include "platform/files/DriveTable.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/files/ErrorOf.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::ErrorOf;
using porukano::testing::TestDrives;

namespace {

void AddFixed(char letter, const fs::path& root) {
    DriveTable::instance().addDrive({QChar(letter), DriveKind::Fixed,
                                     QString::fromStdString(root.string()), QStringLiteral("\\"),
                                     nullptr});
}

// C:\DATA is also E:\ (a second letter over the folder) and F:\ (a link to it).
class TwoLetters : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path data = drives.cRoot() / "DATA";
        TestDrives::writeHostFile(data / "SRC.DOC", "source");
        TestDrives::writeHostFile(data / "OTHER.DOC", "other");
        TestDrives::writeHostFile(data / "Twin", "upper");
        TestDrives::writeHostFile(data / "twin", "lower");
        fs::create_hard_link(data / "SRC.DOC", data / "HARD.DOC");
        fs::create_symlink(data / "SRC.DOC", data / "ALIAS.DOC");
        fs::create_directory_symlink(data, drives.cRoot() / "link");
        AddFixed('E', data);
        AddFixed('F', drives.cRoot() / "link");
    }
    TestDrives drives;
};

TEST_F(TwoLetters, OneHostFileIsRecognisedUnderEveryName) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } table[] = {
        {"C:\\DATA\\SRC.DOC", "E:\\SRC.DOC", true},  // both there: one inode
        {"C:\\DATA\\SRC.DOC", "F:\\SRC.DOC", true},  // through the link
        {"C:\\DATA\\SRC.DOC", "C:\\DATA\\HARD.DOC", true},
        {"C:\\DATA\\SRC.DOC", "E:\\OTHER.DOC", false},
        {"C:\\DATA\\SRC.DOC", "E:\\SRC.pkn", false},  // the piece beside its source
        {"C:\\DATA\\Twin", "E:\\twin", false},        // two files that differ only in case
        {"C:\\DATA\\SRC.DOC", "E:\\src.doc", true},   // one not there: names as a FAT disk has them
        {"C:\\DATA\\ALIAS.DOC", "E:\\src.doc", true},  // a link of another name to that file
        {"C:\\DATA\\ALIAS.DOC", "E:\\ALIAS.pkn", false},
        {"C:\\DATA\\NEW.pkn", "E:\\new.PKN", true},  // neither there yet
        {"C:\\DATA\\NEW.pkn", "F:\\NEW.pkn", true},
        {"C:\\DATA\\NEW.pkn", "E:\\NEW.DOC", false},
        {"E:\\NODIR\\X", "C:\\DATA\\nodir\\x", true},  // not even the directory there yet
        {"C:\\DATA\\SRC.DOC", "C:\\DATA\\SUB\\..\\SRC.DOC", true},
        {"C:\\DATA\\SRC.DOC", "C:\\SRC.DOC", false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(SameHostFile(row.a, row.b), row.same) << row.a << " ~ " << row.b;
        EXPECT_EQ(SameHostFile(row.b, row.a), row.same) << row.b << " ~ " << row.a;
    }
}

// A disk that is not in the drive holds no host file yet; its DOS names are all there is.
TEST_F(TwoLetters, ADriveThatIsNotReadyComparesItsDosNames) {
    const int disk = drives.a().addDisk(1 << 20);
    TestDrives::writeHostFile(drives.diskRoot(disk) / "X.pkn", "piece");
    AddFixed('G', drives.diskRoot(disk));
    drives.a().insert(disk);
    EXPECT_TRUE(SameHostFile("A:\\X.pkn", "G:\\X.pkn"));
    drives.a().eject();
    EXPECT_FALSE(SameHostFile("A:\\X.pkn", "G:\\X.pkn"));
    EXPECT_TRUE(SameHostFile("A:\\X.pkn", "a:\\x.PKN"));
    EXPECT_EQ(ErrorOf([] { SameHostFile("Q:\\X", "C:\\X"); }), 68);
}

}  // namespace
