#include "engine/run/SplitSource.h"

#include "engine/run/OperationSteps.h"
#include "platform/files/FileError.h"

#include <optional>

namespace porukano::splitting {

void SplitSource::Open(const QString& name) {
    Ahead.Forget();
    AheadRefused = false;
    SourceName = name;
    SourceFile = platform::File::openRead(name);
    ReadSoFar = 0;
}

void SplitSource::Settle() {
    State = platform::StateOf(SourceName);
    if (State.length != FileSize) {
        throw SourceChanged{};
    }
}

bool SplitSource::ReadNext(std::vector<char>& buffer, qint64 wanted) {
    ReadCrc.reset();
    if (!Ahead.Started() && !AheadRefused) {
        AheadRefused = !Ahead.Start(SourceFile, ReadSoFar, FileSize, qint64(buffer.size()));
    }
    if (Ahead.Started()) {
        const std::optional<ReadAhead::Run> run = Ahead.Take(buffer);
        if (!run) {
            // The run stays to be taken by the next read.
            return false;
        }
        // A source that shrank under us would give a set shorter than its headers claim.
        if (run->bytes != wanted) {
            throw SourceChanged{};
        }
        ReadCrc = run->crc;
        ReadSoFar += wanted;
        return true;
    }
    char* into = buffer.data();
    qint64 got = 0;
    while (got < wanted) {
        const std::optional<qint64> n = Reader.Read(SourceFile, into + got, wanted - got);
        if (!n) {
            return false;
        }
        // A source that shrank under us would give a set shorter than its headers claim.
        if (*n <= 0) {
            throw SourceChanged{};
        }
        got += *n;
    }
    ReadSoFar += wanted;
    return true;
}

void SplitSource::ReadBack(qint64 from, char* into, qint64 n) {
    SourceFile.seek(from);
    if (Reader.ReadAll(SourceFile, into, n) < n) {
        throw platform::FileError(platform::ErrInputPastEnd, SourceName);
    }
}

void SplitSource::GoOnFrom(qint64 offset) {
    // What was read ahead is of the old place: the reading starts again from the new one.
    Ahead.Forget();
    ReadSoFar = offset;
    SourceFile.seek(offset);
}

bool SplitSource::IsTheSame() const {
    try {
        return platform::StateOf(SourceName) == State;
    } catch (const platform::FileError&) {
        return false;
    }
}

void SplitSource::RequireTheSame() const {
    if (!IsTheSame()) {
        throw SourceChanged{};
    }
}

void SplitSource::Drop() {
    Ahead.Forget();
    porukano::Drop(SourceFile);
}

}  // namespace porukano::splitting
