#pragma once
// A split as the Start handler runs it: the source C:\REPORT.DOC, pieces A:\REPORT.pkn on the
// simulated drive, a scripted user at the prompts, and readers for what ended up on each disk.

#include "engine/header/PieceHeader.h"
#include "engine/run/SplitFile.h"
#include "tests/support/RecordingFrontEnd.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace porukano::testing {

// Blocks per run of the split: a pass reads and writes this many, then yields.
constexpr int kRun = RunBlocks;

// A disk that takes the header and exactly n blocks.
constexpr qint64 Blocks(int n) {
    return 512 + qint64(n) * 512;
}

struct PieceOnDisk {
    PieceHeader header;
    QByteArray bytes;                    // the whole piece file
    std::optional<Integrity> integrity;  // its check, when its header carries a valid one
};

// zlib's CRC-32 of `bytes`.
quint32 CrcOf(const QByteArray& bytes);

class SplitTest : public ::testing::Test {
  protected:
    SplitTest();
    ~SplitTest() override;

    // Writes C:\REPORT.DOC: `size` pattern bytes, last modified 7 March 1996, 09:05:02.
    QByteArray MakeSource(qint64 size);
    void AddDisks(std::initializer_list<qint64> capacities);
    // An answer that puts disk `index` into the drive and presses OK.
    ScriptedUser::BoxHandler Insert(int index);
    // Answers every prompt by inserting the disks 0, 1, 2 ... in turn.
    void InsertInTurn(int disks);
    void PressStop();

    // Calls SplitFile as the Start handler does: ProcessMode 1, StartPush down. Checks that it
    // comes back idle with every file closed.
    void Run();

    // The piece file of every disk, relative to the disk's root.
    std::string PieceRelative = "REPORT.pkn";
    std::optional<PieceOnDisk> PieceOn(int disk);
    // The texts of the disk prompts, in order.
    QStringList Prompts() const;
    static QString Prompt(int disk);

    // The pieces on `disks`, in this order, are a complete set carrying exactly `source`, each
    // with its check: the CRC of the bytes a reader takes from it, and on the last piece the CRC
    // of the whole file.
    void ExpectSet(const std::vector<int>& disks, const QByteArray& source);
    // The piece on `disk` is finished but not the last, with blocks first..last of `source` and
    // their CRC.
    void ExpectFinishedPiece(int disk, int number, int first, int last, const QByteArray& source);
    // A piece that must not look finished: absent, or its header still says LastBlock 0.
    void ExpectNoFinishedPiece(int disk);

    TestDrives drives;
    ScriptedUser user;
    RecordingFrontEnd run;  // what the split showed
};

}  // namespace porukano::testing
