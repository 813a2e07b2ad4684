#include "platform/files/SimulatedDrive.h"

#include "platform/files/FileError.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {
constexpr qint64 kCluster = 512;
}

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

SimulatedDrive::SimulatedDrive(fs::path workDir) : workDir_(std::move(workDir)) {}

int SimulatedDrive::addDisk(qint64 capacity) {
    const int index = diskCount();
    fs::path root = workDir_ / ("disk" + std::to_string(index));
    // A directory left from elsewhere would not be a blank disk.
    if (!fs::create_directory(root)) {
        throw std::logic_error("simulated disk directory already exists: " + root.string());
    }
    disks_.push_back(std::make_shared<SimulatedDisk>(std::move(root), capacity));
    return index;
}

std::shared_ptr<SimulatedDisk> SimulatedDrive::disk(int index) const {
    return disks_.at(std::size_t(index));
}

void SimulatedDrive::insert(int index) {
    if (index < 0 || index >= diskCount()) {
        throw std::out_of_range("no simulated disk " + std::to_string(index));
    }
    inserted_ = index;
}

void SimulatedDrive::eject() {
    inserted_.reset();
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
