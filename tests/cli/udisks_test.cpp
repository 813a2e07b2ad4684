// pkn over the desktop's disk service (a UDisks2 stand-in on a private bus): a removable drive
// follows the stick put in, says where it writes, takes each finished disk out, and never picks
// one of several sticks silently. Each stick is a small tmpfs of its own, so that it fills up.

#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"
#include "tests/support/UDisksStandIn.h"

#include <csignal>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

constexpr qint64 kStick = 64 * 1024;

class UDisksPkn : public CliTest {
  protected:
    void SetUp() override {
        rig_ = std::make_unique<DiskRig>(3, kStick);
        if (!rig_->Failure().isEmpty()) {
            GTEST_SKIP() << rig_->Failure().toStdString();
        }
        standIn_ = std::make_unique<UDisksStandIn>(Dir() / "media");
        ASSERT_EQ(standIn_->Failure(), QString());
        source_ = TestDrives::pattern(100000, 7);
        Write(Dir() / "REPORT.DOC", source_);
    }
    PknOptions OnTheBus() const {
        PknOptions options = InDir();
        options.environment["DBUS_SYSTEM_BUS_ADDRESS"] = standIn_->Address().toStdString();
        return options;
    }
    QString Stick(int disk) const { return Arg(rig_->Disk(disk)); }
    // The set written on the sticks' folders read back, with no prompts.
    QByteArray Assembled(const QStringList& pieces) {
        QStringList arguments{QStringLiteral("assemble")};
        arguments << pieces << QStringLiteral("-o") << Arg(Dir() / "BACK.DOC");
        const PknResult back = PknProcess::Run(arguments, {}, InDir());
        EXPECT_EQ(back.exitCode, 0) << Said(back);
        return Read(Dir() / "BACK.DOC");
    }

    std::unique_ptr<DiskRig> rig_;
    std::unique_ptr<UDisksStandIn> standIn_;
    QByteArray source_;
};

TEST_F(UDisksPkn, ASplitOntoADriveFollowsEachStickPutInAndTakesEachFinishedOneOut) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    PknProcess pkn({"split", "REPORT.DOC", "A:", "--eject"}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #1 を取り出して、ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    EXPECT_EQ(standIn_->Events(), (QStringList{"Unmount sdb", "PowerOff sdb"}));
    // Put in, the stick answers the prompt: no Enter is typed.
    standIn_->AddStick("sdc", "STICK_B", "", rig_->Disk(2));
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("ディスク #1: %1 [STICK_A]\n").arg(Stick(1))))
        << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("STICK_B がセットされました\n")))
        << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ディスク #2: %1 [STICK_B]\n").arg(Stick(2))))
        << Said(result);
    // The last disk is taken out as well once the run is over.
    EXPECT_EQ(standIn_->Events(),
              (QStringList{"Unmount sdb", "PowerOff sdb", "Unmount sdc", "PowerOff sdc"}));
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Stick(2) + "/REPORT.pkn"}), source_);
}

// The kernel gives a pulled stick's device name to the next one: under the same name, the stick
// put in is another medium, and it answers the prompt.
TEST_F(UDisksPkn, AStickPutInUnderTheNameOfTheOneTakenOutIsTheNextDisk) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    PknProcess pkn({"split", "REPORT.DOC", "A:", "--eject"}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #1 を取り出して、ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    standIn_->AddStick("sdb", "STICK_B", "", rig_->Disk(2));
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ディスク #2: %1 [STICK_B]\n").arg(Stick(2))))
        << Said(result);
    EXPECT_EQ(standIn_->Events(),
              (QStringList{"Unmount sdb", "PowerOff sdb", "Unmount sdb", "PowerOff sdb"}));
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Stick(2) + "/REPORT.pkn"}), source_);
}

TEST_F(UDisksPkn, WithSeveralSticksInADriveIsRefusedWithTheirLabelsAndAPathNamesOne) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    standIn_->AddStick("sdc", "ARCHIVE", "", rig_->Disk(2));
    const PknResult refused = PknProcess::Run({"split", "REPORT.DOC", "A:"}, {}, OnTheBus());
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    EXPECT_EQ(refused.err,
              QStringLiteral("pkn: リムーバブルディスクが 2 枚あります: ARCHIVE, STICK_A\n"))
        << Said(refused);
    EXPECT_EQ(Listing(rig_->Disk(1)), QStringList());
    EXPECT_EQ(Listing(rig_->Disk(2)), QStringList());

    // Named by its path, the stick is the one written, and the first line says where.
    standIn_->AddStick("sdd", "STICK_B", "", rig_->Disk(3));
    PknProcess pkn({"split", "REPORT.DOC", Stick(1)}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    // Two sticks that are not disk 1 were there before the prompt: Enter is a question, not a
    // choice, and a path typed answers it.
    pkn.Type({});
    ASSERT_TRUE(pkn.WaitForError("リムーバブルディスクが 2 枚あります: ARCHIVE, STICK_B"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Type(Stick(3));
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("ディスク #1: %1 [STICK_A]\n").arg(Stick(1))))
        << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ディスク #2: %1 [STICK_B]\n").arg(Stick(3))))
        << Said(result);
    EXPECT_EQ(Listing(rig_->Disk(2)), QStringList());
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Stick(3) + "/REPORT.pkn"}), source_);
}

// Its label names one of several sticks as well as its path does; the label of the disk just
// finished names none.
TEST_F(UDisksPkn, ALabelTypedAtThePromptNamesOneOfSeveralSticks) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    standIn_->AddStick("sdc", "ARCHIVE", "", rig_->Disk(2));
    standIn_->AddStick("sdd", "STICK_B", "", rig_->Disk(3));
    PknProcess pkn({"split", "REPORT.DOC", Stick(1)}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Type({});
    ASSERT_TRUE(pkn.WaitForError("使うディスクのラベルかパスを入力してください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Type(QStringLiteral("STICK_A"));
    ASSERT_TRUE(pkn.WaitForError(QStringLiteral("pkn: ディレクトリではありません: STICK_A")))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Type(QStringLiteral("STICK_B"));
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ディスク #2: %1 [STICK_B]\n").arg(Stick(3))))
        << Said(result);
    EXPECT_EQ(Listing(rig_->Disk(2)), QStringList());
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Stick(3) + "/REPORT.pkn"}), source_);
}

// The one stick there that is not a disk of this run is the next disk, and the run says so.
TEST_F(UDisksPkn, TheOnlyStickThatIsNoDiskOfTheRunYetIsTakenAtEnter) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    standIn_->AddStick("sdc", "ARCHIVE", "", rig_->Disk(2));
    PknProcess pkn({"split", "REPORT.DOC", Stick(1)}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Type({});
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ディスク #2: %1 [ARCHIVE]\n").arg(Stick(2))))
        << Said(result);
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Stick(2) + "/REPORT.pkn"}), source_);
}

TEST_F(UDisksPkn, AStickTheDesktopLeftUnmountedIsMountedAtThePrompt) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    PknProcess pkn({"split", "REPORT.DOC", "A:"}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    standIn_->AddStick("sdd", "CARD", "", {});
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_EQ(standIn_->Events(), QStringList{"Mount sdd"});
    const fs::path card = Dir() / "media" / "CARD";
    EXPECT_TRUE(result.err.contains(QStringLiteral("ディスク #2: %1 [CARD]\n").arg(Arg(card))))
        << Said(result);
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Arg(card / "REPORT.pkn")}), source_);
}

TEST_F(UDisksPkn, ABusyStickIsNotTakenOutAndThePromptSaysWhy) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    standIn_->SetBusy("sdb", true);
    PknProcess pkn({"split", "REPORT.DOC", "A:", "--eject"}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    EXPECT_TRUE(pkn.ErrorSoFar().contains(
        QStringLiteral("pkn: ディスク #1 は使用中のため取り出せません（target is busy）\n")))
        << Visible(pkn.ErrorSoFar()).toStdString();
    EXPECT_FALSE(pkn.ErrorSoFar().contains(QStringLiteral("取り出して")));
    // Still mounted beside the new one, the finished stick is not taken for disk 2.
    standIn_->AddStick("sdc", "STICK_B", "", rig_->Disk(2));
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Stick(2) + "/REPORT.pkn"}), source_);
    EXPECT_EQ(standIn_->Events(),
              (QStringList{"Unmount refused sdb", "Unmount sdc", "PowerOff sdc"}));
}

TEST_F(UDisksPkn, APathTypedAtThePromptIsWhereTheNextDiskIs) {
    // Mount points the service does not know: plain mounted folders, as on a server.
    PknProcess pkn({"split", "REPORT.DOC", Stick(1)}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Type(Arg(Dir() / "nowhere"));
    ASSERT_TRUE(pkn.WaitForError(
        QStringLiteral("pkn: ディレクトリではありません: %1").arg(Arg(Dir() / "nowhere"))))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Type(Stick(3));
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_EQ(Listing(rig_->Disk(2)), QStringList());
    EXPECT_EQ(Assembled({Stick(1) + "/REPORT.pkn", Stick(3) + "/REPORT.pkn"}), source_);
}

TEST_F(UDisksPkn, AnAssembleFollowsTheStickPutInAndTakesEachOneOut) {
    const std::vector<fs::path> pieces = CutBySize("REPORT.DOC", "60k", "set");
    ASSERT_EQ(pieces.size(), 2u);
    fs::copy_file(pieces[0], rig_->Disk(1) / "REPORT.pkn");
    fs::copy_file(pieces[1], rig_->Disk(2) / "REPORT.pkn");
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    PknProcess pkn({"assemble", Stick(1) + "/REPORT.pkn", "-o", Arg(Dir() / "BACK.DOC"), "--eject"},
                   OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #1 を取り出して、ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    standIn_->AddStick("sdc", "STICK_B", "", rig_->Disk(2));
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    // Where it reads from comes first, as a split's first line says where it writes.
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("ディスク #1: %1 [STICK_A]\n").arg(Stick(1))))
        << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ディスク #2: %1 [STICK_B]\n").arg(Stick(2))))
        << Said(result);
    EXPECT_TRUE(Read(Dir() / "BACK.DOC") == source_);
    EXPECT_EQ(standIn_->Events(),
              (QStringList{"Unmount sdb", "PowerOff sdb", "Unmount sdc", "PowerOff sdc"}));
}

// The recovery disk goes in the same drive: put in at its prompt it answers it, and the run says
// where it is, as for a data disk. The split takes the last data disk out before it, and the
// recovery disk after it; an assemble with a disk left out takes it the same way.
TEST_F(UDisksPkn, ARecoveryStickPutInAtItsPromptAnswersItInTheSplitAndInTheAssemble) {
    const fs::path rescue = Dir() / "media" / "RESCUE";
    fs::create_directories(rescue);
    const ScopedTmpfs rescueStick(rescue, 4 * kStick);
    ASSERT_EQ(rescueStick.Failure(), QString());
    source_ = TestDrives::pattern(150000, 7);
    Write(Dir() / "REPORT.DOC", source_);
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    PknProcess split({"split", "REPORT.DOC", "A:", "--recovery", "1", "--eject"}, OnTheBus());
    const auto atPrompt = [](PknProcess& pkn, const char* prompt) {
        return pkn.WaitForError(QString::fromUtf8(prompt));
    };
    ASSERT_TRUE(atPrompt(split, "ディスク #1 を取り出して、ディスク #2 をセットしてください"))
        << Visible(split.ErrorSoFar()).toStdString();
    standIn_->AddStick("sdc", "STICK_B", "", rig_->Disk(2));
    ASSERT_TRUE(atPrompt(split, "ディスク #2 を取り出して、ディスク #3 をセットしてください"))
        << Visible(split.ErrorSoFar()).toStdString();
    standIn_->AddStick("sdd", "STICK_C", "", rig_->Disk(3));
    ASSERT_TRUE(atPrompt(split, "ディスク #3 を取り出して、回復ディスク #1 をセットしてください"))
        << Visible(split.ErrorSoFar()).toStdString();
    standIn_->AddStick("sde", "RESCUE", "", rescue);
    const PknResult written = split.Finish();
    ASSERT_EQ(written.exitCode, 0) << Said(written);
    EXPECT_TRUE(written.err.contains(QStringLiteral("RESCUE がセットされました\n")))
        << Said(written);
    EXPECT_TRUE(
        written.err.contains(QStringLiteral("回復ディスク #1: %1 [RESCUE]\n").arg(Arg(rescue))))
        << Said(written);
    EXPECT_EQ(standIn_->Events(),
              (QStringList{"Unmount sdb", "PowerOff sdb", "Unmount sdc", "PowerOff sdc",
                           "Unmount sdd", "PowerOff sdd", "Unmount sde", "PowerOff sde"}));
    EXPECT_TRUE(fs::exists(rescue / "REPORT.vol00+01.par2"));
    EXPECT_FALSE(fs::exists(rig_->Disk(3) / "REPORT.par2"));

    // STICK_B is not at hand.
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    PknProcess back(
        {"assemble", Stick(1) + "/REPORT.pkn", "-o", Arg(Dir() / "BACK.DOC"), "--eject"},
        OnTheBus());
    ASSERT_TRUE(atPrompt(back, "ディスク #1 を取り出して、ディスク #2 をセットしてください"))
        << Visible(back.ErrorSoFar()).toStdString();
    back.Type(QStringLiteral("s"));
    ASSERT_TRUE(atPrompt(back, "ディスク #3 をセットしてください"))
        << Visible(back.ErrorSoFar()).toStdString();
    standIn_->AddStick("sdd", "STICK_C", "", rig_->Disk(3));
    ASSERT_TRUE(atPrompt(back, "ディスク #3 を取り出して、回復ディスク #1 をセットしてください"))
        << Visible(back.ErrorSoFar()).toStdString();
    standIn_->AddStick("sde", "RESCUE", "", rescue);
    const PknResult rebuilt = back.Finish();
    ASSERT_EQ(rebuilt.exitCode, 0) << Said(rebuilt);
    EXPECT_TRUE(
        rebuilt.err.contains(QStringLiteral("回復ディスク #1: %1 [RESCUE]\n").arg(Arg(rescue))))
        << Said(rebuilt);
    EXPECT_TRUE(Read(Dir() / "BACK.DOC") == source_);
}

// The bus's own threads never take a Ctrl-C meant for the prompt.
TEST_F(UDisksPkn, ACtrlCAtAPromptOverTheBusStopsTheSplit) {
    standIn_->AddStick("sdb", "STICK_A", "", rig_->Disk(1));
    PknProcess pkn({"split", "REPORT.DOC", "A:"}, OnTheBus());
    ASSERT_TRUE(pkn.WaitForError("ディスク #2 をセットしてください"))
        << Visible(pkn.ErrorSoFar()).toStdString();
    pkn.Signal(SIGINT);
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("ファイルの分割を中断しました\n")))
        << Said(result);
    EXPECT_EQ(Listing(rig_->Disk(2)), QStringList());
}

}  // namespace
}  // namespace porukano::testing
