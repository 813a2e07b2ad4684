#pragma once
// Write-behind for the files a run writes: the bytes of each file are started for the medium as
// they are written, and the run waits for the bytes a window behind to be there. So at any moment
// only a window's worth is in the cache, the progress can count what is on the medium, and the
// sync before a prompt or the closing message finds little left to write.

#include "engine/header/PieceHeader.h"
#include "engine/medium/MediumWaiter.h"
#include "engine/medium/MediumWorker.h"
#include "platform/files/Clock.h"
#include "platform/files/File.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <vector>

namespace porukano {

// How far the writes may run ahead of the medium. The window follows the medium: it is what the
// medium takes in a fifth of a second, between the least and the most. On the local disk larger
// windows ran faster up to 16 MiB; on a slow disk the window is what the bar may stand beyond the
// medium, a few points at most (bench/README.md has the figures). Never less than one run: the
// medium always has the run before to work on while the next one is read and written.
constexpr qint64 WriteBehindWindow = qint64(16) << 20;  // the most
constexpr qint64 LeastWriteBehind = qint64(RunBlocks) * BlockSize;

class WriteBehind {
  public:
    // A `window` of 0 follows the medium, its pace measured on `clock`; any other is kept
    // whatever the medium does.
    WriteBehind(MediumWaiter& waiter, qint64 window,
                const platform::Clock& clock = platform::SteadyClock());
    // The waits begun and not yet seen through are let go of: none holds a file of the run open
    // once it is over, unless a stop left one to finish alone.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // A new file: nothing of it is known to be on the medium. Beside a file left unsynced
    // (Beside) the medium is the same and its pace goes on; after a sync (a prompt may follow,
    // and another disk) it is learnt again.
    void Start();
    // `finished` is done with and stays unsynced for now: the next file goes beside it on the
    // same medium. What of it the medium has not yet taken stays in the window, and is waited for
    // before the next file may run that far ahead.
    void Beside(platform::File& finished);
    // Bytes [from, to) of `file` have just been written. False when a stop came during a wait.
    bool Written(platform::File& file, qint64 from, qint64 to);
    // Waits until bytes [0, upTo) of `file` are on the medium. False on a stop.
    bool WaitFor(platform::File& file, qint64 upTo);
    // Syncs `file` (fsync) on the worker. False on a stop: the sync goes on alone, and the file
    // is not to be counted as on the medium. The files left beside it are taken as synced by
    // their own Sync before this one.
    bool Sync(platform::File& file);
    // Syncs the whole file system of the folder `dosDir` (syncfs) on the worker, every file left
    // beside among it. False on a stop.
    bool SyncVolume(const QString& dosDir);
    // The file was cut to `length` bytes.
    void CutTo(qint64 length);
    // Bytes [0, OnMedium()) of the file are known to be on the medium.
    qint64 OnMedium() const noexcept { return onMedium_; }
    qint64 Window() const noexcept { return window_; }

  private:
    using Time = std::chrono::nanoseconds;
    // A file left beside the one under way, and how many of its bytes the medium may still lack.
    struct Earlier {
        platform::MediumWait wait;
        qint64 bytes;
    };
    bool WaitForEarlier(qint64 aheadHere);
    // Bytes [0, upTo) of the file under way are on the medium.
    void Reached(qint64 upTo);
    void BeginAhead(platform::File& file);
    void SeeAhead();
    void SetAside();
    void SettleAside();
    // How many bytes the medium had taken at `when` (taken_), as the waits saw it.
    struct Seen {
        Time when;
        qint64 taken;
    };
    void Follow();
    qint64 TakenSince(Time since) const;
    void FlushBehind(platform::File& file);
    bool FlushesDone();

    MediumWaiter& waiter_;
    const platform::Clock& clock_;
    bool fixed_;
    qint64 window_;
    qint64 started_ = 0;  // bytes [0, started_) of the file have been started for the medium
    qint64 onMedium_ = 0;
    std::deque<Earlier> earlier_;
    qint64 earlierBytes_ = 0;
    // How many bytes of every file since the pace was last learnt afresh the medium has taken,
    // and at each wait's end since then (or the newest one older than the pace reaches back).
    // It is learnt afresh for the first file after a sync.
    qint64 taken_ = 0;
    std::deque<Seen> seen_;
    bool learnAfresh_ = true;
    MediumWorker worker_;
    // A wait for bytes [0, aheadUpTo_) of the file under way, begun on the worker once the medium
    // was half a window behind and looked at after each run: on a disk that keeps up, the copy
    // never hands a run over to the worker nor waits for one, and the bar still counts only what
    // the medium has. Begun for a file since done with, the waits stay aside until seen through:
    // they share the file's record of write errors, so a failure one meets is this run's to
    // report.
    MediumWorker::Pending ahead_;
    qint64 aheadUpTo_ = 0;
    std::vector<MediumWorker::Pending> aside_;
    // Flushes the disk's own cache on the side (File::flushWait), one at a time, each once the
    // medium has taken a window or more since the one before.
    MediumWorker flusher_;
    qint64 flushedAt_ = 0;  // taken_ when the last flush began
};

}  // namespace porukano
