#include "engine/run/SplitSyncs.h"

#include "platform/files/DriveTable.h"
#include "platform/files/FileSystem.h"
#include "platform/files/VolumeSync.h"

#include <QtGlobal>

namespace porukano::splitting {

namespace {

// The full DOS path of the folder that holds `path`: "A:\DATA" for "A:\DATA\X.pkn", "A:\" for
// "A:\DATA".
QString FolderOf(const QString& path) {
    const QString full = platform::DriveTable::instance().fullPath(path);
    const qsizetype cut = full.lastIndexOf(QLatin1Char('\\'));
    return full.left(cut <= 2 ? 3 : cut);
}

}  // namespace

void SplitSyncs::FolderMade(const QString& dir) {
    FoldersToSync.insert(FolderOf(dir));
}

void SplitSyncs::KeepForLater(const QString& piece, platform::File& file) {
    PiecesToSync.push_back(piece);
    FoldersToSync.insert(FolderOf(piece));
    Behind.Beside(file);
}

bool SplitSyncs::SyncEarlierPieces() {
    for (const QString& piece : PiecesToSync) {
        platform::File earlier = platform::File::openRead(piece);
        if (!Behind.Sync(earlier)) {
            return false;
        }
        earlier.close();
    }
    PiecesToSync.clear();
    return true;
}

Landed SplitSyncs::SyncPiece(const QString& name, platform::File& file) {
    if (!Behind.Sync(file)) {
        return Landed::Stopped;
    }
    FoldersToSync.insert(FolderOf(name));
    SyncWhatTheRunMade();
    return Landed::OnMedium;
}

// Deepest first, so that a folder's entries are down before the name that leads to it.
void SplitSyncs::SyncWhatTheRunMade() {
    for (auto dir = FoldersToSync.rbegin(); dir != FoldersToSync.rend(); ++dir) {
        platform::SyncDir(*dir);
    }
    FoldersToSync.clear();
}

// A sync of each piece and each folder made one commit of the file system's journal each: for
// hundreds of small pieces on a busy disk, as long again as writing them.
bool SplitSyncs::SyncEveryVolume(const QString& lastPiece) {
    FoldersToSync.insert(FolderOf(lastPiece));
    std::set<quint64> synced;
    for (const QString& folder : FoldersToSync) {
        if (synced.insert(platform::VolumeOf(folder)).second && !Behind.SyncVolume(folder)) {
            return false;
        }
    }
    PiecesToSync.clear();
    FoldersToSync.clear();
    return true;
}

}  // namespace porukano::splitting
