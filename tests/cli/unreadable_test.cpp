// A file pkn may not read: refused with the reason, nothing written. Root reads everything, so
// a test run as root runs pkn as nobody.

#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

constexpr int kNobody = 65534;

class Unreadable : public CliTest {
  public:
    void SetUp() override {
        // Everything here is the other user's to see, and the output directory to write in.
        fs::permissions(Dir(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        Write(Dir() / "REPORT.DOC", TestDrives::pattern(5000, 3));
        pieces =
            CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("2k"), QStringLiteral("set"));
        fs::create_directories(Dir() / "out");
        fs::permissions(Dir() / "out", fs::perms::all);
        // The build tree may lie below a folder only its owner may enter (a clone in a private
        // temporary folder): the other user runs a copy of pkn from here.
        fs::create_directories(Dir() / "bin");
        fs::copy_file(PknProcess::Binary(), Dir() / "bin" / "pkn");
        for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::add);
        }
    }
    PknResult AsOther(const QStringList& arguments) const {
        PknOptions options = InDir();
        options.program = Dir() / "bin" / "pkn";
        options.user = ::geteuid() == 0 ? kNobody : -1;
        return PknProcess::Run(arguments, {}, options);
    }
    std::vector<fs::path> pieces;
};

TEST_F(Unreadable, PieceIsRefusedByEveryCommand) {
    fs::permissions(pieces[1], fs::perms::none);
    const QString denied = QStringLiteral("ファイルへのアクセスが許可されていません");
    QStringList all;
    for (const fs::path& piece : pieces) {
        all << Arg(fs::relative(piece, Dir()));
    }
    for (const QString& command :
         {QStringLiteral("assemble"), QStringLiteral("info"), QStringLiteral("verify")}) {
        const PknResult result =
            AsOther(QStringList{command} + all +
                    (command == QLatin1String("assemble")
                         ? QStringList{QStringLiteral("-o"), QStringLiteral("out")}
                         : QStringList{}));
        EXPECT_EQ(result.exitCode, 2) << command.toStdString() << "\n" << Said(result);
        const QString said = result.err + result.out;
        EXPECT_TRUE(said.contains(QStringLiteral("set/2/REPORT.pkn")) && said.contains(denied))
            << command.toStdString() << "\n"
            << Said(result);
    }
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty());
}

TEST_F(Unreadable, SourceIsRefusedBeforeAPieceIsWritten) {
    fs::permissions(Dir() / "REPORT.DOC", fs::perms::none);
    const PknResult result =
        AsOther({QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("out"),
                 QStringLiteral("--size"), QStringLiteral("2k")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("pkn: ファイルへのアクセスが許可されていません")))
        << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty());
}

}  // namespace
}  // namespace porukano::testing
