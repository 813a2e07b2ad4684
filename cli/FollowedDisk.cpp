#include "cli/FollowedDisk.h"

#include "cli/TerminalTexts.h"
#include "platform/files/DriveTable.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace porukano::cli {

namespace {

namespace fs = std::filesystem;
using platform::DriveTable;
using platform::Media;

}  // namespace

FollowedDisk::FollowedDisk(QChar letter, bool takeOut) : letter_(letter), takeOut_(takeOut) {}

bool FollowedDisk::Follows() const {
    return DriveTable::instance().followsMedium(letter_);
}

std::optional<platform::Volume> FollowedDisk::Volume() const {
    return DriveTable::instance().volumeOf(letter_);
}

std::optional<platform::TakeOut> FollowedDisk::Finished() {
    const std::optional<platform::Volume> volume = Volume();
    if (!volume) {
        return std::nullopt;
    }
    done_.add(*volume);
    if (!takeOut_) {
        return std::nullopt;
    }
    return Media().takeOut(volume->id, volume->canTakeOut);
}

std::set<QString> FollowedDisk::Done() const {
    return done_.among(Media().volumes());
}

void FollowedDisk::PromptStarts() {
    since_ = platform::LatestArrival(Media().volumes());
}

int FollowedDisk::WakeFd() const {
    return Follows() ? Media().changeFd() : -1;
}

short FollowedDisk::WakeEvents() const {
    return Media().changeEvents();
}

void FollowedDisk::MountNewArrivals(QString* label, QString* why) {
    if (!since_) {
        return;
    }
    const std::set<QString> done = Done();
    for (const platform::Volume& volume : Media().volumes()) {
        if (volume.arrival > *since_ && volume.mountPoint.empty() && !done.contains(volume.id)) {
            QString failed;
            if (!Media().mount(volume.id, &failed)) {
                *label = volume.label;
                *why = failed;
            }
        }
    }
}

bool FollowedDisk::Arrived(QString* label, QString* why) {
    Media().takeChange();
    if (!Follows()) {
        return false;
    }
    MountNewArrivals(label, why);
    const platform::VolumeChoice choice = DriveTable::instance().follow(letter_, Done(), since_);
    if (!choice.newArrival) {
        return false;
    }
    *label = choice.volume->label;
    return true;
}

std::vector<platform::Volume> FollowedDisk::ChooseAtOk() {
    if (!Follows()) {
        return {};
    }
    QString label, why;
    MountNewArrivals(&label, &why);
    platform::VolumeChoice choice = DriveTable::instance().follow(letter_, Done(), since_);
    if (!choice.candidates.empty()) {
        // Not one of them is taken without a word from the user.
        DriveTable::instance().followVolume(letter_, QString());
    }
    return choice.candidates;
}

bool FollowedDisk::TakePath(const QString& typed, QString* why) {
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(typed));
    const fs::path host(QFile::encodeName(absolute).toStdString());
    DriveTable& table = DriveTable::instance();
    std::error_code ec;
    if (!fs::is_directory(host, ec)) {
        // Not a folder here: the label of one of the sticks in that is no disk of the run yet.
        if (table.followsMedium(letter_)) {
            const std::set<QString> done = Done();
            for (const platform::Volume& volume : Media().volumes()) {
                if (volume.label == typed && !volume.mountPoint.empty() &&
                    !done.contains(volume.id)) {
                    table.followVolume(letter_, volume.id);
                    return true;
                }
            }
        }
        *why = texts::NotAFolder(typed);
        return false;
    }
    if (const auto volume = platform::VolumeAt(Media().volumes(), host);
        volume && table.followsMedium(letter_)) {
        table.followVolume(letter_, volume->id);
        return true;
    }
    // Any other folder is the drive's mount point from now on.
    platform::Drive* drive = table.find(letter_);
    drive->hostRoot = absolute;
    return true;
}

}  // namespace porukano::cli
