/*
 * Splits a read in two: bytes at hand are taken on the calling thread, the remainder goes to the
 * worker, and the caller's waiter is answered meanwhile.
 */
#include "engine/medium/MediumReader.h"

#include <memory>

namespace porukano {

std::optional<qint64> MediumReader::Read(platform::File& file, char* buffer, qint64 n) {
    const platform::File::AtHand now = file.readAtHand(buffer, n);
    if (!now.mustWait) {
        return now.got;
    }
    // Shared with the worker's job, which may still be running after a stop has ended the wait.
    auto rest = std::make_shared<platform::MediumRead>(file.readWait(n - now.got));
    if (!worker_.Await(rest, waiter_)) {
        return std::nullopt;
    }
    return now.got + file.readDone(*rest, buffer + now.got);
}

qint64 MediumReader::ReadAll(platform::File& file, char* buffer, qint64 n) {
    qint64 got = 0;
    while (got < n) {
        const std::optional<qint64> now = Read(file, buffer + got, n - got);
        if (!now) {
            throw RunStopped{};
        }
        if (*now <= 0) {
            break;
        }
        got += *now;
    }
    return got;
}

}  // namespace porukano
