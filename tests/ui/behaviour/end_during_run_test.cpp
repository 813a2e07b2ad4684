// Ending the program while an operation runs: the operation stops first and cleans up after
// itself (the piece under way deleted, the partly rebuilt file removed), then the program ends.
// No box waits for an answer once the program is to end.

#include "tests/ui/behaviour/MainWindowFixture.h"

#include <csignal>

namespace porukano::testing {
namespace {

using platform::IdOk;

enum class Operation { Split, Assemble };
enum class When { WhileCopying, AtTheDiskPrompt };
enum class How { CloseTheWindow, ExitSignal };

struct Ending {
    const char* name;
    Operation operation;
    When when;
    How how;
};

void PrintTo(const Ending& row, std::ostream* out) {
    *out << row.name;
}

class EndDuringRun : public MainWindow, public ::testing::WithParamInterface<Ending> {
  protected:
    // BIG.DAT, 3 MB (twelve of the split's runs: the end comes in the middle of the copy), split
    // onto disk 0 through the window; the window then shows the chosen operation ready to start:
    // BIG.DAT to A:\, or A:\BIG.pkn to C:\OUT.
    void Prepare(Operation operation) {
        TestDrives::writeHostFile(drives.cRoot() / "BIG.DAT", original);
        TestDrives::writeHostFile(drives.cRoot() / "OUT" / "keep", "k");
        drives.a().insert(drives.a().addDisk(4 << 20));
        BackupForm& form = Open();
        ASSERT_TRUE(Choose(QStringLiteral("BIG.DAT")));
        form.DistnateDrive->setDrive(QStringLiteral("a:"));
        if (operation == Operation::Split) {
            return;
        }
        user.thenAnswer(IdOk, 2);
        form.StartCommand->click();
        ASSERT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
        form.RestorePush->setValue(true);
        form.SourceDrive->setDrive(QStringLiteral("a:"));
        ASSERT_TRUE(Choose(QStringLiteral("BIG.pkn")));
        form.DistnateDrive->setDrive(QStringLiteral("c:"));
        form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    }

    static void EndBy(How how) {
        if (how == How::CloseTheWindow) {
            Form().close();
        } else {
            EndProgramOnSignals();
            std::raise(SIGTERM);
        }
    }

    const QByteArray original = TestDrives::pattern(3 << 20, 3);
};

TEST_P(EndDuringRun, StopsCleansUpAndThenEnds) {
    const Ending& e = GetParam();
    Prepare(e.operation);
    const int boxesBefore = user.boxes();
    if (e.when == When::WhileCopying) {
        user.thenAnswer(IdOk);
        user.onYield = [&, passes = 0]() mutable {
            if (ProcessMode > 0 && ++passes == 10) {
                EndBy(e.how);
            }
        };
    } else {
        user.then([&](const QString&, int) {
            EndBy(e.how);
            return int(IdOk);
        });
    }
    Form().StartCommand->click();

    EXPECT_EQ(exits, 1);
    EXPECT_EQ(modeAtExit, 0) << "the program ended while the operation still ran";
    // Only the prompt that was showing: no closing message waits for an OK.
    EXPECT_EQ(user.boxes() - boxesBefore, 1)
        << user.boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(TheExecForm().isVisible());
    if (e.operation == Operation::Split) {
        EXPECT_FALSE(fs::exists(drives.diskRoot(0) / "BIG.pkn"));
    } else {
        EXPECT_TRUE(fs::exists(drives.diskRoot(0) / "BIG.pkn"));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(drives.cRoot() / "OUT")) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"keep"});
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, EndDuringRun,
                         ::testing::Values(Ending{"SplitClosedWhileCopying", Operation::Split,
                                                  When::WhileCopying, How::CloseTheWindow},
                                           Ending{"SplitClosedAtThePrompt", Operation::Split,
                                                  When::AtTheDiskPrompt, How::CloseTheWindow},
                                           Ending{"SplitEndedBySignal", Operation::Split,
                                                  When::WhileCopying, How::ExitSignal},
                                           Ending{"AssembleClosedWhileCopying", Operation::Assemble,
                                                  When::WhileCopying, How::CloseTheWindow},
                                           Ending{"AssembleClosedAtThePrompt", Operation::Assemble,
                                                  When::AtTheDiskPrompt, How::CloseTheWindow},
                                           Ending{"AssembleEndedBySignal", Operation::Assemble,
                                                  When::WhileCopying, How::ExitSignal}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
