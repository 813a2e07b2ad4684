/*
 * Fetches a piece's header bytes through a medium reader, the path version opening the file and
 * leaving the read to the open-file one.
 */
#include "engine/medium/PieceHeaderRead.h"

#include "engine/medium/MediumReader.h"
#include "platform/files/File.h"

namespace porukano {

HeaderBytes ReadHeaderBytes(platform::File& file, MediumReader& reader) {
    HeaderBytes bytes{};
    file.seek(0);
    const std::optional<qint64> got = reader.Read(file, bytes.data(), kHeaderSize);
    // Empty means a stop; a short read still carries its count, which WholeHeader gets.
    if (!got) {
        throw RunStopped{};
    }
    return WholeHeader(bytes, *got, file);
}

HeaderBytes ReadPieceHeaderBytes(const QString& path, MediumReader& reader) {
    platform::File file = platform::File::openRead(path);
    const HeaderBytes bytes = ReadHeaderBytes(file, reader);
    file.close();
    return bytes;
}

}  // namespace porukano
