#pragma once
// The drives a fuzz input runs on: C: a fixed drive on a temporary directory, with the target
// directory C:\OUT\, and A: a simulated removable drive whose disks are made afresh for every
// input. C: is the current drive as the first fixed one; the working directory is left alone.
// Header-only, so that the fuzz targets and the replay test share it without gtest.

#include "platform/files/DriveTable.h"
#include "tests/support/SimulatedDrive.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace porukano::fuzzcheck {

class FuzzDrives {
  public:
    FuzzDrives() {
        root_ = std::filesystem::path(tmp_.path().toStdString()).lexically_normal();
        std::filesystem::create_directories(cHost() / "OUT");
        std::filesystem::create_directories(root_ / "a");
        auto& table = platform::DriveTable::instance();
        table.clear();
        table.addDrive({QChar('C'),
                        platform::DriveKind::Fixed,
                        QString::fromStdString(cHost().string()),
                        QStringLiteral("\\"),
                        {}});
    }
    ~FuzzDrives() {
        platform::DriveTable::instance().clear();
        platform::DriveTable::instance().loadDefaults();
    }
    FuzzDrives(const FuzzDrives&) = delete;
    FuzzDrives& operator=(const FuzzDrives&) = delete;

    bool valid() const { return tmp_.isValid(); }
    std::filesystem::path cHost() const { return root_ / "c"; }
    std::filesystem::path outHost() const { return cHost() / "OUT"; }
    QString outDir() const { return QStringLiteral("C:\\OUT\\"); }

    // Empties C: down to an empty C:\OUT\.
    void clearC() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(cHost(), ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
        std::filesystem::create_directories(outHost(), ec);
    }

    // A new A: drive whose disk i holds `pieces[i]` as the file `name` in its root. No disk is
    // inserted.
    platform::SimulatedDrive& freshDisks(const std::vector<QByteArray>& pieces,
                                         const std::string& name) {
        std::error_code ec;
        std::filesystem::remove_all(root_ / "a", ec);
        std::filesystem::create_directories(root_ / "a");
        a_ = std::make_shared<platform::SimulatedDrive>(root_ / "a");
        for (const QByteArray& piece : pieces) {
            const int index = a_->addDisk(qint64(1) << 30);
            std::ofstream out(a_->disk(index)->root() / name, std::ios::binary);
            out.write(piece.constData(), std::streamsize(piece.size()));
        }
        auto& table = platform::DriveTable::instance();
        table.removeDrive(QChar('A'));
        table.addDrive({QChar('A'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), a_});
        return *a_;
    }

  private:
    QTemporaryDir tmp_;
    std::filesystem::path root_;
    std::shared_ptr<platform::SimulatedDrive> a_;
};

// Everything below `dir`: files with their contents, directories as "NAME/" with none; keyed
// by the path relative to `dir`, sorted.
inline std::vector<std::pair<std::string, QByteArray>> FilesBelow(
    const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, QByteArray>> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string relative = std::filesystem::relative(it->path(), dir).string();
        if (it->is_directory()) {
            files.emplace_back(relative + "/", QByteArray());
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        files.emplace_back(relative, QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace porukano::fuzzcheck
