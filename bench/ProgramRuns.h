#pragma once
// Runs SplitFile and AssembleFile as the Start handler calls them, with the real windows and a
// scripted user who answers every box with OK, on a fixed drive C: whose host directory is the
// benchmark's temporary directory.

#include "bench/CallTimes.h"
#include "bench/Measure.h"

#include <QString>
#include <QStringList>

#include <filesystem>

namespace porukano::bench {

// C: is `root`; the file to split lies in C:\SRC\, its piece goes to C:\PIECES\ and the rebuilt
// file to C:\OUT\. The drive table is the benchmark's for the lifetime of this object.
class BenchDrive {
  public:
    explicit BenchDrive(const std::filesystem::path& root);
    ~BenchDrive();
    BenchDrive(const BenchDrive&) = delete;
    BenchDrive& operator=(const BenchDrive&) = delete;

    std::filesystem::path source() const;   // host path of C:\SRC\DATA.BIN
    std::filesystem::path piece() const;    // host path of C:\PIECES\DATA.pkn
    std::filesystem::path rebuilt() const;  // host path of C:\OUT\DATA.BIN
    std::filesystem::path copy() const;     // where the copy tools write
    // Every output of a previous step removed, so that no step pays for replacing a file (on
    // ext4, closing a file that replaced another by truncation also starts writing it out).
    void clearOutputs() const;
    void clearPiece() const;

  private:
    std::filesystem::path root_;
    std::filesystem::path oldCwd_;
};

// How the yield of each block is made.
enum class YieldKind {
    Program,   // the program's own yield: pending events are handled
    NoEvents,  // counted but handles nothing: shows what the yield itself costs
};

struct OperationRun {
    Sample sample;
    int labelChanges = 0;  // of the percentage label in this run
    int widthChanges = 0;  // of the bar in this run
    QStringList boxes;     // every message box's text, in order
    qint64 yields = 0;
    CallTimes calls;  // the time in syncs and in CRC-32 in this run
};

// Whether the percentage and the bar are drawn. Not drawing them (their widgets' updates
// disabled for the run) is a measurement of what drawing them costs, never what the program does.
enum class Drawing { Progress, NoProgress };

OperationRun TimeSplit(YieldKind yield, Drawing drawing = Drawing::Progress);
OperationRun TimeAssemble(YieldKind yield, Drawing drawing = Drawing::Progress);

struct StopRun {
    QStringList boxes;
    qint64 yieldsAfterPress = -1;  // yields between the press and the closing message
    // Blocks shown as moved (progress updates) after the press, and the last block shown before.
    qint64 blocksAfterPress = -1;
    qint64 blockAtPress = -1;
    double pressToEndMs = -1;    // from the press to the closing message
    double pressHandledMs = -1;  // from the press until its handlers have run
    bool pieceLeft = true;       // whether the interrupted piece is still on the disk
    // How long deleting a freshly written file of the interrupted piece's size (the blocks
    // shown before the press) takes: the interrupted ending deletes the piece before its closing
    // message.
    double deleteAlikeMs = -1;
};

// Splits and presses the progress window's Stop button after `afterSeconds`.
StopRun StopDuringSplit(const BenchDrive& drive, double afterSeconds);

// Brings up the program's windows, as the start-up routine leaves them.
void BringUpProgram();

}  // namespace porukano::bench
