#pragma once
// The header of a piece on a disk just put into the drive, read through a medium reader: the disk
// may keep the read waiting, and the front end goes on answering its user meanwhile.

#include "engine/header/PieceHeader.h"

#include <QString>

namespace porukano {

class MediumReader;

// The header's bytes from byte 0 of the open file, through `reader`; the position is then 512. A
// stop while the disk keeps the read waiting throws RunStopped; a file shorter than a header
// throws FileError 62 (input past end of file), as ReadHeaderBytes does.
HeaderBytes ReadHeaderBytes(platform::File& file, MediumReader& reader);

// The header of the piece file at `path` (a DOS path) as its bytes lie there (what the integrity
// block and the file's size are read from), read through `reader` as above. Throws FileError.
HeaderBytes ReadPieceHeaderBytes(const QString& path, MediumReader& reader);

}  // namespace porukano
