#pragma once
// Where each piece of a set lies in the file, as the set's recovery data describe it: read from
// the description alone, before any disk is touched, so that the rebuild knows which pieces it
// has and which it is to make, and a test can check the layout without a disk.

#include "engine/par2/Par2Packets.h"

#include <QtGlobal>

#include <map>
#include <optional>

namespace porukano {

// A piece's place in the set: the description's file (and recovery slice) that is the piece, its
// first block in the whole file, and its bytes of the file (its length less the header).
struct PiecePlace {
    int Slice = -1;
    qint32 FirstBlock = 0;
    qint64 Bytes = 0;
    qint32 Blocks() const;
};

struct SetLayout {
    std::map<qint16, PiecePlace> Places;  // by disk, from 1
    qint64 FileSize = 0;                  // every piece's bytes together
};

// The layout of the set `set` describes: its files are this program's pieces, named by their
// disks (DisksOfPieceNames), each longer than a header, and disk after disk they carry the file's
// blocks in order. Nothing when the description is not such a set.
std::optional<SetLayout> LayoutOf(const par2::Description& set);

// Whether the names of the files `set` describes give their disks (DisksOfPieceNames).
bool NamesGiveDisks(const par2::Description& set);

}  // namespace porukano
