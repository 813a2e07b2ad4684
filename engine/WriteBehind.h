#pragma once
// Write-behind for the file a run writes: each run of blocks is started for the medium as soon
// as it is written, and the run waits for the bytes a window behind to be there. So at any
// moment only a window's worth is in the cache, the progress can count what is on the medium,
// and the sync before a prompt or the closing message finds little left to write.

#include "engine/MediumWorker.h"
#include "engine/Operation.h"
#include "engine/PieceHeader.h"
#include "platform/files/File.h"

#include <QtGlobal>

#include <chrono>
#include <deque>

namespace porukano {

// How far the writes may run ahead of the medium. The window follows the medium: it is what the
// medium takes in a quarter of a second, between the least and the most. On the local disk larger
// windows ran faster up to 16 MiB; on a slow disk the window is what the bar may stand beyond the
// medium, a few points at most (bench/README.md has the figures). Never less than one run: the
// medium always has the run before to work on while the next one is read and written.
constexpr qint64 WriteBehindWindow = qint64(16) << 20;  // the most
constexpr qint64 LeastWriteBehind = qint64(RunBlocks) * BlockSize;

class WriteBehind {
  public:
    // A `window` of 0 follows the medium; any other is kept whatever the medium does.
    WriteBehind(OperationFrontEnd& frontEnd, qint64 window);

    // A new file: nothing of it is known to be on the medium, and the medium's pace is learnt
    // again.
    void Start();
    // Bytes [from, to) of `file` have just been written. False when a stop came during a wait.
    bool Written(platform::File& file, qint64 from, qint64 to);
    // Waits until bytes [0, upTo) of `file` are on the medium. False on a stop.
    bool WaitFor(platform::File& file, qint64 upTo);
    // Syncs `file` (fsync) on the worker. False on a stop: the sync goes on alone, and the file
    // is not to be counted as on the medium.
    bool Sync(platform::File& file);
    // The file was cut to `length` bytes.
    void CutTo(qint64 length);
    // Bytes [0, OnMedium()) of the file are known to be on the medium.
    qint64 OnMedium() const noexcept { return onMedium_; }
    qint64 Window() const noexcept { return window_; }

  private:
    using Clock = std::chrono::steady_clock;
    // How many bytes of the file were on the medium at `when`, as the waits saw them.
    struct Seen {
        Clock::time_point when;
        qint64 onMedium;
    };
    void Follow();
    qint64 TakenSince(Clock::time_point since) const;

    OperationFrontEnd& frontEnd_;
    bool fixed_;
    qint64 window_;
    qint64 started_ = 0;  // bytes [0, started_) have been started for the medium
    qint64 onMedium_ = 0;
    // Since the file began (or the newest one older than the measure reaches back), each wait's
    // end.
    std::deque<Seen> seen_;
    MediumWorker worker_;
};

}  // namespace porukano
