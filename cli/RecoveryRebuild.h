#pragma once
// pkn assemble given recovery files (NAME.par2, NAME.vol…par2) among its pieces: the pieces that
// are missing or damaged are rebuilt from the others and the recovery slices before the assemble
// reads the set, or the set is refused before anything is written.

#include "cli/HostDrives.h"
#include "cli/ScratchFolder.h"
#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Folder.h"

#include <QString>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace porukano::cli {

// Recovery files are told from pieces by their extension, whatever its case.
bool IsRecoveryFileName(const QString& argument);

// What a rebuild shows while it reads: a progress line on a terminal (when asked to show it), and
// a Ctrl-C or TERM taken at the next read (RunStopped thrown).
class RebuildWatch {
  public:
    explicit RebuildWatch(bool show);
    ~RebuildWatch();
    RebuildWatch(const RebuildWatch&) = delete;
    RebuildWatch& operator=(const RebuildWatch&) = delete;

    void Begin(const QString& status, qint64 total);
    void Read(qint64 bytes);
    par2::ReadWatch Reads();
    void End();

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
    void Draw(bool force);

    bool show_;
    bool terminal_;
    QString status_;
    qint64 total_ = 1;
    qint64 done_ = 0;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

// The given pieces set against the recovery files: which slice each holds, and what none holds.
struct RecoveryMatch {
    par2::FoundRecovery Found;  // Found.Set empty: the files describe no set
    // Why the recovery files cannot serve these pieces at all (they describe no set, name pieces
    // of no layout this program writes, or are another split's); empty when they can.
    QString Unusable;
    std::vector<qint16> Disks;  // the disk of each file of the set
    std::map<int, NamedPath> Held;
    std::vector<int> Lost;          // slices no given piece holds
    std::vector<qint16> LostDisks;  // their disks
    bool CanRebuild() const { return Unusable.isEmpty() && Lost.size() <= Found.Slices.size(); }
};
// Each piece is read once. `stamp`: the split the pieces given are of, "" when none of them has a
// header to say it. With a watch, its reads are shown and a stop throws RunStopped.
RecoveryMatch MatchRecovery(const std::vector<NamedPath>& pieces,
                            const std::vector<NamedPath>& recovery, const QString& stamp,
                            RebuildWatch* watch = nullptr);
// The stamp of the split most of `pieces` are of (disk 1's when it is there); "" when no piece
// header can be read.
QString StampOfPieces(const std::vector<NamedPath>& pieces);
// "#2、#4".
QString DiskList(const std::vector<qint16>& disks);

// The set's piece files in disk order: the given ones that hold as the recovery files describe
// them, and the others rebuilt into `scratch` (made only when one is), named in messages by their
// disk and the recovery files they came from. Recovery files that cannot serve these pieces are
// said so and left aside: the pieces are given back as they were, for the set's own check to judge.
// Nothing when the set cannot be made whole (more lost than recovery slices, rebuilt data that do
// not hold) or no piece is left, with the reason said; nothing, and nothing said, when a stop was
// signalled. `showProgress`: a
// progress line while it reads. `rebuiltDisks`, when given: the disks made again.
std::optional<std::vector<NamedPath>> RebuildFromRecovery(
    const std::vector<NamedPath>& pieces, const std::vector<NamedPath>& recovery,
    const HostDrives& drives, ScratchFolder& scratch, bool showProgress = false,
    std::vector<qint16>* rebuiltDisks = nullptr);

}  // namespace porukano::cli
