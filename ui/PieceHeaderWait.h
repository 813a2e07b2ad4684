#pragma once
// The main window reads a chosen piece's header outside any run: when a file is chosen in the
// list, and at Start in assemble mode. The disk may keep it waiting (a floppy spinning up, a
// stick that hangs), and the window's thread must go on answering meanwhile.

#include "engine/header/PieceHeader.h"

#include <QString>

#include <functional>
#include <optional>

namespace porukano {

// The header bytes of the piece file at `path` (a DOS path), the window's events handled while
// its disk takes its time. Nothing once `leave` says the wait is to be left (it is asked between
// the events handled): the read then ends alone. Throws FileError as ReadPieceHeaderBytes does (62
// for a file shorter than a header).
std::optional<HeaderBytes> WaitForPieceHeader(const QString& path,
                                              const std::function<bool()>& leave);

}  // namespace porukano
