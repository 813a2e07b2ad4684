#pragma once
// What the recovery files are read through. A recovery disk in the drive may be slow, and the run
// that reads one keeps answering its user meanwhile; the PAR 2.0 code knows nothing of that: it
// asks its input for bytes, and whatever the input throws (a stop, a failed read) passes through.

#include <QtGlobal>

namespace porukano::platform {
class File;
}

namespace porukano::par2 {

class Input {
  public:
    virtual ~Input() = default;
    // Reads n bytes at the file's position into `buffer` and returns how many: fewer only where
    // the file ends. A failed read throws as File::read does.
    virtual qint64 ReadAll(platform::File& file, char* buffer, qint64 n) = 0;
};

// Reads straight from the file, for a disk no one waits on.
class DirectInput final : public Input {
  public:
    qint64 ReadAll(platform::File& file, char* buffer, qint64 n) override;
};

}  // namespace porukano::par2
