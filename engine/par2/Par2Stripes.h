#pragma once
// The recovery data of the PAR 2.0 format, made and used in stripes: a stripe of every slice at a
// time, so that memory stays a few stripes whatever the size of a slice. Where the bytes come
// from and go to is the caller's: the pieces in folders, the split's source, a recovery disk.

#include "engine/par2/Par2Packets.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace porukano::par2 {

// The bytes of every slice handled at once; what memory a pass takes is a few of these (a
// recovery split holds about ten: the sums, and the buffers being read and hashed). A quarter
// of a MiB keeps a split of 256 MB with two recovery disks 5 MB smaller than a MiB did, at the
// same speed: the calls a stripe are few beside its bytes.
constexpr qint64 kStripeSize = qint64(1) << 18;

// Fills `n` bytes of input `index` from byte `offset`; bytes past the file's end are zeros.
using InputReader = std::function<void(int index, qint64 offset, char* into, qint64 n)>;
// Takes `n` bytes of output `index` at `offset`; stripes come in order of offset.
using StripeSink = std::function<void(int index, qint64 offset, const char* data, qint64 n)>;

struct InputName {
    QByteArray Name;
    quint64 Length = 0;
};

// The slice size of a set: its largest input, rounded up to a multiple of 4.
quint64 SliceSizeFor(const std::vector<InputName>& inputs);

// One pass over the inputs: their description, and the recovery slice of each of `exponents`,
// given to `sink` (output i for exponents[i]). `read` is asked by the index in `inputs`, each
// byte of an input once (but for the first 16 KiB of the inputs past the 512th);
// the description lists the files in the format's order. Each file is hashed once, on threads
// beside the reading. With `known`, the description of these inputs from an earlier pass, none
// is hashed again: the pass only makes the recovery slices, and returns `known`.
Description Encode(const std::vector<InputName>& inputs, const std::vector<quint32>& exponents,
                   const InputReader& read, const StripeSink& sink,
                   const Description* known = nullptr);

// Where set.Files holds the file of that name; -1 when none.
int SliceIndexOf(const Description& set, const QByteArray& name);

// The inputs given, of `lengths` and read by `read` by their index there, set against the files
// of the set: for each input, the index in set.Files of the file it is, or -1. An input is taken
// for a file whose length and MD5 of its first 16 KiB it has, and only once the MD5 of its whole
// slice holds; a file is taken by one input at most, the first. Each input is read once at most,
// and not at all when no file of the set has its length; its slice is hashed once, beside the
// reading of the next, whatever the number of files. `read` is called from this thread only.
// A slice's padding is zeros that cost time, not reading: all the padding hashed stays within
// the bytes given (the inputs and `backed`, the recovery slices in hand), so that a description
// claiming a slice far larger than any piece given costs nothing; an input whose padding would
// pass that is not taken.
std::vector<int> IdentifyInputs(const Description& set, const std::vector<quint64>& lengths,
                                const InputReader& read, quint64 backed = 0);

// The bytes Encode asks `read` for over these inputs, with a known description or without.
qint64 EncodeReads(const std::vector<InputName>& inputs, bool known);

struct RecoveryInput {
    quint32 Exponent = 0;
    // Fills `n` bytes of the recovery data from byte `offset`.
    std::function<void(qint64 offset, char* into, qint64 n)> Read;
};

enum class RebuildOutcome {
    Rebuilt,
    TooFew,     // fewer recovery slices than slices lost
    WrongData,  // a rebuilt slice fails its MD5: a recovery slice or a kept slice is not the set's
};

// Rebuilds the slices `lost` (indices into set.Files) from the others, read by `read` with set
// indices, and the first as many `recovery` slices. `sink` gets lost[j]'s bytes as output j, up
// to its file's length. Only Rebuilt means the bytes given are the file's.
RebuildOutcome Rebuild(const Description& set, const std::vector<int>& lost,
                       const std::vector<RecoveryInput>& recovery, const InputReader& read,
                       const StripeSink& sink);

}  // namespace porukano::par2
