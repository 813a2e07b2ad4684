#pragma once
// Reads a file ahead of the run on a thread of its own, a run at a time, each with its CRC-32:
// while the run's thread writes one run, the next ones are read and checked beside it. The run's
// thread waits only when nothing is ready yet (a slow medium), and then answers its user as a
// wait for the medium does. The two threads meet once in several runs, not once a run: the
// reader fills every free buffer before it rests, and is woken only when half of them are free.

#include "engine/medium/MediumWaiter.h"
#include "platform/files/File.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace porukano {

class ReadAhead {
  public:
    // How many runs may be read ahead of the one the run's thread has.
    static constexpr int kRunsAhead = 8;

    explicit ReadAhead(MediumWaiter& waiter);
    // A read under way is left to end alone, with a descriptor of its own.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Reads `file` from byte `from` up to byte `end`, `runBytes` at a time. False when the file
    // cannot be read from another thread (see File::readAnywhere): its reads stay the caller's.
    bool Start(platform::File& file, qint64 from, qint64 end, qint64 runBytes);
    // Nothing more is read, and nothing read ahead is taken: the next reads start elsewhere.
    void Forget();
    bool Started() const noexcept { return shared_ != nullptr; }

    // The next run, in a buffer of `runBytes` swapped with `into` (which must be as large):
    // how many of its bytes were read (fewer only where the file ended before `end`) and their
    // CRC-32. Nothing when a stop was asked for while it was awaited. A failed read throws here,
    // as File::read does, when the run it failed in is taken.
    struct Run {
        qint64 bytes;
        quint32 crc;
    };
    std::optional<Run> Take(std::vector<char>& into);

  private:
    struct Shared;
    MediumWaiter& waiter_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace porukano
