// pkn split FILE DIR [--size SIZE]

#include "cli/Commands.h"
#include "cli/EarlierSet.h"
#include "cli/HostDrives.h"
#include "cli/PieceSet.h"
#include "cli/Terminal.h"
#include "cli/TerminalFrontEnd.h"
#include "engine/PieceHeader.h"
#include "engine/PieceSet.h"
#include "engine/SplitFile.h"
#include "engine/Texts.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MountTable.h"

#include <QFile>

#include <unistd.h>

#include <filesystem>
#include <limits>

namespace porukano::cli {

namespace {

namespace fs = std::filesystem;

// The smallest piece that carries anything: its header and one block.
constexpr qint64 kLeastPiece = kHeaderSize + BlockSize;

// A directory the split is to make (on a drive given by letter) is writable when the nearest one
// that is there is.
bool Writable(fs::path dir) {
    std::error_code ec;
    while (!fs::exists(dir, ec) && dir.has_relative_path()) {
        dir = dir.parent_path();
    }
    return ::access(dir.c_str(), W_OK) == 0;
}

std::optional<PieceHeader> PieceAt(const QString& dosPath) {
    const PieceRead piece = ReadPiece({dosPath, dosPath, {}});
    return piece.header;
}

}  // namespace

int SplitCommand(const CommandLine& line) {
    if (line.operands.size() != 2) {
        return Usage(QStringLiteral("split には FILE と DIR を指定してください"));
    }
    const QString& fileArgument = line.operands[0];
    const QString& dirArgument = line.operands[1];
    qint16 recoveryDisks = 0;
    if (line.recovery) {
        bool number = false;
        const int count = line.recovery->toInt(&number);
        if (!number || count < 0 || count > 2) {
            return Usage(QStringLiteral("--recovery は 0、1、2 のどれかにしてください: %1")
                             .arg(*line.recovery));
        }
        recoveryDisks = qint16(count);
    }
    qint64 capacity = 0;
    if (line.size) {
        const std::optional<qint64> size = ParseSize(*line.size);
        if (!size) {
            return Usage(
                QStringLiteral("--size の値が正しくありません: %1（1440k、100m、65536 など）")
                    .arg(*line.size));
        }
        if (*size < kLeastPiece) {
            return Usage(
                QStringLiteral(
                    "--size は %1 byte 以上にしてください（ヘッダー %2 byte とブロック 1 つ）: %3")
                    .arg(kLeastPiece)
                    .arg(kHeaderSize)
                    .arg(*line.size));
        }
        capacity = *size;
    }

    HostDrives drives(HostDrives::IsDrivePath(fileArgument) ||
                      HostDrives::IsDrivePath(dirArgument));
    QString why;
    const std::optional<NamedPath> source = drives.Name(fileArgument, &why);
    if (!source) {
        Complain(why);
        return ExitRefused;
    }
    if (platform::DirExists(source->dos)) {
        Complain(QStringLiteral("ディレクトリは分割できません: %1").arg(fileArgument));
        return ExitRefused;
    }
    if (!platform::FileExists(source->dos)) {
        Complain(platform::ErrorText(platform::ErrFileNotFound) + QStringLiteral(": ") +
                 fileArgument);
        return ExitRefused;
    }
    const std::optional<NamedPath> target = drives.Name(dirArgument, &why);
    if (!target) {
        Complain(why);
        return ExitRefused;
    }

    FrontEndPlan plan;
    bool makeDir = false;
    QString targetPath;  // the directory every piece goes to, or the one their folders are in
    if (HostDrives::IsDrivePath(dirArgument)) {
        targetPath =
            target->dos.endsWith(QLatin1Char('\\')) ? target->dos : target->dos + QLatin1Char('\\');
        // A drive with no disk in it asks for disk 1 as the window does.
        plan.DiskOneInPlace = !target->host.empty();
        if (capacity > 0 && target->host.empty()) {
            Complain(platform::ErrorText(platform::ErrDiskNotReady) + QStringLiteral(": ") +
                     dirArgument);
            return ExitRefused;
        }
    } else {
        std::error_code ec;
        // A split by size makes its folder; a mount point must be there, with its disk.
        makeDir = capacity > 0 && !fs::exists(target->host, ec) &&
                  fs::is_directory(target->host.parent_path(), ec);
        if (!makeDir && !fs::exists(target->host, ec)) {
            Complain(platform::ErrorText(platform::ErrPathNotFound) + QStringLiteral(": ") +
                     dirArgument);
            return ExitRefused;
        }
        if (!makeDir && !fs::is_directory(target->host, ec)) {
            Complain(QStringLiteral("ディレクトリではありません: %1").arg(dirArgument));
            return ExitRefused;
        }
        plan.DiskOneInPlace = true;
        // Not ready while nothing is mounted there: the disks are swapped at the prompts.
        targetPath = capacity == 0 && platform::IsMountPoint(target->host)
                         ? drives.AddRemovable(target->host)
                         : target->dos + QLatin1Char('\\');
    }
    // The disk in the drive now is disk 1: one that takes nothing is refused before it is asked
    // to (on a terminal the retry question would only come back).
    if (!target->host.empty() && !Writable(target->host)) {
        Complain(QStringLiteral("ディスクの書込みができません: %1").arg(dirArgument));
        return ExitRefused;
    }

    OperationRequest request;
    request.SourcePath = DosDirectory(source->dos);
    request.SourceFileName = DosFileName(source->dos);
    request.TargetPath = targetPath;
    request.TargetFileName = PieceFileName(request.SourceFileName);
    request.RecoveryDisks = recoveryDisks;
    const QString pieceName = request.TargetFileName;

    if (capacity > 0) {
        request.PieceCapacity = capacity;
        // No prompt comes between the pieces, so one sync of each before the closing message
        // keeps the same promise as a sync before every next piece.
        request.SyncAtEnd = true;
        request.PieceDirectory = [targetPath](qint16 disk) {
            return targetPath + QString::number(disk) + QLatin1Char('\\');
        };
        plan.AnswersItself = true;
        plan.Unusable = [dirArgument](qint16 disk) {
            return platform::ErrorText(platform::ErrDiskFull) + QStringLiteral(": ") + dirArgument +
                   QLatin1Char('/') + QString::number(disk);
        };
    } else {
        plan.AskedAgain = texts::SplitDiskAskedAgain;
        const QString piecePath = targetPath + pieceName;
        plan.PieceInDrive = [piecePath] { return PieceAt(piecePath); };
    }

    // Creating a piece that is the source itself would empty it before it was read. The split
    // sees that of each disk as it comes to it, disk 1 before anything is written; a source in a
    // numbered folder of the set would only be seen once the disks before it were written. Only a
    // source that bears its own piece name can be one.
    if (capacity > 0 && pieceName == request.SourceFileName) {
        bool isNumber = false;
        const int number =
            QFile::decodeName(source->host.parent_path().filename().c_str()).toInt(&isNumber);
        if (isNumber && number > 1 && number <= std::numeric_limits<qint16>::max() &&
            OneFile(request.PieceDirectory(qint16(number)) + pieceName, source->dos)) {
            Complain(texts::Refusal(OperationReason::OntoItself));
            return ExitRefused;
        }
    }

    // Pieces of an earlier split where this one goes would be written over one by one, and the
    // higher-numbered ones of a longer set left beside the new set.
    if (!target->host.empty()) {
        const EarlierSet earlier =
            FindEarlierSet(drives, target->host, pieceName, capacity > 0, source->host);
        if (!earlier.others.empty()) {
            Complain(
                QStringLiteral("分割ファイルの名前のファイルがありますが、分割ファイルではありませ"
                               "ん: %1")
                    .arg(QFile::decodeName(earlier.others.front().c_str())));
            return ExitRefused;
        }
        if (!earlier.pieces.empty() && !line.force) {
            Complain(
                QStringLiteral("前の分割ファイルがあります（消して分割するときは --force）: %1")
                    .arg(QFile::decodeName(earlier.pieces.front().c_str())));
            return ExitRefused;
        }
        if (!RemoveEarlierSet(earlier, capacity > 0)) {
            return ExitRefused;
        }
    }
    if (makeDir) {
        std::error_code ec;
        fs::create_directory(target->host, ec);
        if (ec) {
            Complain(QStringLiteral("ディレクトリを作れません: %1").arg(dirArgument));
            return ExitRefused;
        }
    }

    plan.Quiet = line.quiet;
    InstallStopSignals();
    TerminalFrontEnd frontEnd(plan);
    return ExitOf(SplitFile(request, frontEnd));
}

}  // namespace porukano::cli
