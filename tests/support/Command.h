#pragma once
// Running a command as a user would, and what it said.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace porukano::testing {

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

}  // namespace porukano::testing
