// Where pkn assemble puts the rebuilt file: -o takes a folder, a new name or (with --force) a
// regular file, and nothing else; -o - writes it to standard output; the file gets back the time
// its header gives.

#include "cli/TerminalTexts.h"
#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <QDateTime>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

const QString kAssemble = QStringLiteral("assemble");

// REPORT.DOC, 10 000 bytes last changed 7 March 1996 09:05:02, cut into set/1 … set/4.
class OutputTest : public CliTest {
  public:
    void SetUp() override {
        source = TestDrives::pattern(10000, 13);
        TestDrives::writeHostFileOf1996(Dir() / "REPORT.DOC", source);
        pieces =
            CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("3k"), QStringLiteral("set"));
        ASSERT_EQ(pieces.size(), 4u);
        fs::remove(Dir() / "REPORT.DOC");
        fs::create_directories(Dir() / "out");
    }
    QStringList All() const {
        return {QStringLiteral("set/3/REPORT.pkn"), QStringLiteral("set/1/REPORT.pkn"),
                QStringLiteral("set/4/REPORT.pkn"), QStringLiteral("set/2/REPORT.pkn")};
    }

    QByteArray source;
    std::vector<fs::path> pieces;
};

// Makes something that is not a regular file at `path`; why it could not, or "".
using Maker = std::function<std::string(const fs::path& path)>;

std::string MakeFifo(const fs::path& path) {
    return ::mkfifo(path.c_str(), 0644) == 0 ? "" : std::strerror(errno);
}

// A node of /dev/null's numbers, made where the test works: a device needs root.
std::string MakeCharDevice(const fs::path& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
               ? ""
               : std::string("mknod needs root: ") + std::strerror(errno);
}

std::string MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path) {
        ::close(fd);
        return "the path is too long for a socket";
    }
    std::strcpy(address.sun_path, path.c_str());
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return bound == 0 ? "" : std::strerror(errno);
}

std::string MakeDanglingLink(const fs::path& path) {
    fs::create_symlink(path.parent_path() / "nothing-here", path);
    return "";
}

std::string MakeLinkToAFile(const fs::path& path) {
    CliTest::Write(path.parent_path() / "target.bin", "a file of somebody's");
    fs::create_symlink(path.parent_path() / "target.bin", path);
    return "";
}

std::string MakeLinkToDevNull(const fs::path& path) {
    fs::create_symlink("/dev/null", path);
    return "";
}

struct SpecialOut {
    const char* name;
    Maker make;
    bool atTheHeaderName;  // in the -o folder under the header's name, rather than -o itself
};

void PrintTo(const SpecialOut& row, std::ostream* out) {
    *out << row.name;
}

class SpecialOutput : public OutputTest, public ::testing::WithParamInterface<SpecialOut> {};

// Refused before anything is written, with or without --force; what was there stays as it was.
TEST_P(SpecialOutput, IsRefused) {
    const fs::path place = Dir() / "out" / (GetParam().atTheHeaderName ? "REPORT.DOC" : "F");
    const std::string why = GetParam().make(place);
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const fs::file_type kind = fs::symlink_status(place).type();
    const QStringList before = Listing(Dir());
    const QString out =
        GetParam().atTheHeaderName ? QStringLiteral("out") : QStringLiteral("out/F");
    for (const QStringList& force : {QStringList{}, QStringList{QStringLiteral("--force")}}) {
        const PknResult result =
            Pkn(QStringList{kAssemble} + All() + QStringList{QStringLiteral("-o"), out} + force);
        EXPECT_EQ(result.exitCode, 2) << Said(result);
        EXPECT_TRUE(result.err.contains(QStringLiteral(
            "pkn: -o にはディレクトリ、新しい名前、または（--force で）ふつうのファイルを指定して"
            "ください: ")))
            << Said(result);
        EXPECT_FALSE(result.err.contains(QStringLiteral("終了"))) << Said(result);
        EXPECT_EQ(fs::symlink_status(place).type(), kind);
        EXPECT_EQ(Listing(Dir()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Pkn, SpecialOutput,
                         ::testing::Values(SpecialOut{"Fifo", MakeFifo, false},
                                           SpecialOut{"CharDevice", MakeCharDevice, false},
                                           SpecialOut{"Socket", MakeSocket, false},
                                           SpecialOut{"DanglingLink", MakeDanglingLink, false},
                                           SpecialOut{"LinkToAFile", MakeLinkToAFile, false},
                                           SpecialOut{"LinkToDevNull", MakeLinkToDevNull, false},
                                           SpecialOut{"FifoAtTheName", MakeFifo, true},
                                           SpecialOut{"CharDeviceAtTheName", MakeCharDevice, true},
                                           SpecialOut{"DanglingLinkAtTheName", MakeDanglingLink,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder reached through a link is still a folder.
TEST_F(OutputTest, AFolderThroughALinkIsAFolder) {
    fs::create_symlink(Dir() / "out", Dir() / "link");
    const PknResult result = Pkn(QStringList{kAssemble} + All() +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("link")});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(Read(Dir() / "out" / "REPORT.DOC") == source);
}

// A trailing "/" names a folder: one not there yet is made and the file goes into it.
TEST_F(OutputTest, ATrailingSlashMakesTheFolder) {
    const PknResult result = Pkn(QStringList{kAssemble} + All() +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("new/")});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(Dir() / "new"))) << Said(result);
    EXPECT_TRUE(Read(Dir() / "new" / "REPORT.DOC") == source);
}

// A trailing "/" never gives a file that name, nor writes into what stands there.
TEST_F(OutputTest, ATrailingSlashOnWhatIsNoFolderIsRefused) {
    TestDrives::writeHostFile(Dir() / "F", QByteArray("kept"));
    const QStringList before = Listing(Dir());
    for (const QString& out : {QStringLiteral("F/"), QStringLiteral("missing/deeper/")}) {
        const PknResult result =
            Pkn(QStringList{kAssemble} + All() +
                QStringList{QStringLiteral("-o"), out, QStringLiteral("--force")});
        EXPECT_EQ(result.exitCode, 2) << Said(result);
        EXPECT_FALSE(result.err.contains(QStringLiteral("終了"))) << Said(result);
        EXPECT_EQ(Listing(Dir()), before) << out.toStdString();
    }
    EXPECT_TRUE(Read(Dir() / "F") == QByteArray("kept"));
}

// The rebuilt file bears the time of the file that was split, as its header keeps it.
TEST_F(OutputTest, TheRebuiltFileGetsTheTimeOfItsHeader) {
    const PknResult result = Pkn(QStringList{kAssemble} + All() +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("out")});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    struct stat st {};
    ASSERT_EQ(::stat((Dir() / "out" / "REPORT.DOC").c_str(), &st), 0);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec),
              QDateTime(QDate(1996, 3, 7), QTime(9, 5, 2)));
}

// -o -: the file on standard output byte for byte, no file anywhere, the words on standard error.
TEST_F(OutputTest, DashWritesToStandardOutput) {
    const QStringList before = Listing(Dir());
    const PknResult result = Pkn(QStringList{kAssemble} + All() +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("-")});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.outBytes == source) << result.outBytes.size();
    EXPECT_TRUE(result.err.contains(QStringLiteral("ファイルの組立てを終了しました")))
        << Said(result);
    EXPECT_EQ(Listing(Dir()), before);
}

// The checks before the output hold for -o - too: a set that is not whole writes nothing.
TEST_F(OutputTest, DashRefusesASetThatIsNotWhole) {
    Damage(pieces[2], 100);
    const PknResult result = Pkn(QStringList{kAssemble} + All() +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("-")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.outBytes.isEmpty()) << result.outBytes.size();
    EXPECT_TRUE(result.err.contains(QStringLiteral("set/3/REPORT.pkn: データが壊れています")))
        << Said(result);
}

// Asking for each disk at one place, a piece goes out only once its data hold their check: a
// damaged one is asked for again before a byte of it reaches the stream, which takes nothing
// back.
TEST_F(OutputTest, DashAsksAgainForADamagedPieceBeforeItGoesOut) {
    Seal(pieces);
    Damage(pieces[1], 100);
    fs::create_directories(Dir() / "drive");
    fs::copy_file(pieces[0], Dir() / "drive" / "REPORT.pkn");
    PknProcess pkn(
        {kAssemble, QStringLiteral("drive/REPORT.pkn"), QStringLiteral("-o"), QStringLiteral("-")},
        InDir());
    const QString prompt = QStringLiteral("ディスク #2 をセットしてください");
    ASSERT_TRUE(pkn.WaitForError(prompt)) << Visible(pkn.ErrorSoFar()).toStdString();
    const auto give = [&](const fs::path& piece) {
        fs::copy_file(piece, Dir() / "drive" / "REPORT.pkn", fs::copy_options::overwrite_existing);
        pkn.Type({});
    };
    give(pieces[1]);
    ASSERT_TRUE(pkn.WaitForError(prompt, 2)) << Visible(pkn.ErrorSoFar()).toStdString();
    EXPECT_TRUE(
        pkn.ErrorSoFar().contains(QStringLiteral("pkn: ディスク #2 のデータが壊れています")));
    // The damage is the reason, said once: not also "missing or not the next disk".
    EXPECT_FALSE(pkn.ErrorSoFar().contains(texts::AssembleDiskAskedAgain(2)))
        << Visible(pkn.ErrorSoFar()).toStdString();
    Damage(pieces[1], 100);  // another copy, sound
    give(pieces[1]);
    for (int disk = 3; disk <= 4; ++disk) {
        ASSERT_TRUE(pkn.WaitForError(QStringLiteral("ディスク #%1 をセットしてください").arg(disk)))
            << Visible(pkn.ErrorSoFar()).toStdString();
        give(pieces[std::size_t(disk - 1)]);
    }
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.outBytes == source) << result.outBytes.size();
}

}  // namespace
}  // namespace porukano::testing
