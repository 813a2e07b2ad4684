#include "platform/files/RemovableMedia.h"

#include "platform/files/MountTableMedia.h"
#include "platform/files/UDisksMedia.h"

#include <QStringList>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <mutex>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {

std::mutex madeMutex;
std::unique_ptr<RemovableMedia>& Made() {
    static std::unique_ptr<RemovableMedia> media;
    return media;
}

}  // namespace

RemovableMedia& Media() {
    const std::lock_guard lock(madeMutex);
    std::unique_ptr<RemovableMedia>& media = Made();
    if (!media) {
        // The threads of the bus connection are made here and keep the signal mask they are
        // made with: with every signal held, a Ctrl-C always reaches the thread that waits for
        // it (pkn's prompt), never one of these.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        media = UDisksMedia::OnSystemBus();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (!media) {
        media = std::make_unique<MountTableMedia>();
    }
    return *media;
}

std::unique_ptr<RemovableMedia> SetMedia(std::unique_ptr<RemovableMedia> media) {
    const std::lock_guard lock(madeMutex);
    std::swap(Made(), media);
    return media;
}

std::optional<Volume> VolumeAt(const std::vector<Volume>& volumes, const fs::path& dir) {
    std::error_code ec;
    const fs::path wanted = fs::weakly_canonical(dir, ec);
    for (const Volume& volume : volumes) {
        if (!volume.mountPoint.empty() &&
            (volume.mountPoint == dir || fs::weakly_canonical(volume.mountPoint, ec) == wanted)) {
            return volume;
        }
    }
    return std::nullopt;
}

VolumeChoice ChooseVolume(const std::vector<Volume>& volumes, const std::set<QString>& done,
                          std::optional<quint64> since) {
    std::vector<Volume> open;
    for (const Volume& volume : volumes) {
        if (!volume.mountPoint.empty() && !done.contains(volume.id)) {
            open.push_back(volume);
        }
    }
    std::sort(open.begin(), open.end(),
              [](const Volume& a, const Volume& b) { return a.arrival < b.arrival; });
    VolumeChoice choice;
    if (open.empty()) {
        return choice;
    }
    choice.volume = open.back();
    if (since && open.back().arrival > *since) {
        // The one just put in is the answer, whatever else is mounted beside it.
        choice.newArrival = true;
        return choice;
    }
    if (open.size() > 1) {
        std::sort(open.begin(), open.end(),
                  [](const Volume& a, const Volume& b) { return a.label < b.label; });
        choice.candidates = std::move(open);
    }
    return choice;
}

quint64 LatestArrival(const std::vector<Volume>& volumes) {
    quint64 latest = 0;
    for (const Volume& volume : volumes) {
        latest = std::max(latest, volume.arrival);
    }
    return latest;
}

std::set<QString> FinishedDisks::among(const std::vector<Volume>& volumes) const {
    std::set<QString> finished;
    for (const Volume& volume : volumes) {
        if (const auto it = arrivals_.find(volume.id);
            it != arrivals_.end() && volume.arrival <= it->second) {
            finished.insert(volume.id);
        }
    }
    return finished;
}

QString LabelList(const std::vector<Volume>& volumes) {
    QStringList labels;
    for (const Volume& volume : volumes) {
        labels.append(volume.label);
    }
    labels.sort();
    return labels.join(QStringLiteral(", "));
}

}  // namespace porukano::platform
