#include "cli/AssemblePlan.h"

#include "cli/TerminalTexts.h"
#include "platform/files/MountTable.h"
#include "platform/files/RemovableMedia.h"
#include "texts/Texts.h"

#include <algorithm>
#include <map>

namespace porukano::cli {

namespace {

AssemblePlan OnePiecePlan(const PieceRead& piece, HostDrives& drives) {
    AssemblePlan out;
    out.naming = *piece.header;
    const std::filesystem::path folder = piece.path.host.parent_path();
    // On a disk mounted there, the next disks are swapped in at the same place.
    if (!HostDrives::IsDrivePath(piece.path.argument) &&
        (platform::IsMountPoint(folder) ||
         platform::VolumeAt(platform::Media().volumes(), folder))) {
        out.request.SourcePath = drives.AddRemovable(folder);
    } else {
        out.request.SourcePath = DosDirectory(piece.path.dos);
    }
    out.request.SourceFileName = DosFileName(piece.path.dos);
    out.request.ChosenHeader = out.naming;
    out.plan.DiskOneInPlace =
        out.naming.PieceNumber == 1 && out.naming.LastBlock >= out.naming.FirstBlock;
    out.plan.AskedAgain = texts::AssembleDiskAskedAgain;
    return out;
}

// Reasons a set given as several files cannot be assembled, each said; false when there are any.
bool SetIsWhole(const std::vector<PieceRead>& pieces, const SetReport& report) {
    for (const Finding& finding : report.findings) {
        Complain(
            texts::About(pieces[std::size_t(finding.piece)].path.argument, finding.reason.message));
    }
    for (const qint16 disk : report.missing) {
        Complain(texts::DiskMissing(disk));
    }
    if (report.reference >= 0 && !report.count) {
        Complain(texts::LastDiskMissing());
    }
    return report.Complete();
}

std::variant<AssemblePlan, ExitCode> SetPlan(const std::vector<PieceRead>& pieces, bool streaming) {
    // What needs the whole set (a disk missing, doubled or of another split) is known from
    // the headers, before anything is written. Each piece's data are checked as they are
    // copied, so that every piece is read once; only into a stream, where nothing that went
    // out can be taken back, is every piece read through first.
    const SetReport report = CheckSet(pieces, streaming);
    if (StopSignalled()) {
        return ExitInterrupted;
    }
    if (!SetIsWhole(pieces, report)) {
        return ExitRefused;
    }
    AssemblePlan out;
    out.naming = *pieces[std::size_t(report.reference)].header;
    std::map<qint16, NamedPath> byDisk;
    for (const auto& [disk, index] : report.disks) {
        byDisk[disk] = pieces[std::size_t(index)].path;
    }
    OperationRequest& request = out.request;
    request.SourcePath = DosDirectory(byDisk[1].dos);
    request.SourceFileName = DosFileName(byDisk[1].dos);
    const bool oneName = std::all_of(byDisk.begin(), byDisk.end(), [&](const auto& entry) {
        return DosFileName(entry.second.dos) == request.SourceFileName;
    });
    if (oneName) {
        request.PieceDirectory = [byDisk](qint16 disk) {
            return byDisk.count(disk) ? DosDirectory(byDisk.at(disk).dos) : QString();
        };
    } else {
        request.PieceFile = [byDisk](qint16 disk) {
            return byDisk.count(disk) ? byDisk.at(disk).dos : QString();
        };
    }
    out.plan.AnswersItself = true;
    out.plan.Unusable = [byDisk](qint16 disk) {
        const QString file = byDisk.count(disk) ? byDisk.at(disk).argument : QString();
        return texts::PieceNotUsable(file, disk);
    };
    // There is no other copy to ask for: the piece found damaged while copying is named.
    out.plan.Damaged = [byDisk](qint16 disk) {
        const QString file = byDisk.count(disk) ? byDisk.at(disk).argument : QString();
        return texts::About(file, texts::DataDamaged());
    };
    return out;
}

}  // namespace

std::variant<AssemblePlan, ExitCode> PlanAssemble(const std::vector<PieceRead>& pieces,
                                                  HostDrives& drives, bool streaming) {
    if (pieces.size() == 1) {
        return OnePiecePlan(pieces.front(), drives);
    }
    return SetPlan(pieces, streaming);
}

}  // namespace porukano::cli
