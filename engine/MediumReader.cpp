#include "engine/MediumReader.h"

#include <memory>

namespace porukano {

std::optional<qint64> MediumReader::Read(platform::File& file, char* buffer, qint64 n) {
    const platform::File::AtHand now = file.readAtHand(buffer, n);
    if (!now.mustWait) {
        return now.got;
    }
    auto rest = std::make_shared<platform::MediumRead>(file.readWait(n - now.got));
    if (!worker_.Await(rest, frontEnd_)) {
        return std::nullopt;
    }
    return now.got + file.readDone(*rest, buffer + now.got);
}

}  // namespace porukano
