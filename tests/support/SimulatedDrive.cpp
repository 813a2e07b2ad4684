#include "tests/support/SimulatedDrive.h"

#include "platform/files/FileError.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {
constexpr qint64 kCluster = 512;
constexpr qint64 kPage = 4096;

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

SimulatedDisk::SimulatedDisk(fs::path root, qint64 capacity, const Clock& clock)
    : root_(std::move(root)), capacity_(capacity), clock_(clock), mediumSince_(clock.Now()) {}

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
    syncedDirs.push_back(key.lexically_relative(Key(root_)));
    std::erase_if(unsyncedNames_, [&](const fs::path& name) { return name.parent_path() == key; });
}

void SimulatedDisk::allSynced() {
    synced_.clear();
    std::set<fs::path> dirs;
    for (const fs::path& name : unsyncedNames_) {
        dirs.insert(name.parent_path());
    }
    for (const fs::path& dir : dirs) {
        dirSynced(dir);
    }
}

void SimulatedDisk::setMediumRate(qint64 bytesPerSecond) {
    {
        const std::lock_guard lock(mediumLock_);
        mediumHeld_ = onMediumLocked(clock_.Now());
        mediumSince_ = clock_.Now();
        mediumRate_ = bytesPerSecond;
    }
    released_.notify_all();
}

qint64 SimulatedDisk::mediumRate() const {
    const std::lock_guard lock(mediumLock_);
    return mediumRate_;
}

qint64 SimulatedDisk::onMediumLocked(std::chrono::nanoseconds now) const {
    if (mediumRate_ <= 0) {
        return mediumQueued_;
    }
    if (held_) {
        return mediumHeld_;
    }
    const double seconds = std::chrono::duration<double>(now - mediumSince_).count();
    return std::min(mediumQueued_, mediumHeld_ + qint64(seconds * double(mediumRate_)));
}

void SimulatedDisk::hold() {
    const std::lock_guard lock(mediumLock_);
    mediumHeld_ = onMediumLocked(clock_.Now());
    held_ = true;
}

bool SimulatedDisk::held() const {
    const std::lock_guard lock(mediumLock_);
    return held_;
}

int SimulatedDisk::waitsForMedium() const {
    const std::lock_guard lock(mediumLock_);
    return readsWaiting_ + writesWaiting_;
}

int SimulatedDisk::waitsMade() const {
    const std::lock_guard lock(mediumLock_);
    return waitsMade_;
}

void SimulatedDisk::countWaitMade() {
    const std::lock_guard lock(mediumLock_);
    ++waitsMade_;
}

void SimulatedDisk::release() {
    {
        const std::lock_guard lock(mediumLock_);
        held_ = false;
        mediumSince_ = clock_.Now();
    }
    released_.notify_all();
}

qint64 SimulatedDisk::bytesOnMedium() const {
    const std::lock_guard lock(mediumLock_);
    return onMediumLocked(clock_.Now());
}

qint64 SimulatedDisk::bytesWritten() const {
    const std::lock_guard lock(mediumLock_);
    return mediumQueued_;
}

qint64 SimulatedDisk::queue(qint64 n) {
    const std::lock_guard lock(mediumLock_);
    const std::chrono::nanoseconds now = clock_.Now();
    // An idle medium starts on these bytes now, not when it last had something to take.
    mediumHeld_ = onMediumLocked(now);
    mediumSince_ = now;
    mediumQueued_ += n;
    return mediumQueued_;
}

void SimulatedDisk::waitOnMedium(qint64 taken) const {
    {
        const std::lock_guard lock(mediumLock_);
        ++writesWaiting_;
    }
    struct Done {
        const SimulatedDisk& disk;
        ~Done() {
            const std::lock_guard lock(disk.mediumLock_);
            --disk.writesWaiting_;
        }
    } done{*this};
    for (;;) {
        qint64 missing = 0;
        qint64 rate = 0;
        {
            std::unique_lock lock(mediumLock_);
            released_.wait(lock, [&] { return !held_ || mediumRate_ <= 0; });
            missing = std::min(taken, mediumQueued_) - onMediumLocked(clock_.Now());
            rate = mediumRate_;
        }
        if (missing <= 0 || rate <= 0) {
            return;
        }
        // The medium's own pace, a few milliseconds at most, so that a rate changed or a hold
        // begun meanwhile is seen.
        clock_.SleepFor(
            std::chrono::microseconds(std::clamp<qint64>(missing * 1000000 / rate, 100, 5000)));
    }
}

void SimulatedDisk::setReadRate(qint64 bytesPerSecond) {
    {
        const std::lock_guard lock(mediumLock_);
        readRate_ = bytesPerSecond;
    }
    released_.notify_all();
}

qint64 SimulatedDisk::readRate() const {
    const std::lock_guard lock(mediumLock_);
    return readRate_;
}

// The bytes come at the rate of each moment of the clock, in steps of 5 ms, and none while the
// medium is held.
void SimulatedDisk::readOffMedium(qint64 n) const {
    constexpr auto kStep = std::chrono::milliseconds(5);
    countWaitingRead(1);
    double read = 0;
    for (;;) {
        {
            std::unique_lock lock(mediumLock_);
            released_.wait(lock, [&] { return !held_ || readRate_ <= 0; });
            if (readRate_ <= 0 || read >= double(n)) {
                break;
            }
        }
        const std::chrono::nanoseconds before = clock_.Now();
        clock_.SleepFor(kStep);
        const std::chrono::nanoseconds after = clock_.Now();
        const std::lock_guard lock(mediumLock_);
        if (!held_) {
            read += double(readRate_) * std::chrono::duration<double>(after - before).count();
        }
    }
    countWaitingRead(-1);
}

void SimulatedDisk::countWaitingRead(int n) const {
    const std::lock_guard lock(mediumLock_);
    readsWaiting_ += n;
}

int SimulatedDisk::readsWaiting() const {
    const std::lock_guard lock(mediumLock_);
    return readsWaiting_;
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

SimulatedDrive::SimulatedDrive(fs::path workDir, const Clock& clock)
    : workDir_(std::move(workDir)), clock_(clock) {}

int SimulatedDrive::addDisk(qint64 capacity) {
    const int index = diskCount();
    fs::path root = workDir_ / ("disk" + std::to_string(index));
    // A directory left from elsewhere would not be a blank disk.
    if (!fs::create_directory(root)) {
        throw std::logic_error("simulated disk directory already exists: " + root.string());
    }
    disks_.push_back(std::make_shared<SimulatedDisk>(std::move(root), capacity, clock_));
    disks_.back()->volatileCache_ = volatileCache_;
    disks_.back()->setMediumRate(mediumRate_);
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

void SimulatedDrive::setMediumRate(qint64 bytesPerSecond) {
    mediumRate_ = bytesPerSecond;
    for (const auto& disk : disks_) {
        disk->setMediumRate(bytesPerSecond);
    }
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

namespace {

// A file open on a simulated disk: the handle is good only while the disk it was opened on is
// in the slot and has not left it since (a medium change ends every handle once the page cache
// is modelled).
class SimulatedFile final : public FileSeam {
  public:
    SimulatedFile(std::shared_ptr<SimulatedDrive> drive, std::shared_ptr<SimulatedDisk> disk,
                  fs::path hostPath)
        : drive_(std::move(drive)),
          disk_(std::move(disk)),
          hostPath_(std::move(hostPath)),
          departures_(disk_->departures()) {}

    void present() override {
        if (!back()) {
            throw FileError(ErrDiskNotReady,
                            QStringLiteral("the disk of %1 is out").arg(FromHost(hostPath_)));
        }
    }

    void before(FileOp op) override {
        present();
        if (const int fault = drive_->takeFault(op)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
    }

    void beforeChange() override {
        if (disk_->writeProtected) {
            throw FileError(ErrPermissionDenied, QStringLiteral("the disk is write-protected"));
        }
        disk_->beforeChange(hostPath_);
    }

    qint64 room(qint64 position, qint64 length, qint64 n) override {
        const qint64 others = disk_->used() - Clusters(length);
        // The file may grow to the last whole cluster the disk still has free.
        const qint64 allowed =
            std::max<qint64>(0, (disk_->capacity() - others) / kCluster * kCluster);
        const qint64 fits = std::clamp(std::max(allowed, length) - position, qint64(0), n);
        if (fits == n) {
            return n;
        }
        // A write that does not fit whole stops where a real file system stops it: at the last
        // page it could give whole, leaving clusters free that a shorter write still takes.
        return std::max<qint64>(0, (position + fits) / kPage * kPage - position);
    }

    void written(qint64 from, qint64 to) override {
        if (to > from) {
            writes_.push_back({from, disk_->queue(to - from)});
        }
    }

    std::function<void()> mediumWait(qint64 upTo) override {
        disk_->countWaitMade();
        qint64 taken = 0;
        for (const Write& write : writes_) {
            if (write.from < upTo) {
                taken = std::max(taken, write.taken);
            }
        }
        // What is already there needs no record.
        const qint64 there = disk_->bytesOnMedium();
        std::erase_if(writes_, [&](const Write& write) { return write.taken <= there; });
        if (taken <= there) {
            return {};
        }
        return [disk = disk_, taken] { disk->waitOnMedium(taken); };
    }

    std::function<void()> mediumRead(qint64, qint64 n) override {
        if (disk_->readRate() <= 0) {
            return {};
        }
        return [disk = disk_, n] { disk->readOffMedium(n); };
    }

    void synced() override { disk_->fileSynced(hostPath_); }

    void closed() override {
        const bool wasBack = back();
        if (!wasBack) {
            throw FileError(ErrDiskNotReady,
                            QStringLiteral("the disk of %1 is out").arg(FromHost(hostPath_)));
        }
        if (const int fault = drive_->takeFault(FileOp::Close)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
    }

  private:
    static qint64 Clusters(qint64 bytes) { return (bytes + kCluster - 1) / kCluster * kCluster; }
    static QString FromHost(const fs::path& path) { return QString::fromStdString(path.string()); }
    bool back() const {
        return drive_->insertedDisk() == disk_ && disk_->departures() == departures_;
    }

    struct Write {
        qint64 from;
        qint64 taken;  // the disk's count of bytes taken once this write is on the medium
    };
    std::shared_ptr<SimulatedDrive> drive_;
    std::shared_ptr<SimulatedDisk> disk_;
    fs::path hostPath_;
    int departures_;
    std::vector<Write> writes_;
};

}  // namespace

std::optional<fs::path> SimulatedDrive::root() const {
    if (const auto disk = insertedDisk()) {
        return disk->root();
    }
    return std::nullopt;
}

void SimulatedDrive::before(FileOp op, bool modifies) {
    check(op, modifies);
}

std::unique_ptr<FileSeam> SimulatedDrive::open(const fs::path& file, bool creating) {
    const auto disk = insertedDisk();
    if (!disk) {
        throw FileError(ErrDiskNotReady, QStringLiteral("no disk in the drive"));
    }
    if (creating) {
        disk->beforeCreate(file);
    }
    return std::make_unique<SimulatedFile>(shared_from_this(), disk, file);
}

void SimulatedDrive::madeDir(const fs::path& dir) {
    if (const auto disk = insertedDisk()) {
        disk->madeDir(dir);
    }
}

void SimulatedDrive::deleted(const fs::path& file) {
    if (const auto disk = insertedDisk()) {
        disk->deleted(file);
    }
}

void SimulatedDrive::renamed(const fs::path& from, const fs::path& to) {
    if (const auto disk = insertedDisk()) {
        disk->renamed(from, to);
    }
}

void SimulatedDrive::dirSynced(const fs::path& dir) {
    if (const auto disk = insertedDisk()) {
        disk->dirSynced(dir);
    }
}

std::function<void()> SimulatedDrive::mediumWaitAll() {
    const auto disk = insertedDisk();
    if (!disk) {
        return {};
    }
    return [disk, taken = disk->bytesWritten()] { disk->waitOnMedium(taken); };
}

void SimulatedDrive::allSynced() {
    if (const auto disk = insertedDisk()) {
        disk->allSynced();
    }
}

std::optional<qint64> SimulatedDrive::freeBytes() const {
    if (const auto disk = insertedDisk()) {
        return std::max<qint64>(0, disk->capacity() - disk->used());
    }
    return std::nullopt;
}

}  // namespace porukano::platform
