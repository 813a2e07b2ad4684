#include "tests/support/Ext2Image.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <sys/statvfs.h>
#include <unistd.h>

namespace porukano::testing {

namespace {

// Runs a system tool; "" when it succeeded, else what it said.
std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return (program + QStringLiteral(": ") +
                QString::fromLocal8Bit(process.readAllStandardError()))
            .toStdString();
    }
    return {};
}

}  // namespace

Ext2Image::Ext2Image(qint64 kib, qint64 holdsKib) {
    if (::geteuid() != 0) {
        whyNot_ = "a loop-mounted disk needs root";
        return;
    }
    const QString mkfs = QStandardPaths::findExecutable(
        QStringLiteral("mkfs.ext2"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (mkfs.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("mount")).isEmpty()) {
        whyNot_ = "mkfs.ext2 and mount are needed";
        return;
    }
    QString image = tmp_.filePath(QStringLiteral("disk.img"));
    std::filesystem::create_directory(mountPoint());
    if (holdsKib > 0) {
        const QString store = tmp_.filePath(QStringLiteral("store"));
        std::filesystem::create_directory(store.toStdString());
        whyNot_ = Run(QStringLiteral("mount"),
                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                       QStringLiteral("size=%1k").arg(holdsKib), QStringLiteral("tmpfs"), store});
        if (!whyNot_.empty()) {
            return;
        }
        stored_ = true;
        image = store + QStringLiteral("/disk.img");
    }
    whyNot_ = Run(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), image, QString::number(kib)});
    if (whyNot_.empty()) {
        whyNot_ = Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image,
                                                QString::fromStdString(mountPoint().string())});
    }
    mounted_ = whyNot_.empty();
}

Ext2Image::~Ext2Image() {
    if (mounted_) {
        // The loop device goes with the mount (mount -o loop set it up to be freed). A wait a
        // failed or stopped run left to end alone may hold a file open on it for a moment.
        for (int tries = 0; tries < 50; ++tries) {
            if (Run(QStringLiteral("umount"), {QString::fromStdString(mountPoint().string())})
                    .empty()) {
                break;
            }
            // Waits for: a wait left to end alone to close its file on the mount.
            ::usleep(100000);
        }
    }
    if (stored_) {
        Run(QStringLiteral("umount"), {tmp_.filePath(QStringLiteral("store"))});
    }
}

std::filesystem::path Ext2Image::mountPoint() const {
    return std::filesystem::path(tmp_.path().toStdString()) / "mnt";
}

qint64 Ext2Image::freeBytes() const {
    struct statvfs vfs {};
    if (::statvfs(mountPoint().c_str(), &vfs) != 0) {
        return -1;
    }
    return qint64(vfs.f_bfree) * qint64(vfs.f_frsize);
}

}  // namespace porukano::testing
