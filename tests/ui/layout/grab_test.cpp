// Draws both windows into PNG files to be looked at. They go to a temporary directory, or to
// $PORUKANO_GRAB_DIR when scripts/grab asks for them.

#include "app/Startup.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

namespace porukano {
namespace {

using testing::TestDrives;

class Grab : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        DestroyBackupForm();
        DestroyExecForm();
        ASSERT_TRUE(tmp.isValid());
        dir = qEnvironmentVariable("PORUKANO_GRAB_DIR", tmp.path());
    }
    void TearDown() override {
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
    }

    void Save(QWidget& window, const QString& name) {
        const QImage image = window.grab().toImage();
        EXPECT_EQ(image.size(), window.size());
        EXPECT_TRUE(image.save(QDir(dir).filePath(name))) << name.toStdString();
    }

    QTemporaryDir tmp;
    QString dir;
    TestDrives drives;
    testing::ScriptedUser user;
};

TEST_F(Grab, BothWindowsDrawnWithJapaneseGlyphs) {
    const auto c = drives.cRoot();
    for (const char* sub : {"DATA", "DOCS", "TOOLS"}) {
        TestDrives::writeHostFile(c / sub / "x", "x");
    }
    TestDrives::writeHostFileOf1996(c / "REPORT.DOC", TestDrives::pattern(1000000));
    TestDrives::writeHostFile(c / "README", "read me");

    Startup();
    BackupForm& form = TheBackupForm();
    // The windows' face holds the Japanese characters themselves: nothing turns into boxes.
    for (const QString& text :
         {QStringLiteral("ヘルプメッセージ"), QStringLiteral("分解組立開始終了"),
          QStringLiteral("ファイル中断％")}) {
        for (const QChar ch : text) {
            EXPECT_TRUE(QFontMetrics(form.font()).inFont(ch)) << text.toStdString();
        }
    }
    // As a user sees it with a file chosen: its particulars in the panel.
    form.SourceFile->setFileName(QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(form.FileSizeLabel->caption(), QStringLiteral("1000000"));
    Save(form, QStringLiteral("main-window.png"));

    ProgressReset();
    ExecForm& progress = TheExecForm();
    progress.FileNameLabel->setCaption(QStringLiteral("REPORT.DOC"));
    progress.FileSizeLabel->setCaption(QStringLiteral("1000000"));
    progress.FileTimeLabel->setCaption(QStringLiteral("96/03/07    09:05:02"));
    progress.MessageLabel->setCaption(QStringLiteral("ディスク #2 分割中"));
    ProgressUpdate(830, 1000000);
    Save(progress, QStringLiteral("exec-window.png"));
}

}  // namespace
}  // namespace porukano
