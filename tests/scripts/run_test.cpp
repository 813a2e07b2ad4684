// scripts/run as a newcomer meets it: it builds the window program and nothing of the tests, and
// on a machine without a display it says so at once instead of starting a window nobody sees.

#include "tests/support/Command.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace porukano::testing {
namespace {

const QString kSource = QStringLiteral(PORUKANO_SOURCE_DIR);

QStringList TargetsOf(const QString& buildDir) {
    const Ran ran = RunCommand(kSource + QStringLiteral("/scripts/build"),
                               {QStringLiteral("targets"), buildDir});
    EXPECT_EQ(ran.status, 0) << ran.said();
    return ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QRegularExpression kTestTarget(QStringLiteral("test|bench|gtest|fuzz"),
                                     QRegularExpression::CaseInsensitiveOption);

TEST(ScriptsRun, BuildsTheProgramInATreeThatHoldsNoTest) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QStringList targets = TargetsOf(tmp.path());
    EXPECT_TRUE(targets.contains(QStringLiteral("porukano"))) << targets.join(' ').toStdString();
    for (const QString& target : targets) {
        EXPECT_FALSE(target.contains(kTestTarget)) << target.toStdString();
    }
    // Not even looked for: a fresh machine has no GoogleTest before scripts/test installs it.
    QFile cache(tmp.path() + QStringLiteral("/CMakeCache.txt"));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(cache.readAll()).contains(QStringLiteral("GTest_DIR")));
}

// The same listing of the tree the suite runs in does show the tests: the check above can tell.
TEST(ScriptsRun, TheTestTreeListsItsTests) {
    const QStringList targets = TargetsOf(QStringLiteral(PORUKANO_BINARY_DIR));
    EXPECT_TRUE(targets.contains(QStringLiteral("test_scripts")))
        << targets.join(' ').toStdString();
}

TEST(ScriptsRun, WithoutADisplaySaysSoAndFails) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Ran ran =
        RunCommand(kSource + QStringLiteral("/scripts/run"), {}, QString(), environment, 30);
    ASSERT_TRUE(ran.finished) << ran.said();
    EXPECT_EQ(ran.status, 1) << ran.said();
    EXPECT_TRUE(ran.err.contains(QStringLiteral("no display"))) << ran.said();
    EXPECT_EQ(ran.out, QString()) << ran.said();
}

}  // namespace
}  // namespace porukano::testing
