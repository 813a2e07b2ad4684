#include "platform/files/MountTableMedia.h"

#include "platform/files/MountTable.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {

// The label the system's device links give a device ("/dev/sdb1"), when it has one.
QString LabelOfDevice(const fs::path& device) {
    std::error_code ec;
    const fs::path real = fs::canonical(device, ec);
    if (ec) {
        return {};
    }
    for (fs::directory_iterator it("/dev/disk/by-label", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code linkError;
        if (fs::canonical(it->path(), linkError) == real && !linkError) {
            // The links escape characters a file name cannot hold as \xHH.
            return QString::fromUtf8(
                QByteArray::fromPercentEncoding(
                    QByteArray::fromStdString(it->path().filename().string()).replace("\\x", "%"))
                    .constData());
        }
    }
    return {};
}

}  // namespace

MountTableMedia::MountTableMedia(std::vector<fs::path> bases, fs::path table)
    : bases_(std::move(bases)), table_(std::move(table)) {
    fd_ = ::open(table_.c_str(), O_RDONLY | O_CLOEXEC);
    takeChange();
}

MountTableMedia::~MountTableMedia() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

QString MountTableMedia::source() const {
    return QStringLiteral("mount table");
}

short MountTableMedia::changeEvents() const {
    return POLLPRI | POLLERR;
}

void MountTableMedia::takeChange() {
    // Reading the table from its start again is what clears the mark.
    if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) {
        return;
    }
    char buffer[4096];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
}

std::vector<Volume> MountTableMedia::volumes() const {
    std::ifstream table(table_);
    std::vector<Volume> out;
    std::string line;
    const std::lock_guard lock(mutex_);
    std::map<QString, quint64> seen;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, point;
        if (!(fields >> device >> point)) {
            continue;
        }
        const fs::path mountPoint(UnescapeMountField(point));
        bool below = false;
        for (const fs::path& base : bases_) {
            below = below || mountPoint.parent_path() == base;
        }
        if (!below) {
            continue;
        }
        Volume volume;
        volume.id = QFile::decodeName(UnescapeMountField(device).c_str()) + QLatin1Char(' ') +
                    QFile::decodeName(mountPoint.c_str());
        volume.mountPoint = mountPoint;
        volume.label = LabelOfDevice(UnescapeMountField(device));
        if (volume.label.isEmpty()) {
            volume.label = QFile::decodeName(mountPoint.filename().c_str());
        }
        const auto known = arrivals_.find(volume.id);
        volume.arrival = known != arrivals_.end() ? known->second : ++lastArrival_;
        seen[volume.id] = volume.arrival;
        out.push_back(volume);
    }
    // A volume unmounted and mounted again is a new arrival.
    arrivals_ = std::move(seen);
    return out;
}

std::optional<fs::path> MountTableMedia::mount(const QString&, QString* why) {
    *why = QStringLiteral("no disk service to mount it");
    return std::nullopt;
}

TakeOut MountTableMedia::takeOut(const QString&, bool) {
    TakeOut result;
    result.why = QStringLiteral("no disk service to unmount it");
    return result;
}

}  // namespace porukano::platform
