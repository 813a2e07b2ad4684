// pkn split FILE DIR [--size SIZE]

#include "cli/Commands.h"
#include "cli/EarlierSet.h"
#include "cli/HostDrives.h"
#include "cli/PieceSet.h"
#include "cli/SplitSettings.h"
#include "cli/SplitTarget.h"
#include "cli/Terminal.h"
#include "cli/TerminalFrontEnd.h"
#include "cli/TerminalTexts.h"
#include "engine/header/PieceHeader.h"
#include "engine/run/EarlierRecovery.h"
#include "engine/run/PieceCount.h"
#include "engine/run/PieceSet.h"
#include "engine/run/SplitFile.h"
#include "platform/files/Claim.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "texts/Texts.h"

#include <QFile>

#include <filesystem>
#include <limits>

namespace porukano::cli {

namespace {

namespace fs = std::filesystem;

std::optional<PieceHeader> PieceAt(const QString& dosPath) {
    const PieceRead piece = ReadPiece({dosPath, dosPath, {}});
    return piece.header;
}

}  // namespace

int SplitCommand(const CommandLine& line) {
    if (line.operands.size() != 2) {
        return Usage(texts::SplitOperandsWanted());
    }
    const QString& fileArgument = line.operands[0];
    const QString& dirArgument = line.operands[1];
    const std::optional<SplitSettings> settings = ReadSplitSettings(line);
    if (!settings) {
        return ExitUsage;
    }
    const qint64 capacity = settings->capacity;

    HostDrives drives(HostDrives::IsDrivePath(fileArgument) ||
                      HostDrives::IsDrivePath(dirArgument));
    QString why;
    const std::optional<NamedPath> source = drives.Name(fileArgument, &why);
    if (!source) {
        Complain(why);
        return ExitRefused;
    }
    if (platform::DirExists(source->dos)) {
        Complain(texts::CannotSplitFolder(fileArgument));
        return ExitRefused;
    }
    if (!platform::FileExists(source->dos)) {
        // Something other than a file may stand at the name (a FIFO, a device): the open says
        // which, and refuses such a thing without waiting on it.
        int number = platform::ErrFileNotFound;
        try {
            platform::File::openRead(source->dos);
        } catch (const platform::FileError& error) {
            number = error.number();
        }
        Complain(texts::FileErrorAbout(number, fileArgument));
        return ExitRefused;
    }
    const std::optional<NamedPath> target = drives.Name(dirArgument, &why);
    if (!target) {
        Complain(why);
        return ExitRefused;
    }
    // A drive that follows the medium never picks one of several volumes silently: a path
    // names the one meant.
    if (capacity == 0 && HostDrives::IsDrivePath(dirArgument)) {
        const QChar letter = dirArgument[0].toUpper();
        platform::DriveTable& table = platform::DriveTable::instance();
        const platform::VolumeChoice choice = table.follow(letter, {}, std::nullopt);
        if (!choice.candidates.empty()) {
            Complain(texts::SeveralRemovableDisks(int(choice.candidates.size()),
                                                  platform::LabelList(choice.candidates)));
            return ExitRefused;
        }
    }

    const std::optional<SplitTarget> where =
        ChooseSplitTarget(drives, dirArgument, *target, capacity);
    if (!where) {
        return ExitRefused;
    }
    const QString& targetPath = where->path;
    FrontEndPlan plan;
    plan.DiskOneInPlace = where->diskOneInPlace;
    const QChar targetDrive = targetPath[0];
    if (capacity == 0 && platform::DriveTable::instance().find(targetDrive)->kind ==
                             platform::DriveKind::Removable) {
        plan.Disk = std::make_shared<FollowedDisk>(targetDrive, line.eject);
    }

    OperationRequest request;
    request.SourcePath = DosDirectory(source->dos);
    request.SourceFileName = DosFileName(source->dos);
    request.TargetPath = targetPath;
    request.TargetFileName = PieceFileName(request.SourceFileName);
    request.RecoveryDisks = settings->recoveryDisks;
    request.RecoveryNoteFor = texts::RecoveryNoteOf;
    // A folder of this machine is in place, for the pieces and for their recovery files.
    request.DiskOneInPlace = where->fixed;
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
            return texts::PieceFolderFull(dirArgument, disk);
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

    // The split refuses a set of more pieces than a header numbers before it writes anything; an
    // earlier set must not be removed for it first.
    std::error_code sizeError;
    const auto sourceSize = fs::file_size(source->host, sizeError);
    if (!sizeError &&
        TooManyPieces(qint64(sourceSize), capacity, request.RecoveryDisks, pieceName)) {
        Complain(texts::TooManyPieces(
            LeastPieceSize(qint64(sourceSize), request.RecoveryDisks, pieceName)));
        return ExitRefused;
    }

    if (where->makeDir) {
        std::error_code ec;
        fs::create_directory(target->host, ec);
        if (ec) {
            Complain(texts::CannotMakeFolder(dirArgument));
            return ExitRefused;
        }
    }
    // The folder is this run's from before it looks at what lies there until the run ends: a
    // second split into it is refused, and never removes or writes over what this one writes.
    if (!target->host.empty()) {
        try {
            std::optional<platform::Claim> claim = platform::Claim::OnFolder(targetPath);
            if (!claim) {
                Complain(texts::Refusal(OperationReason::AnotherRunWriting));
                return ExitRefused;
            }
            request.TargetClaim = std::make_shared<platform::Claim>(std::move(*claim));
        } catch (const platform::FileError& error) {
            Complain(texts::About(dirArgument, error.text()));
            return ExitRefused;
        }
    }

    // Pieces of an earlier split where this one goes would be written over one by one, and the
    // higher-numbered ones of a longer set left beside the new set.
    if (!target->host.empty()) {
        const EarlierSet earlier =
            FindEarlierSet(drives, target->host, pieceName, capacity > 0, source->host,
                           request.SourceFileName, request.RecoveryDisks > 0);
        if (!earlier.others.empty()) {
            const QString file = QFile::decodeName(earlier.others.front().c_str());
            const QString name = QFile::decodeName(earlier.others.front().filename().c_str());
            const bool recoveryName =
                name.endsWith(QStringLiteral(".par2")) || IsRecoveryNoteName(name, pieceName);
            Complain(recoveryName ? texts::NotOurRecoveryFileOfThatName(file)
                                  : texts::NotAPieceOfThatName(file));
            return ExitRefused;
        }
        // Another file's pieces are that file's only copy, perhaps: --force does not reach them.
        if (!earlier.otherFiles.empty()) {
            const auto& [path, fileName] = earlier.otherFiles.front();
            Complain(texts::PiecesOfAnotherFile(QFile::decodeName(path.c_str()), fileName));
            return ExitRefused;
        }
        if (!line.force && (!earlier.pieces.empty() || !earlier.recovery.empty())) {
            const fs::path& first =
                earlier.pieces.empty() ? earlier.recovery.front() : earlier.pieces.front();
            Complain(texts::EarlierSetThere(QFile::decodeName(first.c_str())));
            return ExitRefused;
        }
        if (!RemoveEarlierSet(earlier, capacity > 0)) {
            return ExitRefused;
        }
    }

    plan.Quiet = line.quiet;
    // Where it writes comes first, before anything is written there.
    SayWhereDiskOneIs(plan);
    InstallStopSignals();
    TerminalFrontEnd frontEnd(plan);
    return ExitOf(SplitFile(request, frontEnd));
}

}  // namespace porukano::cli
