#include "cli/GivenPieces.h"

#include "cli/RecoveryRebuild.h"
#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"

namespace porukano::cli {

std::optional<std::vector<PieceRead>> ReadGivenPieces(const QStringList& operands,
                                                      const HostDrives& drives,
                                                      ScratchFolder& scratch, bool showProgress,
                                                      std::vector<qint16>* rebuilt) {
    std::vector<NamedPath> pieceFiles;
    std::vector<NamedPath> recoveryFiles;
    for (const QString& argument : operands) {
        QString why;
        const std::optional<NamedPath> named = drives.Name(argument, &why);
        if (!named) {
            Complain(why);
            return std::nullopt;
        }
        (IsRecoveryFileName(argument) ? recoveryFiles : pieceFiles).push_back(*named);
    }
    if (!recoveryFiles.empty()) {
        const std::optional<std::vector<NamedPath>> whole =
            RebuildFromRecovery(pieceFiles, recoveryFiles, drives, scratch, showProgress, rebuilt);
        if (!whole) {
            return std::nullopt;
        }
        pieceFiles = *whole;
    }
    std::vector<PieceRead> pieces;
    for (const NamedPath& named : pieceFiles) {
        // A Ctrl-C while a stuck disk held the header before is answered once it has given it,
        // not after every other piece has been read too.
        if (StopSignalled()) {
            return std::nullopt;
        }
        pieces.push_back(ReadPiece(named));
        if (!pieces.back().header) {
            Complain(texts::About(named.argument, pieces.back().error.message));
            return std::nullopt;
        }
    }
    return pieces;
}

}  // namespace porukano::cli
