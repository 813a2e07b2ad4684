#pragma once
// What the packaging tests share: running a command as a user would, and the files an installed
// tree must hold.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace porukano::testing {

inline const QString kAppId = QStringLiteral(PORUKANO_APP_ID);
inline const QString kVersion = QStringLiteral(PORUKANO_VERSION);
inline constexpr bool kHasPkn = PORUKANO_HAS_PKN;
inline const QList<int> kIconSizes = {PORUKANO_ICON_SIZES};

struct Ran {
    bool finished = false;
    int status = -1;
    QString out;
    QString err;
    // For a failure message: the command's status and what it said.
    std::string said() const {
        return QStringLiteral("status %1\n--- stdout\n%2\n--- stderr\n%3")
            .arg(status)
            .arg(out, err)
            .toStdString();
    }
};

inline Ran RunCommand(
    const QString& program, const QStringList& arguments, const QString& directory = QString(),
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int seconds = 120) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    if (!directory.isEmpty()) {
        process.setWorkingDirectory(directory);
    }
    process.start();
    Ran ran;
    ran.finished = process.waitForFinished(seconds * 1000);
    if (!ran.finished) {
        process.kill();
        process.waitForFinished();
    }
    ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// Every file of an installed tree, relative to its prefix, sorted.
inline QStringList InstalledFiles() {
    QStringList files = {
        QStringLiteral("bin/porukano"),
        QStringLiteral("share/porukano/Porukano.hlp"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral("share/man/man1/porukano.1.gz"),
        QStringLiteral("share/doc/porukano/copyright"),
        QStringLiteral("share/doc/porukano/changelog.gz"),
    };
    for (const int size : kIconSizes) {
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
    }
    if (kHasPkn) {
        files << QStringLiteral("bin/pkn") << QStringLiteral("share/man/man1/pkn.1.gz")
              << QStringLiteral("share/bash-completion/completions/pkn")
              << QStringLiteral("share/zsh/vendor-completions/_pkn");
    }
    files.sort();
    return files;
}

}  // namespace porukano::testing
