#pragma once
// Reads of a file whose medium may be slow (a floppy, a stick, a disk that is stuck): what the
// system has at hand is read at once, and the rest waits for its medium on a worker while the
// front end goes on answering its user (a repaint, 中断, the window manager's close). The run's
// thread is the window's: a read of a run off a 2 MB/s disk would hold it for an eighth of a
// second, off a floppy for seconds.

#include "engine/medium/MediumWaiter.h"
#include "engine/medium/MediumWorker.h"
#include "platform/files/File.h"

#include <QtGlobal>

#include <optional>

namespace porukano {

class MediumReader {
  public:
    explicit MediumReader(MediumWaiter& waiter) : waiter_(waiter) {}

    // Reads up to n bytes at the file's position into `buffer` and returns how many (fewer only
    // at the end of the file). Nothing when a stop was asked for first: the run is to end, the
    // read is left to end alone, and the file's position is anywhere in between. A failed read
    // throws as File::read does.
    std::optional<qint64> Read(platform::File& file, char* buffer, qint64 n);
    // Reads n bytes at the file's position and returns how many: fewer only where the file
    // ends. For the reads deep in a step, which a stop leaves by throwing RunStopped.
    qint64 ReadAll(platform::File& file, char* buffer, qint64 n);

  private:
    MediumWaiter& waiter_;
    MediumWorker worker_;
};

}  // namespace porukano
