// The Debian package, as CPack makes it from the install rules, inspected without installing
// it: its name, the files it holds, its control fields, and what lintian says of it. One test
// makes the package once: CPack first runs the build tree's "preinstall" step (a make that finds
// everything built), and two of those at once in one build tree would race.

#include "tests/packaging/Packaging.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace porukano::testing {
namespace {

class Package {
  public:
    void Make() {
        ASSERT_TRUE(tmp.isValid());
        const Ran arch =
            RunCommand(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
        ASSERT_EQ(arch.status, 0) << arch.said();
        // Made here, into the test's own folder, as scripts/package makes it into build/.
        const Ran made = RunCommand(
            QStringLiteral(PORUKANO_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), tmp.path(),
             QStringLiteral("--config"), QStringLiteral(PORUKANO_BINARY_DIR "/CPackConfig.cmake")},
            // As long as lintian below may take: on a machine busy with every core, compressing
            // the package took longer than the two minutes a hung command is given.
            tmp.path(), QProcessEnvironment::systemEnvironment(), 280);
        ASSERT_EQ(made.status, 0) << made.said();
        deb = QDir(tmp.path())
                  .filePath(QStringLiteral("porukano_%1_%2.deb").arg(kVersion, arch.out.trimmed()));
        ASSERT_TRUE(QFileInfo::exists(deb))
            << deb.toStdString() << " is not among "
            << QDir(tmp.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    }
    void HoldsTheInstalledTreeUnderUsrOwnedByRoot() const;
    void ItsControlFieldsNameTheDependencies() const;
    void LintianFindsNoErrorOrWarning() const;

  private:
    QString Field(const char* name) const {
        const Ran ran = RunCommand(QStringLiteral("dpkg-deb"),
                                   {QStringLiteral("--field"), deb, QLatin1String(name)});
        EXPECT_EQ(ran.status, 0) << ran.said();
        return ran.out.trimmed();
    }

    QTemporaryDir tmp;
    QString deb;
};

void Package::HoldsTheInstalledTreeUnderUsrOwnedByRoot() const {
    const Ran ran = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    ASSERT_EQ(ran.status, 0) << ran.said();
    // -rwxr-xr-x root/root    364064 2026-12-20 07:18 ./usr/bin/porukano
    const QRegularExpression row(QStringLiteral(R"(^(\S+) (\S+)\s+\d+ \S+ \S+ \./(\S*)$)"));
    QStringList files;
    for (const QString& line : ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = row.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(2), QStringLiteral("root/root")) << line.toStdString();
        const QString mode = m.captured(1);
        const QString path = m.captured(3);
        if (mode.startsWith(QLatin1Char('d'))) {
            EXPECT_EQ(mode, QStringLiteral("drwxr-xr-x")) << line.toStdString();
            continue;
        }
        ASSERT_TRUE(path.startsWith(QStringLiteral("usr/"))) << line.toStdString();
        files << path.mid(4);
        EXPECT_EQ(mode, path.startsWith(QStringLiteral("usr/bin/")) ? QStringLiteral("-rwxr-xr-x")
                                                                    : QStringLiteral("-rw-r--r--"))
            << line.toStdString();
    }
    files.sort();
    EXPECT_EQ(files, InstalledFiles()) << ran.out.toStdString();
}

void Package::ItsControlFieldsNameTheDependencies() const {
    EXPECT_EQ(Field("Package"), QStringLiteral("porukano"));
    EXPECT_EQ(Field("Version"), kVersion);
    EXPECT_EQ(Field("Section"), QStringLiteral("utils"));
    EXPECT_EQ(Field("Priority"), QStringLiteral("optional"));
    EXPECT_FALSE(Field("Maintainer").isEmpty());
    EXPECT_TRUE(Field("Description").startsWith(QStringLiteral("carry one large file")));

    // Depends: the libraries the binaries link (computed by dpkg-shlibdeps, with versions), and
    // what is loaded at run time only: the Japanese glyphs and Qt's platform plugins.
    QStringList depends;
    for (const QString& entry : Field("Depends").split(QLatin1Char(','))) {
        depends << entry.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    for (const char* wanted : {"fonts-noto-cjk", "qt6-qpa-plugins", "libqt6widgets6", "libqt6gui6",
                               "libqt6core6", "libc6", "libstdc++6"}) {
        EXPECT_TRUE(depends.contains(QLatin1String(wanted))) << wanted;
    }
    EXPECT_TRUE(Field("Depends").contains(
        QRegularExpression(QStringLiteral(R"(libqt6widgets6 \(>= [0-9.]+\))"))))
        << "computed, with a version";
    // Qt's own Japanese texts are welcome, not required.
    EXPECT_EQ(Field("Recommends"), QStringLiteral("qt6-translations-l10n, bash-completion"));
}

void Package::LintianFindsNoErrorOrWarning() const {
    const Ran ran = RunCommand(QStringLiteral("lintian"), {QStringLiteral("--display-info"), deb},
                               QString(), QProcessEnvironment::systemEnvironment(), 280);
    ASSERT_TRUE(ran.finished) << ran.said();
    EXPECT_EQ(ran.status, 0) << ran.said();
    const QRegularExpression complaint(QStringLiteral("^[EW]: "),
                                       QRegularExpression::MultilineOption);
    EXPECT_FALSE(ran.out.contains(complaint)) << ran.said();
    EXPECT_FALSE(ran.err.contains(complaint)) << ran.said();
}

TEST(DebianPackage, IsNamedByVersionAndArchitectureHoldsTheTreeAndPassesLintian) {
    Package package;
    package.Make();
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    {
        SCOPED_TRACE("contents");
        package.HoldsTheInstalledTreeUnderUsrOwnedByRoot();
    }
    {
        SCOPED_TRACE("control fields");
        package.ItsControlFieldsNameTheDependencies();
    }
    {
        SCOPED_TRACE("lintian");
        package.LintianFindsNoErrorOrWarning();
    }
}

}  // namespace
}  // namespace porukano::testing
