#include "platform/files/MountTable.h"

#include <QString>
#include <QtGlobal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {

bool ListedInMountTable(const fs::path& dir) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        if (fields >> id >> parent >> device >> root >> mountPoint &&
            fs::path(UnescapeMountField(mountPoint)) == dir) {
            return true;
        }
    }
    return false;
}

bool OnOtherDeviceThanParent(const fs::path& dir) {
    struct stat self {};
    struct stat parent {};
    if (::stat(dir.c_str(), &self) != 0 || ::stat((dir / "..").c_str(), &parent) != 0) {
        return false;
    }
    return self.st_dev != parent.st_dev;
}

QString UserName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::getuid())) {
            user = QString::fromLocal8Bit(entry->pw_name);
        }
    }
    return user;
}

}  // namespace

std::string UnescapeMountField(const std::string& field) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsMountPoint(const fs::path& dir) {
    std::error_code ec;
    const fs::path real = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(real, ec)) {
        return false;
    }
    return ListedInMountTable(real) || OnOtherDeviceThanParent(real);
}

std::vector<fs::path> RemovableMountBases() {
    const QString user = UserName();
    if (user.isEmpty()) {
        return {};
    }
    const std::string name = user.toLocal8Bit().toStdString();
    return {fs::path("/media") / name, fs::path("/run/media") / name};
}

}  // namespace porukano::platform
