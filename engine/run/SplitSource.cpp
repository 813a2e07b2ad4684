#include "engine/run/SplitSource.h"

#include "engine/run/OperationSteps.h"
#include "platform/files/FileError.h"

#include <optional>

namespace porukano::splitting {

void SplitSource::Open(const QString& name) {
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

bool SplitSource::ReadNext(char* into, qint64 wanted) {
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
    porukano::Drop(SourceFile);
}

}  // namespace porukano::splitting
