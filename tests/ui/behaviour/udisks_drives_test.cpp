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

#include <functional>
#include <memory>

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
    // A split onto A:, started as the user starts it.
    void Split() {
        BackupForm& form = Open();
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

TEST_F(UDisksWindowSplit, TurnedOffInTheSettingsOnlyOkAnswersThePrompt) {
    Settings("[media]\nanswerPrompts=false\n");
    Plug("sdb", "STICK_A", "A.TXT", kStick);
    user.promptsMustBeScripted();
    user.thenAnswer(platform::IdOk);
    user.then([this](const QString&, int) {
        Plug("sdc", "STICK_B", "OTHER.TXT", kStick);
        EXPECT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
            return volumes.size() == 2 && !volumes.back().mountPoint.empty();
        }));
        return int(platform::IdOk);
    });
    user.thenAnswer(platform::IdOk);
    Split();
    EXPECT_EQ(user.armedPrompts(), 0);
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"))
        << user.transcript().join('\n').toStdString();
    // OK took the one stick that is not disk 1.
    EXPECT_EQ(ReadHeader(Piece("STICK_B")).PieceNumber, 2);
}

TEST_F(UDisksWindowSplit, WithSeveralSticksAtOkTheOneMountedLastIsTakenAndThatIsSaid) {
    source_ = TestDrives::pattern(3000, 9);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source_);
    Plug("sdb", "STICK_A", "A.TXT");
    Plug("sdc", "ARCHIVE", "B.TXT");
    ASSERT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
        return volumes.size() == 2 && !volumes.back().mountPoint.empty();
    }));
    user.promptsMustBeScripted();
    user.thenAnswer(platform::IdOk, 3);
    Split();
    EXPECT_EQ(user.boxTexts(),
              (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                           QStringLiteral("リムーバブルディスクが 2 枚あります: ARCHIVE, STICK_A\n"
                                          "最後にセットされた ARCHIVE を使います"),
                           QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_TRUE(fs::exists(Piece("ARCHIVE")));
    EXPECT_FALSE(fs::exists(Piece("STICK_A")));
}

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
