// scripts/run as a newcomer meets it: it builds the window program and nothing of the tests, on a
// machine without a display it says so at once instead of starting a window nobody sees, and it
// starts the program where it was called from.

#include "tests/support/Command.h"

#include <gtest/gtest.h>
#include <QDir>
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

// The script itself, in a tree of its own whose setup and build do nothing and whose "program"
// says where it was started and with what: the program starts in the caller's folder, so a file
// named relative to it is the caller's file.
TEST(ScriptsRun, StartsTheProgramInTheCallersFolder) {
    QTemporaryDir tree;
    QTemporaryDir caller;
    ASSERT_TRUE(tree.isValid() && caller.isValid());
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("scripts")));
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("build")));
    ASSERT_TRUE(QFile::copy(kSource + QStringLiteral("/scripts/run"),
                            tree.path() + QStringLiteral("/scripts/run")));
    const auto writeScript = [&](const QString& path, const QByteArray& body) {
        QFile file(tree.path() + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/usr/bin/env bash\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    };
    writeScript(QStringLiteral("/scripts/setup"), "exit 0\n");
    writeScript(QStringLiteral("/scripts/build"), "exit 0\n");
    writeScript(QStringLiteral("/build/porukano"),
                "echo \"started in $PWD with $*\"; test -f \"$1\" && echo \"$1 is there\"\n");
    QFile given(caller.path() + QStringLiteral("/REPORT.pkn"));
    ASSERT_TRUE(given.open(QIODevice::WriteOnly));
    given.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    const Ran ran = RunCommand(tree.path() + QStringLiteral("/scripts/run"),
                               {QStringLiteral("REPORT.pkn")}, caller.path(), environment, 30);
    ASSERT_TRUE(ran.finished) << ran.said();
    EXPECT_EQ(ran.status, 0) << ran.said();
    const QString where = QDir(caller.path()).canonicalPath();
    EXPECT_EQ(ran.out,
              QStringLiteral("started in %1 with REPORT.pkn\nREPORT.pkn is there\n").arg(where))
        << ran.said();
}

}  // namespace
}  // namespace porukano::testing
