#include "platform/files/SimulatedDrive.h"

#include "platform/files/FileError.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {
constexpr qint64 kCluster = 512;

// One spelling per host path, so that a file's write and its directory's sync meet.
fs::path Key(const fs::path& path) {
    fs::path key = path.lexically_normal();
    return key.has_filename() ? key : key.parent_path();
}

std::string BytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a file back to `bytes` in place (handles on it keep naming it). A file that is gone stays
// gone: what removed it was not a write this cache holds back.
void Restore(const fs::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            break;
        }
        done += std::size_t(put);
    }
    ::close(fd);
}
}  // namespace

SimulatedDisk::SimulatedDisk(fs::path root, qint64 capacity)
    : root_(std::move(root)), capacity_(capacity) {}

qint64 SimulatedDisk::used() const {
    qint64 total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const auto size = qint64(it->file_size(sizeError));
            if (!sizeError) {
                total += (size + kCluster - 1) / kCluster * kCluster;
            }
        }
    }
    return total;
}

void SimulatedDisk::beforeChange(const fs::path& file) {
    if (!volatileCache_) {
        return;
    }
    const fs::path key = Key(file);
    if (!synced_.count(key)) {
        synced_.emplace(key, BytesOf(key));
    }
}

void SimulatedDisk::beforeCreate(const fs::path& file) {
    if (!volatileCache_) {
        return;
    }
    const fs::path key = Key(file);
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(key, ec))) {
        // Emptied in place: the name stays, the bytes come back unless the emptying is synced.
        beforeChange(key);
        return;
    }
    // Synced now, the file would be there but empty; its name needs the directory synced too.
    synced_.try_emplace(key);
    unsyncedNames_.insert(key);
}

void SimulatedDisk::madeDir(const fs::path& dir) {
    if (volatileCache_) {
        unsyncedNames_.insert(Key(dir));
    }
}

void SimulatedDisk::deleted(const fs::path& file) {
    const fs::path key = Key(file);
    synced_.erase(key);
    unsyncedNames_.erase(key);
}

void SimulatedDisk::renamed(const fs::path& from, const fs::path& to) {
    if (!volatileCache_) {
        return;
    }
    const fs::path fromKey = Key(from);
    const fs::path toKey = Key(to);
    synced_.erase(toKey);
    if (auto bytes = synced_.extract(fromKey)) {
        bytes.key() = toKey;
        synced_.insert(std::move(bytes));
    }
    unsyncedNames_.erase(fromKey);
    unsyncedNames_.insert(toKey);
}

void SimulatedDisk::fileSynced(const fs::path& file) {
    synced_.erase(Key(file));
}

void SimulatedDisk::dirSynced(const fs::path& dir) {
    const fs::path key = Key(dir);
    std::erase_if(unsyncedNames_, [&](const fs::path& name) { return name.parent_path() == key; });
}

void SimulatedDisk::loseUnsynced() {
    if (!volatileCache_) {
        return;
    }
    ++departures_;
    // Bytes first: a file put back inside a directory whose name is lost goes with it.
    for (const auto& [file, bytes] : synced_) {
        Restore(file, bytes);
    }
    for (const fs::path& name : unsyncedNames_) {
        std::error_code ec;
        fs::remove_all(name, ec);
    }
    synced_.clear();
    unsyncedNames_.clear();
}

SimulatedDrive::SimulatedDrive(fs::path workDir) : workDir_(std::move(workDir)) {}

int SimulatedDrive::addDisk(qint64 capacity) {
    const int index = diskCount();
    fs::path root = workDir_ / ("disk" + std::to_string(index));
    // A directory left from elsewhere would not be a blank disk.
    if (!fs::create_directory(root)) {
        throw std::logic_error("simulated disk directory already exists: " + root.string());
    }
    disks_.push_back(std::make_shared<SimulatedDisk>(std::move(root), capacity));
    disks_.back()->volatileCache_ = volatileCache_;
    return index;
}

std::shared_ptr<SimulatedDisk> SimulatedDrive::disk(int index) const {
    return disks_.at(std::size_t(index));
}

void SimulatedDrive::insert(int index) {
    if (index < 0 || index >= diskCount()) {
        throw std::out_of_range("no simulated disk " + std::to_string(index));
    }
    eject();
    inserted_ = index;
}

void SimulatedDrive::eject() {
    if (const auto leaving = insertedDisk()) {
        leaving->loseUnsynced();
    }
    inserted_.reset();
}

void SimulatedDrive::setVolatileCache(bool on) {
    volatileCache_ = on;
    for (const auto& disk : disks_) {
        disk->volatileCache_ = on;
        if (!on) {
            disk->synced_.clear();
            disk->unsyncedNames_.clear();
        }
    }
}

std::shared_ptr<SimulatedDisk> SimulatedDrive::insertedDisk() const {
    return inserted_ ? disks_.at(std::size_t(*inserted_)) : nullptr;
}

void SimulatedDrive::setWriteProtected(int index, bool on) {
    disks_.at(std::size_t(index))->writeProtected = on;
}

void SimulatedDrive::failNext(SimOp op, int number, int skip) {
    if (number == 0) {
        faults_.erase(op);
        return;
    }
    faults_[op] = Fault{number, skip};
}

void SimulatedDrive::clearFaults() {
    faults_.clear();
}

int SimulatedDrive::takeFault(SimOp op) {
    const auto it = faults_.find(op);
    if (it == faults_.end()) {
        return 0;
    }
    if (it->second.skip > 0) {
        --it->second.skip;
        return 0;
    }
    const int number = it->second.number;
    faults_.erase(it);
    return number;
}

std::shared_ptr<SimulatedDisk> SimulatedDrive::check(SimOp op, bool modifies) {
    auto current = insertedDisk();
    if (!current) {
        throw FileError(ErrDiskNotReady, QStringLiteral("no disk in the drive"));
    }
    if (const int fault = takeFault(op)) {
        throw FileError(fault, QStringLiteral("injected fault"));
    }
    if (modifies && current->writeProtected) {
        throw FileError(ErrPermissionDenied, QStringLiteral("the disk is write-protected"));
    }
    return current;
}

}  // namespace porukano::platform
