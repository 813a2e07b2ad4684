#include "cli/RecoveryRebuild.h"

#include "cli/PieceSet.h"
#include "cli/ProgressLine.h"
#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"
#include "engine/medium/MediumReader.h"
#include "engine/par2/Par2Folder.h"
#include "engine/run/PieceSet.h"
#include "engine/run/RecoveryNames.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "texts/Texts.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <map>

namespace porukano::cli {

namespace {

QString Arguments(const std::vector<NamedPath>& files) {
    QStringList arguments;
    for (const NamedPath& file : files) {
        arguments << file.argument;
    }
    return arguments.join(QLatin1Char(' '));
}

// Why the recovery files found cannot be these pieces' at all; empty when they may be.
QString UnusableFor(const RecoveryMatch& match, const QString& stamp,
                    const std::vector<NamedPath>& recovery) {
    if (!match.Found.Set) {
        return texts::NoRecoveryDescription(Arguments(recovery));
    }
    if (match.Disks.empty()) {
        return texts::About(Arguments(recovery), texts::RecoveryNamesNotOurs());
    }
    const QString& described = match.Found.Set->SplitStamp;
    // Without a stamp to compare (files of another program), a split's pieces still tell: their
    // first bytes, which the description's checks cover, carry the stamp.
    if ((!described.isEmpty() && !stamp.isEmpty() && described != stamp) ||
        (described.isEmpty() && !stamp.isEmpty() && match.Held.empty())) {
        return texts::About(Arguments(recovery), texts::RecoveryOfAnotherSplit());
    }
    return {};
}

// The slices a rebuild takes: `slices` in order, but for the one left out, one of each exponent.
par2::FoundRecovery Choosing(const par2::FoundRecovery& found,
                             const std::vector<par2::FoundSlice>& slices, std::size_t leftOut) {
    par2::FoundRecovery chosen;
    chosen.Set = found.Set;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const quint32 exponent = slices[i].Exponent;
        if (i != leftOut && std::none_of(chosen.Slices.begin(), chosen.Slices.end(),
                                         [exponent](const par2::FoundSlice& taken) {
                                             return taken.Exponent == exponent;
                                         })) {
            chosen.Slices.push_back(slices[i]);
        }
    }
    return chosen;
}

// Rebuilds the lost pieces; a slice that spoils the rebuild (one of two of its exponent, or one
// of more than are needed) is left out in turn, and named once the rebuild holds without it.
bool RebuildWithSoundSlices(const par2::FoundRecovery& found, const std::vector<QString>& paths,
                            const std::vector<int>& lost, const std::vector<QString>& into,
                            const std::vector<NamedPath>& recovery, const par2::ReadWatch& reads) {
    if (par2::RebuildFiles(found, paths, lost, into, reads) == par2::RebuildOutcome::Rebuilt) {
        return true;
    }
    std::vector<par2::FoundSlice> slices = found.Slices;
    slices.insert(slices.end(), found.Others.begin(), found.Others.end());
    // Each try reads the whole set again: a few, for a slice or two that are not the set's.
    constexpr std::size_t kMostTries = 4;
    const std::size_t used = std::min(lost.size(), found.Slices.size());
    for (std::size_t leftOut = 0; leftOut < std::min(used, kMostTries); ++leftOut) {
        const par2::FoundRecovery chosen = Choosing(found, slices, leftOut);
        if (chosen.Slices.size() >= lost.size() &&
            par2::RebuildFiles(chosen, paths, lost, into, reads) == par2::RebuildOutcome::Rebuilt) {
            const QString& path = slices[leftOut].Path;
            const auto given =
                std::find_if(recovery.begin(), recovery.end(),
                             [&](const NamedPath& file) { return file.dos == path; });
            SayError(texts::About(given != recovery.end() ? given->argument : path,
                                  texts::RecoverySliceNotTheSets()));
            return true;
        }
    }
    return false;
}

// The recovery files read straight from their files, a Ctrl-C or TERM taken before each chunk.
class StopInput final : public par2::Input {
  public:
    qint64 ReadAll(platform::File& file, char* buffer, qint64 n) override {
        if (StopSignalled()) {
            throw RunStopped{};
        }
        return direct_.ReadAll(file, buffer, n);
    }

  private:
    par2::DirectInput direct_;
};

}  // namespace

QString StampOfPieces(const std::vector<NamedPath>& pieces) {
    std::vector<PieceRead> read;
    for (const NamedPath& piece : pieces) {
        read.push_back(ReadPiece(piece));
    }
    const SetReport report = CheckSet(read, false);
    return report.reference < 0 ? QString()
                                : read[std::size_t(report.reference)].header->SplitStamp;
}

RebuildWatch::RebuildWatch(bool show) : show_(show), terminal_(ErrorIsTerminal()) {}

RebuildWatch::~RebuildWatch() {
    End();
}

void RebuildWatch::Begin(const QString& status, qint64 total) {
    End();
    status_ = status;
    total_ = std::max<qint64>(total, 1);
    done_ = 0;
    start_ = Clock::now();
    // Off a terminal the bar is not drawn; its status is said once, as a run's disks are.
    if (show_ && !terminal_) {
        SayError(status_);
    }
}

void RebuildWatch::Read(qint64 bytes) {
    // Ctrl-C is answered at the next read, a stripe of a piece at most.
    if (StopSignalled()) {
        throw RunStopped{};
    }
    done_ = std::min(done_ + bytes, total_);
    Draw(false);
}

par2::ReadWatch RebuildWatch::Reads() {
    return [this](qint64 bytes) { Read(bytes); };
}

void RebuildWatch::Draw(bool force) {
    const Clock::time_point now = Clock::now();
    if (!show_ || !terminal_ || status_.isEmpty() ||
        (!force && drawn_ && now - lastDraw_ < kRedrawEvery)) {
        return;
    }
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds >= 0.25 ? double(done_) / seconds : 0.0;
    WriteError(QStringLiteral("\r") + ProgressLine(status_, done_, total_, rate, ErrorColumns()) +
               QStringLiteral("\x1b[K"));
    drawn_ = true;
    lastDraw_ = now;
}

void RebuildWatch::End() {
    if (drawn_) {
        Draw(true);
        WriteError(QStringLiteral("\n"));
        drawn_ = false;
    }
    status_.clear();
}

QString DiskList(const std::vector<qint16>& disks) {
    QStringList names;
    for (qint16 disk : disks) {
        names << texts::DiskInList(disk);
    }
    return names.join(texts::ListSeparator());
}

RecoveryMatch MatchRecovery(const std::vector<NamedPath>& pieces,
                            const std::vector<NamedPath>& recovery, const QString& stamp,
                            RebuildWatch* watch) {
    QStringList recoveryPaths;
    for (const NamedPath& file : recovery) {
        recoveryPaths << file.dos;
    }
    RecoveryMatch match;
    StopInput input;
    match.Found = par2::ReadRecoveryFiles(recoveryPaths, &input);
    if (match.Found.Set) {
        std::vector<QByteArray> names;
        for (const par2::InputFile& file : match.Found.Set->Files) {
            names.push_back(file.Name);
        }
        match.Disks = DisksOfPieceNames(names).value_or(std::vector<qint16>{});
    }
    if (!match.Found.Set || match.Disks.empty()) {
        match.Unusable = UnusableFor(match, stamp, recovery);
        return match;
    }
    const par2::Description& set = *match.Found.Set;
    std::vector<QString> paths;
    qint64 total = 0;
    for (const NamedPath& piece : pieces) {
        paths.push_back(piece.dos);
        try {
            total += platform::FileLength(piece.dos);
        } catch (const platform::FileError&) {
            // not read at all, then
        }
    }
    // Each piece is read once, and hashed only against the file of the set that has its length
    // and its first 16 KiB: never once for every file it might be.
    if (watch) {
        watch->Begin(texts::RecoveryChecking(), total);
    }
    const std::vector<int> identified =
        par2::IdentifyFiles(match.Found, paths, watch ? watch->Reads() : par2::ReadWatch());
    if (watch) {
        watch->End();
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (identified[i] >= 0) {
            match.Held[identified[i]] = pieces[i];
        }
    }
    // In the order of their disks, as the user counts them.
    std::map<qint16, int> lost;
    for (std::size_t k = 0; k < set.Files.size(); ++k) {
        if (!match.Held.count(int(k))) {
            lost[match.Disks[k]] = int(k);
        }
    }
    for (const auto& [disk, k] : lost) {
        match.Lost.push_back(k);
        match.LostDisks.push_back(disk);
    }
    match.Unusable = UnusableFor(match, stamp, recovery);
    return match;
}

bool IsRecoveryFileName(const QString& argument) {
    return argument.endsWith(QLatin1String(".par2"), Qt::CaseInsensitive);
}

std::optional<std::vector<NamedPath>> RebuildFromRecovery(const std::vector<NamedPath>& pieces,
                                                          const std::vector<NamedPath>& recovery,
                                                          const HostDrives& drives,
                                                          ScratchFolder& scratch, bool showProgress,
                                                          std::vector<qint16>* rebuiltDisks) {
    RebuildWatch watch(showProgress);
    RecoveryMatch match;
    try {
        match = MatchRecovery(pieces, recovery, StampOfPieces(pieces), &watch);
    } catch (const RunStopped&) {
        return std::nullopt;  // the caller sees the stop and ends as interrupted
    }
    if (!match.Unusable.isEmpty()) {
        Complain(match.Unusable);
        if (pieces.empty()) {
            return std::nullopt;
        }
        return pieces;
    }
    const par2::Description& set = *match.Found.Set;
    const par2::FoundRecovery& found = match.Found;
    const std::map<int, NamedPath>& held = match.Held;
    const std::vector<int>& lost = match.Lost;
    const std::vector<qint16>& lostDisks = match.LostDisks;
    std::vector<QString> paths(set.Files.size());
    for (const auto& [k, piece] : held) {
        paths[std::size_t(k)] = piece.dos;
    }
    if (!match.CanRebuild()) {
        // The same refusal as an assemble at a drive: each recovery volume stands for a
        // recovery disk.
        Complain(texts::TooManyMissing(lostDisks, qint16(found.Slices.size())));
        return std::nullopt;
    }

    std::vector<QString> into;
    std::map<int, NamedPath> rebuilt;
    const std::optional<std::filesystem::path> folder =
        lost.empty() ? std::optional<std::filesystem::path>() : scratch.Path();
    if (!lost.empty() && !folder) {
        return std::nullopt;
    }
    for (std::size_t j = 0; j < lost.size(); ++j) {
        const std::filesystem::path host =
            *folder / (std::to_string(lostDisks[j]) + "-" +
                       PieceFileName(QStringLiteral("REBUILT")).toStdString());
        QString why;
        std::optional<NamedPath> named = drives.Name(QString::fromStdString(host), &why);
        if (!named) {
            Complain(why);
            return std::nullopt;
        }
        // The scratch folder is gone once pkn ends: a message names what the user gave.
        named->argument = texts::RebuiltPiece(lostDisks[j], Arguments(recovery));
        into.push_back(named->dos);
        rebuilt[lost[j]] = *named;
    }
    try {
        const qint64 reads =
            qint64(set.Files.size() - lost.size() + std::min(lost.size(), found.Slices.size())) *
            qint64(set.SliceSize);
        watch.Begin(texts::RebuildingDisks(DiskList(lostDisks)), reads);
        const bool made = RebuildWithSoundSlices(found, paths, lost, into, recovery, watch.Reads());
        watch.End();
        if (!made) {
            Complain(texts::RebuiltDiffers(DiskList(lostDisks)));
            return std::nullopt;
        }
    } catch (const RunStopped&) {
        return std::nullopt;
    } catch (const platform::FileError& error) {
        watch.End();
        Complain(texts::About(error.text(), error.detail()));
        return std::nullopt;
    }
    for (qint16 disk : lostDisks) {
        SayError(texts::RebuiltDisk(disk));
    }
    if (rebuiltDisks != nullptr) {
        *rebuiltDisks = lostDisks;
    }

    std::map<qint16, NamedPath> byDisk;
    for (const auto& [k, piece] : held) {
        byDisk[match.Disks[std::size_t(k)]] = piece;
    }
    for (const auto& [k, piece] : rebuilt) {
        byDisk[match.Disks[std::size_t(k)]] = piece;
    }
    std::vector<NamedPath> whole;
    for (const auto& [disk, piece] : byDisk) {
        whole.push_back(piece);
    }
    return whole;
}

}  // namespace porukano::cli
