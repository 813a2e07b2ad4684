// pkn assemble PIECE [PIECE ...] [-o OUT] [--force]

#include "cli/Commands.h"
#include "cli/HostDrives.h"
#include "cli/PieceSet.h"
#include "cli/RecoveryRebuild.h"
#include "cli/Terminal.h"
#include "cli/TerminalFrontEnd.h"
#include "engine/AssembleFile.h"
#include "engine/Operation.h"
#include "engine/PlainName.h"
#include "engine/Texts.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MountTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace porukano::cli {

namespace {

namespace fs = std::filesystem;

fs::path HostOf(const QString& name) {
    return fs::path(QFile::encodeName(name).toStdString());
}

// What stands at a name, the name itself (a link is a link, whatever it points to).
fs::file_type KindAt(const fs::path& host) {
    std::error_code ec;
    return fs::symlink_status(host, ec).type();
}

// The rebuilt file replaces only a file of its own kind: a FIFO, a device, a socket or a link
// in its place would be written through or replaced by a file, a system's /dev/null included.
bool TakesARebuiltFile(fs::file_type kind) {
    return kind == fs::file_type::not_found || kind == fs::file_type::regular;
}

QString NotAFileText(const QString& argument) {
    return QStringLiteral(
               "-o にはディレクトリ、新しい名前、または（--force で）ふつうのファイルを指定して"
               "ください: %1")
        .arg(argument);
}

// A name that ends in a separator is a folder the user means, never a file of that name.
bool NamesAFolder(const QString& argument) {
    return argument.endsWith(QLatin1Char('/')) || argument.endsWith(QLatin1Char('\\'));
}

// A folder asked for with a trailing separator is made, one level, as split --size makes its own;
// what stands at that name and is not a folder stays as it was.
bool MakeFolderAsked(const QString& argument, const NamedPath& named) {
    if (!NamesAFolder(argument) || platform::DirExists(named.dos)) {
        return true;
    }
    if (!named.host.empty() && KindAt(named.host) != fs::file_type::not_found) {
        Complain(QStringLiteral("-o のディレクトリがディレクトリではありません: %1").arg(argument));
        return false;
    }
    std::error_code ec;
    if (named.host.empty() || !fs::create_directory(named.host, ec)) {
        Complain(QStringLiteral("ディレクトリを作れません: %1").arg(argument));
        return false;
    }
    return true;
}

// Where the rebuilt file goes.
struct Output {
    QString argument;  // for messages
    QString dosDir;    // ends in "\"
    QString name;
    fs::path hostDir;
};

std::optional<Output> OutputFor(const CommandLine& line, const QString& headerName,
                                const HostDrives& drives) {
    QString why;
    const QString argument = line.output.value_or(QStringLiteral("."));
    const std::optional<NamedPath> named = drives.Name(argument, &why);
    if (!named) {
        Complain(why);
        return std::nullopt;
    }
    if (!MakeFolderAsked(argument, *named)) {
        return std::nullopt;
    }
    Output out{argument, {}, headerName, {}};
    if (!platform::DirExists(named->dos) && !TakesARebuiltFile(KindAt(named->host))) {
        Complain(NotAFileText(argument));
        return std::nullopt;
    }
    if (platform::DirExists(named->dos)) {
        out.dosDir =
            named->dos.endsWith(QLatin1Char('\\')) ? named->dos : named->dos + QLatin1Char('\\');
        out.hostDir = named->host;
    } else {
        out.dosDir = DosDirectory(named->dos);
        out.name = DosFileName(named->dos);
        out.hostDir = named->host.parent_path();
        if (!platform::DirExists(out.dosDir)) {
            Complain(platform::ErrorText(platform::ErrPathNotFound) + QStringLiteral(": ") +
                     argument);
            return std::nullopt;
        }
    }
    if (out.hostDir.empty() || ::access(out.hostDir.c_str(), W_OK) != 0) {
        Complain(QStringLiteral("ディスクの書込みができません: %1").arg(argument));
        return std::nullopt;
    }
    return out;
}

// Reasons a set given as several files cannot be assembled, each said; false when there are any.
bool SetIsWhole(const std::vector<PieceRead>& pieces, const SetReport& report) {
    for (const Finding& finding : report.findings) {
        Complain(pieces[std::size_t(finding.piece)].path.argument + QStringLiteral(": ") +
                 finding.reason);
    }
    for (const qint16 disk : report.missing) {
        Complain(QStringLiteral("ディスク #%1 がありません").arg(disk));
    }
    if (report.reference >= 0 && !report.count) {
        Complain(QStringLiteral("最終ディスクがありません"));
    }
    return report.Complete();
}

// -o -: the rebuilt file goes to standard output as it is read, every check before it made as
// for a file.
int ToStandardOutput(OperationRequest& request, const FrontEndPlan& plan, const QString& name) {
    const int stream = ::dup(STDOUT_FILENO);
    if (stream < 0) {
        Complain(QStringLiteral("標準出力に書けません"));
        return ExitRefused;
    }
    request.TargetStream = stream;
    request.TargetPath.clear();
    request.TargetFileName = name;
    InstallStopSignals();
    TerminalFrontEnd frontEnd(plan);
    return ExitOf(AssembleFile(request, frontEnd));
}

}  // namespace

int AssembleCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(QStringLiteral("assemble には分割ファイルを指定してください"));
    }
    const bool userDrives =
        std::any_of(line.operands.begin(), line.operands.end(), HostDrives::IsDrivePath) ||
        (line.output && HostDrives::IsDrivePath(*line.output));
    HostDrives drives(userDrives);
    std::vector<NamedPath> pieceFiles;
    std::vector<NamedPath> recoveryFiles;
    for (const QString& argument : line.operands) {
        QString why;
        const std::optional<NamedPath> named = drives.Name(argument, &why);
        if (!named) {
            Complain(why);
            return ExitRefused;
        }
        (IsRecoveryFileName(argument) ? recoveryFiles : pieceFiles).push_back(*named);
    }
    // With recovery files, what is missing or damaged is rebuilt first; the rebuilt pieces live
    // until the run is over.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/pkn-rebuilt-XXXXXX"));
    if (!recoveryFiles.empty()) {
        if (!scratch.isValid()) {
            Complain(QStringLiteral("作業用のディレクトリが作れません: %1").arg(scratch.path()));
            return ExitRefused;
        }
        const std::optional<std::vector<NamedPath>> whole =
            RebuildFromRecovery(pieceFiles, recoveryFiles, drives, HostOf(scratch.path()));
        if (!whole) {
            return ExitRefused;
        }
        pieceFiles = *whole;
    }
    if (pieceFiles.empty()) {
        return Usage(QStringLiteral("assemble には分割ファイルを指定してください"));
    }
    std::vector<PieceRead> pieces;
    for (const NamedPath& named : pieceFiles) {
        pieces.push_back(ReadPiece(named));
        if (!pieces.back().header) {
            Complain(named.argument + QStringLiteral(": ") + pieces.back().error);
            return ExitRefused;
        }
    }

    OperationRequest request;
    FrontEndPlan plan;
    PieceHeader naming;  // the header that names the rebuilt file
    if (pieces.size() == 1) {
        const PieceRead& piece = pieces.front();
        naming = *piece.header;
        const fs::path folder = piece.path.host.parent_path();
        // On a disk mounted there, the next disks are swapped in at the same place.
        if (!HostDrives::IsDrivePath(piece.path.argument) && platform::IsMountPoint(folder)) {
            request.SourcePath = drives.AddRemovable(folder);
        } else {
            request.SourcePath = DosDirectory(piece.path.dos);
        }
        request.SourceFileName = DosFileName(piece.path.dos);
        request.ChosenHeader = naming;
        plan.DiskOneInPlace = naming.PieceNumber == 1 && naming.LastBlock >= naming.FirstBlock;
        plan.AskedAgain = texts::AssembleDiskAskedAgain;
    } else {
        // Every piece's data are read once before, so that a damaged one is named before
        // anything is written.
        const SetReport report = CheckSet(pieces, true);
        if (!SetIsWhole(pieces, report)) {
            return ExitRefused;
        }
        naming = *pieces[std::size_t(report.reference)].header;
        std::map<qint16, NamedPath> byDisk;
        for (const auto& [disk, index] : report.disks) {
            byDisk[disk] = pieces[std::size_t(index)].path;
        }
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
        plan.AnswersItself = true;
        plan.Unusable = [byDisk](qint16 disk) {
            const QString file = byDisk.count(disk) ? byDisk.at(disk).argument : QString();
            return texts::PieceNotUsable(file, disk);
        };
    }
    // The header is anybody's file: its name must not reach outside the target directory.
    if (!IsPlainFileName(naming.FileName)) {
        Complain(texts::Refusal(OperationReason::BadName));
        return ExitRefused;
    }

    plan.Quiet = line.quiet;
    if (line.output == QLatin1String("-")) {
        return ToStandardOutput(request, plan, naming.FileName);
    }

    const std::optional<Output> out = OutputFor(line, naming.FileName, drives);
    if (!out) {
        return ExitRefused;
    }
    const QString outDos = out->dosDir + out->name;
    const fs::path outHost = out->hostDir / HostOf(out->name);
    // The assemble sees this of disk 1's piece; a later piece would be emptied before it is read.
    for (const PieceRead& piece : pieces) {
        if (OneFile(outDos, piece.path.dos)) {
            Complain(texts::Refusal(OperationReason::SameAsPiece));
            return ExitRefused;
        }
    }
    if (platform::DirExists(outDos)) {
        Complain(QStringLiteral("同じ名前のディレクトリがあります: %1").arg(out->argument));
        return ExitRefused;
    }
    if (!TakesARebuiltFile(KindAt(outHost))) {
        Complain(NotAFileText(QFile::decodeName(outHost.c_str())));
        return ExitRefused;
    }
    if (platform::FileExists(outDos) && !line.force) {
        Complain(QStringLiteral("同じ名前のファイルが既にあります（置き換えるときは --force）: %1")
                     .arg(QFile::decodeName(outHost.c_str())));
        return ExitRefused;
    }

    // The assemble builds the file under a partial name beside its place and gives it its name,
    // synced, only once it is whole and checked: a run that ends otherwise leaves a file of that
    // name as it was.
    request.TargetPath = out->dosDir;
    request.TargetFileName = out->name;
    // What came to that name during the run is kept unless replacing was asked for.
    request.ReplaceTarget = line.force;

    InstallStopSignals();
    TerminalFrontEnd frontEnd(plan);
    const OperationResult result = AssembleFile(request, frontEnd);
    if (result.Outcome != OperationOutcome::Finished) {
        return ExitOf(result);
    }
    return ExitDone;
}

}  // namespace porukano::cli
