// Long names in the main window: the file list and the file panel cut them in the middle, so the
// start and the extension stay in sight, and show the whole name as a tooltip. The toolbar's
// picture buttons say what they do as tooltips too.

#include "tests/ui/behaviour/MainWindowFixture.h"
#include "texts/Texts.h"
#include "ui/WindowTexts.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

namespace porukano::testing {
namespace {

const QString kLong = QStringLiteral("四半期報告書-northern-division-1996-final-revision.DOC");
const QString kShort = QStringLiteral("REPORT.DOC");

// Where a look at the window goes: build/grabs when scripts/grab asks, else a temporary folder.
void SaveGrab(QWidget& window, const QString& name) {
    static QTemporaryDir tmp;
    const QString dir = qEnvironmentVariable("PORUKANO_GRAB_DIR", tmp.path());
    EXPECT_TRUE(window.grab().toImage().save(QDir(dir).filePath(name)));
}

TEST_F(MainWindow, ALongNameIsCutInTheMiddleAndShownWholeAsATooltip) {
    TestDrives::writeHostFileOf1996(drives.cRoot() / kLong.toStdString(), "long");
    TestDrives::writeHostFileOf1996(drives.cRoot() / kShort.toStdString(), "short");
    BackupForm& form = Open();
    auto* list = form.SourceFile;
    const QList<QListWidgetItem*> found = list->findItems(kLong, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The list draws the name within its width, never beyond it, and offers the whole of it.
    EXPECT_LE(list->visualItemRect(found.first()).right(), list->viewport()->width());
    EXPECT_EQ(found.first()->toolTip(), kLong);
    EXPECT_EQ(list->findItems(kShort, Qt::MatchExactly).first()->toolTip(), QString());

    ASSERT_TRUE(Choose(kLong));
    platform::Label* name = form.FileNameLabel;
    EXPECT_EQ(name->caption(), kLong) << "the value is the whole name";
    const QString shown = name->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("四半期"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".DOC"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(shown), name->contentsRect().width());
    EXPECT_EQ(name->toolTip(), kLong);
    SaveGrab(form, QStringLiteral("long-name.png"));

    ASSERT_TRUE(Choose(kShort));
    EXPECT_EQ(name->shownText(), kShort);
    EXPECT_EQ(name->toolTip(), QString());
}

TEST_F(MainWindow, TheToolbarButtonsSayWhatTheyDoAsTooltips) {
    BackupForm& form = Open();
    EXPECT_EQ(form.ExitPush->toolTip(), texts::ExitHelp());
    EXPECT_EQ(form.BackupPush->toolTip(), texts::SplitModeHelp());
    EXPECT_EQ(form.RestorePush->toolTip(), texts::AssembleModeHelp());
    EXPECT_EQ(form.StartPush->toolTip(), texts::StartHelp());
    EXPECT_EQ(form.StopPush->toolTip(), texts::StopHelp());
    EXPECT_EQ(form.HelpPush->toolTip(), texts::HelpHelp());
    EXPECT_EQ(texts::ExitHelp(), QStringLiteral("ポルカノを終了します"));
}

}  // namespace
}  // namespace porukano::testing
