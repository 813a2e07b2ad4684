#include "platform/files/HostPaths.h"

#include <QFile>

#include <cerrno>

namespace fs = std::filesystem;

namespace porukano::platform::detail {

fs::path ToHost(const QString& name) {
    return fs::path(QFile::encodeName(name).toStdString());
}

QString FromHost(const fs::path& path) {
    return QFile::decodeName(path.native().c_str());
}

Missing MissingKindOf(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path.parent_path(), ec) ? Missing::File : Missing::Path;
}

void ThrowHostError(int err, const char* operation, const fs::path& path) {
    const Missing kind = err == ENOENT ? MissingKindOf(path) : Missing::File;
    ThrowErrno(err, QStringLiteral("%1 %2").arg(QLatin1String(operation), FromHost(path)), kind);
}

Located Locate(const QString& dosPath) {
    const DriveTable& table = DriveTable::instance();
    Located located{table.resolve(dosPath), nullptr};
    const Drive* drive = table.find(located.host.drive);
    if (drive && drive->kind == DriveKind::Simulated) {
        located.seam = drive->seam;
    }
    return located;
}

Located Locate(const QString& dosPath, FileOp op, bool modifies) {
    Located located = Locate(dosPath);
    if (located.seam) {
        located.seam->before(op, modifies);
    }
    return located;
}

}  // namespace porukano::platform::detail
