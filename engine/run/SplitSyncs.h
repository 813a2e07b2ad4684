#pragma once
// What a split puts on the medium, and when: each finished piece before its disk leaves the
// drive, and every name the run made on the way to it (a folder of its own, the folders above).
// With no prompt between the pieces they wait for one sync of each file system at the end.

#include "engine/medium/WriteBehind.h"
#include "platform/files/File.h"

#include <QString>

#include <set>
#include <vector>

namespace porukano::splitting {

// How putting a piece on its medium went.
enum class Landed { OnMedium, Stopped };

class SplitSyncs {
  public:
    // The syncs wait on the worker of `behind`, which also knows what each file still lacks.
    explicit SplitSyncs(WriteBehind& behind) : Behind(behind) {}

    // The run made the folder `dir`: its name is in the folder above, which now needs a sync.
    void FolderMade(const QString& dir);
    // A finished piece with no prompt after it is synced with the rest later; until then it stays
    // in the write-behind window, so that the bar counts it only as its disk takes it.
    void KeepForLater(const QString& piece, platform::File& file);
    // The pieces kept for later onto their medium. False when a stop came first.
    bool SyncEarlierPieces();
    // The piece `name`'s bytes on the medium, and its name with every name the run made on the
    // way to it.
    Landed SyncPiece(const QString& name, platform::File& file);
    // One sync of each file system the run wrote on (the last piece `lastPiece` among them) puts
    // every piece and every name the run made there on the medium at once. False on a stop.
    bool SyncEveryVolume(const QString& lastPiece);

  private:
    void SyncWhatTheRunMade();

    WriteBehind& Behind;
    // The finished pieces not yet synced, and every folder in which the run made a name (a
    // piece, a folder of its own), by their full DOS paths.
    std::vector<QString> PiecesToSync;
    std::set<QString> FoldersToSync;
};

}  // namespace porukano::splitting
