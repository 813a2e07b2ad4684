// The window's drive lists over the desktop's disk service (a UDisks2 stand-in on a private bus):
// the volume's own label, both sides read again at every change, and nothing left on show of a
// stick that was taken out.

#include "platform/files/DriveTable.h"
#include "platform/files/RemovableMedia.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/support/UDisksStandIn.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace porukano::testing {
namespace {

constexpr qint64 kStick = 64 * 1024;

PieceHeader ReadHeader(const fs::path& piece) {
    const QByteArray bytes = TestDrives::readHostFile(piece);
    HeaderBytes header{};
    if (bytes.size() >= qsizetype(header.size())) {
        std::copy_n(bytes.constData(), header.size(), header.begin());
    }
    return DecodeHeader(header);
}

// Where a look at the window goes: build/grabs when scripts/grab asks, else a temporary folder.
void SaveGrab(QWidget& window, const QString& name) {
    static QTemporaryDir tmp;
    const QString dir = qEnvironmentVariable("PORUKANO_GRAB_DIR", tmp.path());
    EXPECT_TRUE(window.grab().toImage().save(QDir(dir).filePath(name)));
}

class UDisksWindow : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        ASSERT_TRUE(tmp_.isValid());
        standIn_ = std::make_unique<UDisksStandIn>(Base());
        ASSERT_EQ(standIn_->Failure(), QString());
        before_ = platform::SetMedia(standIn_->Connect());
        // A: follows the stick put in, as the program's own A: does.
        platform::DriveTable::instance().addDrive(
            {'A', platform::DriveKind::Removable, {}, "\\", nullptr});
    }
    void TearDown() override {
        MainWindow::TearDown();
        platform::SetMedia(std::move(before_));
        for (const fs::path& point : mounted_) {
            EXPECT_EQ(::umount2(point.c_str(), MNT_DETACH), 0) << point;
        }
    }
    fs::path Base() const { return fs::path(tmp_.path().toStdString()) / "media"; }
    // A stick of `bytes` (a tmpfs of its own, so that it fills up; 0: no limit of its own).
    void Plug(const QString& name, const QString& label, const QString& file, qint64 bytes = 0) {
        const fs::path point = Base() / label.toStdString();
        fs::create_directories(point);
        if (bytes > 0) {
            const std::string options = "size=" + std::to_string(bytes);
            if (::mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0) {
                GTEST_SKIP() << "cannot mount a tmpfs (not root?)";
            }
            mounted_.push_back(point);
        }
        TestDrives::writeHostFileOf1996(point / file.toStdString(), "data");
        standIn_->AddStick(name, label, {}, point);
    }
    // Lets the window's event loop run until `seen` holds; the change it waits for is told by
    // the media's descriptor, never by a delay. False when it never comes.
    static bool Until(const std::function<bool()>& seen) {
        const QDeadlineTimer giveUp(60000);
        while (!seen()) {
            if (giveUp.hasExpired()) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        return true;
    }
    static QString Shown(platform::DriveListBox* list, char letter) {
        const int index = list->findData(QChar(letter));
        return index < 0 ? QString() : list->itemText(index);
    }

    QTemporaryDir tmp_;
    std::unique_ptr<UDisksStandIn> standIn_;
    std::unique_ptr<platform::RemovableMedia> before_;
    std::vector<fs::path> mounted_;
};

TEST_F(UDisksWindow, BothDriveListsShowTheStickInWithItsLabelAndForgetOneTakenOut) {
    Plug("sdb", "STICK_A", "A.TXT");
    ASSERT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
        return !volumes.empty() && !volumes.front().mountPoint.empty();
    }));
    BackupForm& form = Open();
    form.SourceDrive->setDrive("a:");
    form.DistnateDrive->setDrive("a:");
    EXPECT_EQ(Shown(form.SourceDrive, 'A'), QStringLiteral("a: [STICK_A]"));
    EXPECT_EQ(Shown(form.DistnateDrive, 'A'), QStringLiteral("a: [STICK_A]"));
    EXPECT_EQ(Listed(), QStringList{"A.TXT"});
    SaveGrab(form, QStringLiteral("drive-list-STICK_A.png"));

    standIn_->RemoveStick("sdb");
    ASSERT_TRUE(Until([&] { return Shown(form.SourceDrive, 'A') == QStringLiteral("a:"); }));
    EXPECT_EQ(Shown(form.DistnateDrive, 'A'), QStringLiteral("a:"));
    // The tree and the files of the stick that went away are gone from both sides.
    EXPECT_EQ(form.SourceDir->count(), 0);
    EXPECT_EQ(form.DistnateDir->count(), 0);
    EXPECT_EQ(Listed(), QStringList());

    Plug("sdc", "STICK_B", "B.TXT");
    ASSERT_TRUE(
        Until([&] { return Shown(form.SourceDrive, 'A') == QStringLiteral("a: [STICK_B]"); }));
    EXPECT_EQ(Shown(form.DistnateDrive, 'A'), QStringLiteral("a: [STICK_B]"));
    EXPECT_EQ(form.SourceDir->path(), QStringLiteral("A:\\"));
    EXPECT_EQ(form.DistnateDir->path(), QStringLiteral("A:\\"));
    EXPECT_EQ(Listed(), QStringList{"B.TXT"});
    SaveGrab(form, QStringLiteral("drive-list-STICK_B.png"));
}

// A split onto the drive that follows the medium: the stick put in at the prompt answers it.
class UDisksWindowSplit : public UDisksWindow {
  protected:
    void SetUp() override {
        UDisksWindow::SetUp();
        ASSERT_TRUE(config_.isValid());
        source_ = TestDrives::pattern(100000, 9);
        TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source_);
    }
    void Settings(const QByteArray& text) {
        fs::create_directories(fs::path(config_.path().toStdString()) / "porukano");
        TestDrives::writeHostFile(
            fs::path(config_.path().toStdString()) / "porukano" / "window.ini", text);
    }
    // A split onto A:, started as the user starts it, with `recoveryDisks` recovery disks.
    void Split(qint16 recoveryDisks = 0) {
        // The stick plugged just before is known over the bus a moment later, and A: is not
        // ready until it is: chosen before, the drive list would fall back to C:.
        ASSERT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
            return std::any_of(volumes.begin(), volumes.end(),
                               [](const platform::Volume& v) { return !v.mountPoint.empty(); });
        }));
        BackupForm& form = Open();
        RecoveryDiskCount = recoveryDisks;
        ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
        form.DistnateDrive->setDrive(QStringLiteral("a:"));
        Click(form.StartPush);
    }
    // The prompt for disk 2 is answered by STICK_B put in, not by OK.
    void PutInTheNextStickAtThePrompt() {
        user.then([](const QString&, int) { return int(platform::IdOk); });
        user.then([this](const QString&, int) {
            Plug("sdc", "STICK_B", "OTHER.TXT", kStick);
            return ScriptedUser::kAwaitMedium;
        });
        user.thenAnswer(platform::IdOk);
    }
    fs::path Piece(const char* label) const { return Base() / label / "REPORT.pkn"; }

    QTemporaryDir config_;
    EnvironmentValue home_{"XDG_CONFIG_HOME", config_.path().toLocal8Bit()};
    QByteArray source_;
};

TEST_F(UDisksWindowSplit, TheStickPutInAtThePromptAnswersItAndGetsTheNextDisk) {
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    user.promptsMustBeScripted();
    PutInTheNextStickAtThePrompt();
    Split();
    EXPECT_EQ(user.boxTexts(), (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                                            QStringLiteral("ディスク #2 をセットしてください"),
                                            QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(user.armedPrompts(), 2);
    // The target's drive list names the stick written last, not the one before it.
    EXPECT_EQ(Shown(Form().DistnateDrive, 'A'), QStringLiteral("a: [STICK_B]"));
    const PieceHeader first = ReadHeader(Piece("STICK_A"));
    const PieceHeader second = ReadHeader(Piece("STICK_B"));
    EXPECT_EQ(first.PieceNumber, 1);
    EXPECT_EQ(second.PieceNumber, 2);
    EXPECT_TRUE(TestDrives::readHostFile(Piece("STICK_A")).mid(kHeaderSize) +
                    TestDrives::readHostFile(Piece("STICK_B")).mid(kHeaderSize) ==
                source_);
}

TEST_F(UDisksWindowSplit, AnAssembleFromTheDriveTakesTheStickPutInAtThePrompt) {
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    user.promptsMustBeScripted();
    PutInTheNextStickAtThePrompt();
    Split();
    ASSERT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    // Both out of the machine; then STICK_A back in, and STICK_B only when disk 2 is asked for.
    standIn_->RemoveStick("sdb");
    standIn_->RemoveStick("sdc");
    standIn_->AddStick("sdb", "STICK_A", {}, Base() / "STICK_A");
    ASSERT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
        return volumes.size() == 1 && !volumes.front().mountPoint.empty();
    }));
    fs::create_directories(drives.cRoot() / "OUT");
    BackupForm& form = Form();
    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    form.SourceDir->setPath(QStringLiteral("A:\\"));
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    const int before = user.boxes();
    user.thenAnswer(platform::IdOk);
    user.then([this](const QString&, int) {
        standIn_->AddStick("sdc", "STICK_B", {}, Base() / "STICK_B");
        return ScriptedUser::kAwaitMedium;
    });
    user.thenAnswer(platform::IdOk);
    Click(form.StartPush);
    EXPECT_EQ(user.boxTexts().mid(before),
              (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                           QStringLiteral("ディスク #2 をセットしてください"),
                           QStringLiteral("ファイルの組立てを終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == source_);
}

// Neither a data disk's prompt nor a recovery disk's is armed; OK takes the one stick in that is
// no disk of the run yet.
TEST_F(UDisksWindowSplit, TurnedOffInTheSettingsOnlyOkAnswersThePrompts) {
    Settings("[media]\nanswerPrompts=false\n");
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    user.promptsMustBeScripted();
    user.thenAnswer(platform::IdOk);
    const auto putInThenOk = [this](const char* name, const char* label, qint64 bytes,
                                    std::size_t sticks) {
        user.then([=, this](const QString&, int) {
            Plug(name, label, "OTHER.TXT", bytes);
            EXPECT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [sticks](const auto& volumes) {
                return volumes.size() == sticks && !volumes.back().mountPoint.empty();
            }));
            return int(platform::IdOk);
        });
    };
    putInThenOk("sdc", "STICK_B", kStick, 2);
    putInThenOk("sdd", "RESCUE", 4 * kStick, 3);
    user.thenAnswer(platform::IdOk);
    Split(1);
    EXPECT_EQ(user.armedPrompts(), 0);
    EXPECT_EQ(user.boxTexts(), (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                                            QStringLiteral("ディスク #2 をセットしてください"),
                                            QStringLiteral("回復ディスク #1 をセットしてください"),
                                            QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(ReadHeader(Piece("STICK_B")).PieceNumber, 2);
    EXPECT_TRUE(fs::exists(Base() / "RESCUE" / "REPORT.vol00+01.par2"));
}

// The recovery disks go in the same drive: the stick put in at a recovery disk's prompt answers
// it as one put in at a data disk's prompt does, and the finished sticks are taken out, the last
// data disk and the recovery disk too. An assemble with a disk left out takes the recovery stick
// the same way, and rebuilds the file.
TEST_F(UDisksWindowSplit, ARecoveryStickPutInAtItsPromptAnswersItInTheSplitAndInTheAssemble) {
    source_ = TestDrives::pattern(150000, 9);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source_);
    Settings("[media]\ntakeOut=A\n");
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    user.promptsMustBeScripted();
    user.thenAnswer(platform::IdOk);
    const auto putIn = [this](const char* name, const char* label, qint64 bytes) {
        user.then([=, this](const QString&, int) {
            Plug(name, label, "OTHER.TXT", bytes);
            return ScriptedUser::kAwaitMedium;
        });
    };
    putIn("sdc", "STICK_B", kStick);
    putIn("sdd", "STICK_C", kStick);
    putIn("sde", "RESCUE", 4 * kStick);
    Split(1);
    EXPECT_EQ(user.boxTexts(),
              (QStringList{
                  QStringLiteral("ディスク #1 をセットしてください"),
                  QStringLiteral("ディスク #1 を取り出して、ディスク #2 をセットしてください"),
                  QStringLiteral("ディスク #2 を取り出して、ディスク #3 をセットしてください"),
                  QStringLiteral("ディスク #3 を取り出して、回復ディスク #1 をセットしてください"),
                  QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(user.armedPrompts(), 4);
    EXPECT_EQ(standIn_->Events(),
              (QStringList{"Unmount sdb", "PowerOff sdb", "Unmount sdc", "PowerOff sdc",
                           "Unmount sdd", "PowerOff sdd", "Unmount sde", "PowerOff sde"}));
    EXPECT_EQ(ReadHeader(Piece("STICK_C")).PieceNumber, 3);
    EXPECT_TRUE(fs::exists(Base() / "RESCUE" / "REPORT.par2"));
    EXPECT_TRUE(fs::exists(Base() / "RESCUE" / "REPORT.vol00+01.par2"));
    EXPECT_FALSE(fs::exists(Base() / "STICK_C" / "REPORT.par2"));

    // STICK_A back in; STICK_B is not at hand; STICK_C and the recovery stick go in at their
    // prompts.
    standIn_->AddStick("sdb", "STICK_A", {}, Base() / "STICK_A");
    ASSERT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
        return volumes.size() == 1 && !volumes.front().mountPoint.empty();
    }));
    fs::create_directories(drives.cRoot() / "OUT");
    BackupForm& form = Form();
    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    form.SourceDir->setPath(QStringLiteral("A:\\"));
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    const int before = user.boxes();
    user.thenAnswer(platform::IdOk);
    user.thenAnswer(platform::IdOther);
    // The prompt with an answer for a missing disk is answered by the stick put in, as the
    // two-button prompts are.
    user.then([this](const QString&, int) {
        standIn_->AddStick("sdd", "STICK_C", {}, Base() / "STICK_C");
        return ScriptedUser::kAwaitMedium;
    });
    user.then([this](const QString&, int) {
        standIn_->AddStick("sde", "RESCUE", {}, Base() / "RESCUE");
        return ScriptedUser::kAwaitMedium;
    });
    Click(form.StartPush);
    EXPECT_EQ(user.boxTexts().mid(before),
              (QStringList{
                  QStringLiteral("ディスク #1 をセットしてください"),
                  QStringLiteral("ディスク #1 を取り出して、ディスク #2 をセットしてください"),
                  QStringLiteral("ディスク #3 をセットしてください"),
                  QStringLiteral("ディスク #3 を取り出して、回復ディスク #1 をセットしてください"),
                  QStringLiteral("ファイルの組立てを終了しました")}))
        << user.transcript().join('\n').toStdString();
    // Every prompt of the assemble was armed, the three-button ones too.
    EXPECT_EQ(user.armedPrompts(), 8);
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == source_);
}

// Two sticks in, none put in since the prompt: OK brings a list of both, by label and mount
// point, the one mounted last chosen to begin with; the user's choice is the disk, and Cancel
// there stops the split as Cancel at the prompt does.
struct SeveralSticksRow {
    const char* name;
    std::optional<QString> chosen;  // nothing: Cancel
    const char* written;            // the stick the piece goes on; nullptr: none
    const char* closing;
    const char* listed;  // what the target's drive list shows for A: afterwards
};

class UDisksWindowSeveralSticks : public UDisksWindowSplit,
                                  public ::testing::WithParamInterface<SeveralSticksRow> {};

TEST_P(UDisksWindowSeveralSticks, AtOkTheUserChoosesOneFromTheirLabels) {
    const SeveralSticksRow& row = GetParam();
    source_ = TestDrives::pattern(3000, 9);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source_);
    Plug("sdb", "STICK_A", "A.TXT");
    Plug("sdc", "ARCHIVE", "B.TXT");
    ASSERT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
        return volumes.size() == 2 && !volumes.back().mountPoint.empty();
    }));
    user.promptsMustBeScripted();
    user.thenAnswer(platform::IdOk, 2);
    if (row.chosen) {
        user.thenChoose(*row.chosen);
    } else {
        user.thenCancelChoice();
    }
    Split();
    EXPECT_EQ(user.boxTexts(), (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                                            QString::fromUtf8(row.closing)}))
        << user.transcript().join('\n').toStdString();
    const std::vector<UserEvent> offered = user.choices();
    ASSERT_EQ(offered.size(), 1u) << user.transcript().join('\n').toStdString();
    EXPECT_EQ(offered[0].text, QStringLiteral("リムーバブルディスクが 2 枚あります\n"
                                              "ディスク #1 にするものを選んでください"));
    const auto at = [this](const char* label) {
        return QString::fromStdString((Base() / label).string());
    };
    EXPECT_EQ(offered[0].items, (QStringList{QStringLiteral("ARCHIVE（%1）").arg(at("ARCHIVE")),
                                             QStringLiteral("STICK_A（%1）").arg(at("STICK_A"))}));
    EXPECT_EQ(offered[0].initial, 0) << "the one mounted last";
    for (const char* label : {"ARCHIVE", "STICK_A"}) {
        const bool written = row.written != nullptr && std::string(row.written) == label;
        EXPECT_EQ(fs::exists(Piece(label)), written) << label;
        if (written) {
            EXPECT_TRUE(TestDrives::readHostFile(Piece(label)).mid(kHeaderSize) == source_);
        }
    }
    EXPECT_EQ(Shown(Form().DistnateDrive, 'A'), QString::fromUtf8(row.listed));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UDisksWindowSeveralSticks,
    ::testing::Values(SeveralSticksRow{"TheOneMountedLastAsOffered", QStringLiteral("ARCHIVE"),
                                       "ARCHIVE", "ファイルの分割を終了しました", "a: [ARCHIVE]"},
                      SeveralSticksRow{"TheOtherOne", QStringLiteral("STICK_A"), "STICK_A",
                                       "ファイルの分割を終了しました", "a: [STICK_A]"},
                      SeveralSticksRow{"CancelStopsTheSplit", std::nullopt, nullptr,
                                       "ファイルの分割を中断しました", "a: [ARCHIVE]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UDisksWindowSplit, ADriveSetToTakeDisksOutTakesEachFinishedOneOut) {
    Settings("[media]\ntakeOut=A\n");
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    user.promptsMustBeScripted();
    PutInTheNextStickAtThePrompt();
    Split();
    EXPECT_EQ(
        user.boxTexts(),
        (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                     QStringLiteral("ディスク #1 を取り出して、ディスク #2 をセットしてください"),
                     QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(standIn_->Events(),
              (QStringList{"Unmount sdb", "PowerOff sdb", "Unmount sdc", "PowerOff sdc"}));
    EXPECT_TRUE(TestDrives::readHostFile(Piece("STICK_A")).mid(kHeaderSize) +
                    TestDrives::readHostFile(Piece("STICK_B")).mid(kHeaderSize) ==
                source_);
}

// The kernel gives a pulled stick's device name to the next one: the stick put in under the name
// of the one taken out is another medium, which the window mounts and takes for the next disk.
TEST_F(UDisksWindowSplit, AStickPutInUnderTheNameOfTheOneTakenOutIsTheNextDisk) {
    Settings("[media]\ntakeOut=A\n");
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    user.promptsMustBeScripted();
    user.thenAnswer(platform::IdOk);  // disk 1
    user.then([this](const QString&, int) {
        // Powered off, STICK_A has gone; STICK_B comes in as sdb, not mounted by the desktop.
        standIn_->AddStick("sdb", "STICK_B", {}, {});
        return ScriptedUser::kAwaitMedium;
    });
    user.thenAnswer(platform::IdOk);
    Split();
    EXPECT_EQ(
        user.boxTexts(),
        (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                     QStringLiteral("ディスク #1 を取り出して、ディスク #2 をセットしてください"),
                     QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(standIn_->Events(), (QStringList{"Unmount sdb", "PowerOff sdb", "Mount sdb",
                                               "Unmount sdb", "PowerOff sdb"}));
    EXPECT_EQ(ReadHeader(Piece("STICK_B")).PieceNumber, 2);
    EXPECT_TRUE(TestDrives::readHostFile(Piece("STICK_A")).mid(kHeaderSize) +
                    TestDrives::readHostFile(Piece("STICK_B")).mid(kHeaderSize) ==
                source_);
}

TEST_F(UDisksWindowSplit, AStickStillInUseIsNotTakenOutAndTheWindowSaysWhy) {
    Settings("[media]\ntakeOut=A\n");
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    standIn_->SetBusy("sdb", true);
    user.promptsMustBeScripted();
    user.thenAnswer(platform::IdOk);  // disk 1
    user.thenAnswer(platform::IdOk);  // the reason it stays in
    user.then([this](const QString&, int) {
        Plug("sdc", "STICK_B", "OTHER.TXT", kStick);
        return ScriptedUser::kAwaitMedium;
    });
    user.thenAnswer(platform::IdOk);
    Split();
    EXPECT_EQ(
        user.boxTexts(),
        (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                     QStringLiteral("ディスク #1 は使用中のため取り出せません（target is busy）"),
                     QStringLiteral("ディスク #2 をセットしてください"),
                     QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(ReadHeader(Piece("STICK_B")).PieceNumber, 2);
}

}  // namespace
}  // namespace porukano::testing
