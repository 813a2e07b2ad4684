// The window's kept choices (window.ini): whatever stands at the file's name, the window opens
// with a choice its own input could have made.

#include "ui/WindowSettings.h"
#include "app/Startup.h"
#include "platform/WinHelp.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"
#include "ui/PieceSizeSetting.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentValue;
using testing::TestDrives;

void WriteText(const fs::path& at, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the caller goes on. The parent folder must already exist, because a stream does not create
    // it.
    std::ofstream(at, std::ios::binary) << text;
}

// One state of window.ini before start-up, and what the window must make of it.
struct SettingsRow {
    const char* name;
    // Puts what the row is about at window.ini's name; "" when made, else why not (a skip).
    std::function<std::string(const fs::path& ini, const fs::path& outside)> make;
    qint64 pieceSize;      // what the window starts with
    qint16 recoveryDisks;  // likewise
    // Whether a choice made now is kept there: only in a regular file of a settings file's size
    // (or a new one), never in whatever else stands at the name.
    bool keepsChoices;
};

void PrintTo(const SettingsRow& row, std::ostream* os) {
    *os << row.name;
}

// The temporary folder plays the user's configuration folder, so the real settings are neither
// read nor written. Each test gets a new one, and what one row leaves at window.ini cannot reach
// the next.
class KeptChoices : public ::testing::TestWithParam<SettingsRow> {
  protected:
    void SetUp() override {
        ResetGlobals();
        DestroyBackupForm();
        ASSERT_TRUE(config_.isValid());
        // Only the parent folder is made. The name window.ini stays free, so that a row can put a
        // file, a folder or a FIFO there, or nothing.
        fs::create_directories(Ini().parent_path());
    }
    void TearDown() override {
        platform::WinHelp(nullptr, platform::HelpFile(), platform::HelpQuit, 0);
        DestroyBackupForm();
        ResetGlobals();
    }
    fs::path Ini() const { return fs::path(config_.path().toStdString()) / "porukano/window.ini"; }
    // A place beside the porukano folder, for rows whose special file needs something outside the
    // settings folder.
    fs::path Outside() const { return fs::path(config_.path().toStdString()) / "outside"; }

    QTemporaryDir config_;
};

TEST_P(KeptChoices, StartTheWindowWithAChoiceItsInputTakes) {
    const SettingsRow& row = GetParam();
    // This has to run before Startup, which takes the kept choices from whatever stands at the
    // name.
    const std::string why = row.make(Ini(), Outside());
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    // The variable must be set before Startup and stay set to the end of the test, since the
    // choice made below is saved and read back through the same path.
    EnvironmentValue home("XDG_CONFIG_HOME", config_.path().toUtf8());
    TestDrives drives;

    // A FIFO at the name held this call until somebody wrote into it.
    Startup();

    EXPECT_TRUE(TheBackupForm().isVisible());
    // The global and the box are checked separately: the program could hold one size while the
    // window shows another.
    EXPECT_EQ(PieceSize, row.pieceSize);
    EXPECT_EQ(TheBackupForm().PieceSizeCombo->choice(), row.pieceSize);
    EXPECT_EQ(RecoveryDiskCount, row.recoveryDisks);

    // symlink_status does not follow a link, so this is the type of what stands at the name
    // itself, not of what it may point to.
    const fs::file_type before = fs::symlink_status(Ini()).type();
    // Emitting the signal stands in for a user who picks entry 1, which must set the floppy size.
    emit TheBackupForm().PieceSizeCombo->activated(1);
    EXPECT_EQ(PieceSize, PieceSizeBox::kFloppy);
    if (row.keepsChoices) {
        EXPECT_EQ(RememberedPieceSize(), PieceSizeBox::kFloppy);
    } else {
        // Two checks, because neither is enough alone. The type shows that a FIFO, device or
        // folder was not replaced by a regular file. The overlong file is regular before and
        // after, so there only the remembered size of 0 shows that nothing was saved.
        EXPECT_EQ(fs::symlink_status(Ini()).type(), before);
        EXPECT_EQ(RememberedPieceSize(), 0);
    }
}

// Returns the empty string that make uses for success, so a row can write its file and return in
// one statement.
std::string Written(const fs::path& ini, const std::string& text) {
    WriteText(ini, text);
    return "";
}

INSTANTIATE_TEST_SUITE_P(
    WindowIni, KeptChoices,
    ::testing::Values(
        SettingsRow{"Absent", [](const fs::path&, const fs::path&) { return std::string(); }, 0, 0,
                    true},
        SettingsRow{"AFloppyAndOneRecoveryDisk",
                    [](const fs::path& ini, const fs::path&) {
                        return Written(ini, "[split]\npieceSize=1457664\nrecoveryDisks=1\n");
                    },
                    1457664, 1, true},
        SettingsRow{"TheSmallestSizeTheInputTakes",
                    [](const fs::path& ini, const fs::path&) {
                        return Written(ini, "[split]\npieceSize=1024\n");
                    },
                    1024, 0, true},
        SettingsRow{"ASizeBelowAHeaderAndABlock",
                    [](const fs::path& ini, const fs::path&) {
                        // The two keys are judged separately: the size 100 is dropped to 0, while
                        // the recovery disk count of 1 beside it is kept.
                        return Written(ini, "[split]\npieceSize=100\nrecoveryDisks=1\n");
                    },
                    0, 1, true},
        SettingsRow{"ANegativeSizeAndTooManyRecoveryDisks",
                    [](const fs::path& ini, const fs::path&) {
                        // Both values are out of range here, so both fall back to 0.
                        return Written(ini, "[split]\npieceSize=-4096\nrecoveryDisks=3\n");
                    },
                    0, 0, true},
        SettingsRow{"ASizeThatIsNoNumber",
                    [](const fs::path& ini, const fs::path&) {
                        return Written(ini, "[split]\npieceSize=1440k\n");
                    },
                    1474560, 0, true},
        SettingsRow{"AFifo",
                    [](const fs::path& ini, const fs::path& outside) {
                        return testing::MakeSpecial(testing::Special::Fifo, ini, outside);
                    },
                    0, 0, false},
        SettingsRow{"ADevice",
                    [](const fs::path& ini, const fs::path& outside) {
                        return testing::MakeSpecial(testing::Special::Device, ini, outside);
                    },
                    0, 0, false},
        SettingsRow{"AFolder",
                    [](const fs::path& ini, const fs::path&) {
                        // The folder takes the settings file's own name, so it can be neither read
                        // nor replaced as a file.
                        fs::create_directory(ini);
                        return std::string();
                    },
                    0, 0, false},
        SettingsRow{"AFileFarLongerThanSettings",
                    [](const fs::path& ini, const fs::path&) {
                        // The size at the front is one that another row accepts, and the 1048576
                        // semicolons after it are only an ini comment. The expected 0 therefore
                        // comes from the file's length, not from its content.
                        return Written(
                            ini, "[split]\npieceSize=1457664\n" + std::string(1 << 20, ';') + "\n");
                    },
                    0, 0, false}),
    [](const ::testing::TestParamInfo<SettingsRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano
