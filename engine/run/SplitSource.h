#pragma once
// The file a split reads: where it stands in it, and whether it is still the file the split
// found. Its reads go through a medium reader, so that a slow source keeps the window answering.

#include "engine/medium/MediumReader.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"

#include <QString>
#include <QtGlobal>

namespace porukano::splitting {

// The source is not the file it was when the split began: the set would match neither version.
struct SourceChanged {};

class SplitSource {
  public:
    explicit SplitSource(MediumReader& reader) : Reader(reader) {}

    // Opens `name` for reading, from its first byte.
    void Open(const QString& name);
    qint64 Length() { return SourceFile.length(); }
    // The source is `size` bytes long: what the split reads.
    void Sized(qint64 size) { FileSize = size; }
    // The source taken as it stands now: the state every later look compares with. Throws
    // SourceChanged when it is no longer as long as it was.
    void Settle();

    // The next `wanted` bytes into `into`. False when a stop came while the source's medium kept
    // the read waiting: nothing of them is taken. Throws SourceChanged on a source that shrank.
    bool ReadNext(char* into, qint64 wanted);
    // `n` bytes from `from` into `into` once more (blocks given back, a check taken again); the
    // next read's place is set again by GoOnFrom. A stop throws RunStopped.
    void ReadBack(qint64 from, char* into, qint64 n);
    // The next read starts at byte `offset`.
    void GoOnFrom(qint64 offset);

    qint64 Size() const { return FileSize; }
    qint64 Done() const { return ReadSoFar; }
    qint64 Left() const { return FileSize - ReadSoFar; }
    bool AllRead() const { return ReadSoFar >= FileSize; }
    const QString& Name() const { return SourceName; }

    // Whether its length and times are what they were when it was settled; a source that can no
    // longer be looked at has changed too.
    bool IsTheSame() const;
    void RequireTheSame() const;

    // For the recovery disks, which read it again piece by piece.
    platform::File& Opened() { return SourceFile; }
    void Close() { SourceFile.close(); }
    // Closed without a word: the run is failing anyway.
    void Drop();

  private:
    MediumReader& Reader;
    QString SourceName;
    platform::File SourceFile;
    platform::FileState State;  // as the split found it
    qint64 FileSize = 0;
    qint64 ReadSoFar = 0;  // bytes read by ReadNext, less those given back
};

}  // namespace porukano::splitting
