// pkn verify PIECE ... [--json] [-q]

#include "cli/Commands.h"
#include "cli/HostDrives.h"
#include "cli/Listing.h"
#include "cli/PieceJson.h"
#include "cli/PieceSet.h"
#include "cli/Printable.h"
#include "cli/RecoveryRebuild.h"
#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"

#include <QJsonDocument>

#include <algorithm>
#include <optional>

namespace porukano::cli {

namespace {

// The recovery files given, matched against the pieces.
RecoveryMatch MatchGiven(const std::vector<PieceRead>& pieces, const SetReport& report,
                         const QStringList& recoveryArguments) {
    const bool userDrives =
        std::any_of(recoveryArguments.begin(), recoveryArguments.end(), HostDrives::IsDrivePath) ||
        std::any_of(pieces.begin(), pieces.end(),
                    [](const PieceRead& p) { return HostDrives::IsDrivePath(p.path.argument); });
    const HostDrives drives(userDrives);
    std::vector<NamedPath> given;
    for (const PieceRead& piece : pieces) {
        QString why;
        if (const std::optional<NamedPath> named = drives.Name(piece.path.argument, &why)) {
            given.push_back(*named);
        }
    }
    std::vector<NamedPath> recovery;
    for (const QString& argument : recoveryArguments) {
        QString why;
        if (const std::optional<NamedPath> named = drives.Name(argument, &why)) {
            recovery.push_back(*named);
        }
    }
    const QString stamp =
        report.reference < 0 ? QString() : pieces[std::size_t(report.reference)].header->SplitStamp;
    return MatchRecovery(given, recovery, stamp);
}

bool Rebuilds(const RecoveryMatch& match) {
    return match.Found.Set && match.Unusable.isEmpty() && !match.Lost.empty() && match.CanRebuild();
}

// What the recovery files given can do for the set: rebuild which disks, or not enough.
void SayRecovery(const RecoveryMatch& match) {
    if (!match.Found.Set) {
        SayOutput(texts::RecoveryNotDescribed());
    } else if (!match.Unusable.isEmpty()) {
        SayOutput(texts::RecoveryUnusable(match.Unusable));
    } else if (match.Lost.empty()) {
        SayOutput(texts::RecoveryAllSound(match.Found.Slices.size()));
    } else if (match.CanRebuild()) {
        SayOutput(texts::RecoveryCanRebuild(match.Found.Slices.size(), DiskList(match.LostDisks)));
    } else {
        SayOutput(
            texts::RecoveryCannotRebuild(match.Found.Slices.size(), DiskList(match.LostDisks)));
    }
}

}  // namespace

int VerifyCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(texts::NoPiecesGiven(line.command));
    }
    QStringList pieceArguments;
    QStringList recoveryArguments;
    for (const QString& argument : line.operands) {
        (IsRecoveryFileName(argument) ? recoveryArguments : pieceArguments) << argument;
    }
    const std::vector<PieceRead> pieces = ReadNamedPieces(pieceArguments);
    const SetReport report = CheckSet(pieces, true);
    std::optional<RecoveryMatch> match;
    if (!recoveryArguments.isEmpty()) {
        match = MatchGiven(pieces, report, recoveryArguments);
    }
    const int exitCode = report.Complete()           ? ExitDone
                         : match && Rebuilds(*match) ? ExitRepairable
                                                     : ExitRefused;
    if (line.json) {
        WriteOutput(JsonForTerminal(QJsonDocument(SetObject(pieces, report)).toJson()));
        return exitCode;
    }
    // Quiet, a whole set says nothing; a set that is not whole still names what is wrong with it.
    if (line.quiet && report.Complete()) {
        return ExitDone;
    }
    const bool all = !line.quiet;
    const auto reasonOf = [&](int piece) { return ReasonsOf(report, piece).message; };

    if (report.reference < 0) {
        SayOutput(texts::NoPieceFound());
    } else if (all) {
        const PieceRead& reference = pieces[std::size_t(report.reference)];
        const PieceHeader& set = *reference.header;
        SayOutput(texts::SetLine(Printable(set.FileName), reference.fileSize, DateTimeOf(set),
                                 Printable(set.SplitStamp)));
    }
    // Counted wider than a disk number, which would never pass the last one a header can name.
    for (int number = 1; number <= LastDiskListed(report); ++number) {
        const qint16 disk = qint16(number);
        const QString head = texts::DiskLineHead(disk);
        const auto there = report.disks.find(disk);
        if (there == report.disks.end()) {
            SayOutput(head + texts::DiskAbsent());
            continue;
        }
        const int index = there->second;
        const QString reason = reasonOf(index);
        if (reason.isEmpty() && !all) {
            continue;
        }
        QString state = reason;
        if (reason.isEmpty()) {
            state = texts::DiskSound();
            const IntegrityState integrity = report.integrity[std::size_t(index)];
            if (integrity != IntegrityState::Valid) {
                state += integrity == IntegrityState::Absent ? texts::WithoutIntegrityBlock()
                                                             : texts::IntegrityBlockNotChecked();
            }
        }
        SayOutput(head + pieces[std::size_t(index)].path.argument + QStringLiteral("  ") + state);
    }
    // The files that are no disk of this set.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!IsDiskOfTheSet(report, int(i))) {
            const QString head =
                pieces[i].header ? texts::LeftOutOfSetHead() : texts::NotReadAsPieceHead();
            SayOutput(head + pieces[i].path.argument + QStringLiteral("  ") + reasonOf(int(i)));
        }
    }
    if (all) {
        if (report.count) {
            SayOutput(texts::DiskCount(*report.count));
        } else if (report.reference >= 0) {
            SayOutput(texts::DiskCountUnknown());
        }
    }
    SayOutput(texts::SetComplete(report.Complete()));
    if (match) {
        SayRecovery(*match);
    }
    return exitCode;
}

}  // namespace porukano::cli
