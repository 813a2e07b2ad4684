#pragma once
// The recovery files read through a run's medium reader: a recovery disk in the drive may be
// slow, and a stop while it keeps a read waiting throws RunStopped out of the PAR 2.0 code.

#include "engine/medium/MediumReader.h"
#include "engine/par2/Par2Input.h"

namespace porukano {

class MediumInput final : public par2::Input {
  public:
    explicit MediumInput(MediumReader& reader) : reader_(reader) {}
    qint64 ReadAll(platform::File& file, char* buffer, qint64 n) override {
        return reader_.ReadAll(file, buffer, n);
    }

  private:
    MediumReader& reader_;
};

}  // namespace porukano
