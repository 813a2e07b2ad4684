#include "cli/RecoveryRebuild.h"

#include "cli/Terminal.h"
#include "engine/par2/Par2Folder.h"
#include "engine/run/PieceSet.h"
#include "platform/files/FileError.h"
#include "texts/TerminalTexts.h"
#include "texts/Texts.h"

#include <QStringList>

#include <map>

namespace porukano::cli {

namespace {

// The disk a slice's file is on, from its name in the set ("3/REPORT.pkn").
qint16 DiskOf(const QByteArray& name) {
    return qint16(name.left(name.indexOf('/')).toInt());
}

}  // namespace

QString DiskList(const std::vector<qint16>& disks) {
    QStringList names;
    for (qint16 disk : disks) {
        names << texts::DiskInList(disk);
    }
    return names.join(texts::ListSeparator());
}

RecoveryMatch MatchRecovery(const std::vector<NamedPath>& pieces,
                            const std::vector<NamedPath>& recovery) {
    QStringList recoveryPaths;
    for (const NamedPath& file : recovery) {
        recoveryPaths << file.dos;
    }
    RecoveryMatch match;
    match.Found = par2::ReadRecoveryFiles(recoveryPaths);
    if (!match.Found.Set) {
        return match;
    }
    const par2::Description& set = *match.Found.Set;
    for (const NamedPath& piece : pieces) {
        for (std::size_t k = 0; k < set.Files.size(); ++k) {
            if (!match.Held.count(int(k)) && par2::FileHolds(set, int(k), piece.dos)) {
                match.Held[int(k)] = piece;
                break;
            }
        }
    }
    // In the order of their disks, as the user counts them.
    std::map<qint16, int> lost;
    for (std::size_t k = 0; k < set.Files.size(); ++k) {
        if (!match.Held.count(int(k))) {
            lost[DiskOf(set.Files[k].Name)] = int(k);
        }
    }
    for (const auto& [disk, k] : lost) {
        match.Lost.push_back(k);
        match.LostDisks.push_back(disk);
    }
    return match;
}

bool IsRecoveryFileName(const QString& argument) {
    return argument.endsWith(QLatin1String(".par2"), Qt::CaseInsensitive);
}

std::optional<std::vector<NamedPath>> RebuildFromRecovery(const std::vector<NamedPath>& pieces,
                                                          const std::vector<NamedPath>& recovery,
                                                          const HostDrives& drives,
                                                          ScratchFolder& scratch) {
    QStringList recoveryArguments;
    for (const NamedPath& file : recovery) {
        recoveryArguments << file.argument;
    }
    const RecoveryMatch match = MatchRecovery(pieces, recovery);
    if (!match.Found.Set) {
        Complain(texts::NoRecoveryDescription(recoveryArguments.join(QLatin1Char(' '))));
        return std::nullopt;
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
        const std::optional<NamedPath> named = drives.Name(QString::fromStdString(host), &why);
        if (!named) {
            Complain(why);
            return std::nullopt;
        }
        into.push_back(named->dos);
        rebuilt[lost[j]] = *named;
    }
    try {
        if (par2::RebuildFiles(found, paths, lost, into) != par2::RebuildOutcome::Rebuilt) {
            Complain(texts::RebuiltDiffers(DiskList(lostDisks)));
            return std::nullopt;
        }
    } catch (const platform::FileError& error) {
        Complain(texts::About(error.text(), error.detail()));
        return std::nullopt;
    }
    for (qint16 disk : lostDisks) {
        SayError(texts::RebuiltDisk(disk));
    }

    std::map<qint16, NamedPath> byDisk;
    for (const auto& [k, piece] : held) {
        byDisk[DiskOf(set.Files[std::size_t(k)].Name)] = piece;
    }
    for (const auto& [k, piece] : rebuilt) {
        byDisk[DiskOf(set.Files[std::size_t(k)].Name)] = piece;
    }
    std::vector<NamedPath> whole;
    for (const auto& [disk, piece] : byDisk) {
        whole.push_back(piece);
    }
    return whole;
}

}  // namespace porukano::cli
