// pkn verify PIECE ... [--json]

#include "cli/Commands.h"
#include "cli/HostDrives.h"
#include "cli/Listing.h"
#include "cli/PieceJson.h"
#include "cli/PieceSet.h"
#include "cli/Printable.h"
#include "cli/RecoveryRebuild.h"
#include "cli/Terminal.h"

#include <QJsonDocument>

#include <algorithm>

namespace porukano::cli {

namespace {

// What the recovery files given can do for the set: rebuild which disks, or not enough.
void SayRecovery(const std::vector<PieceRead>& pieces, const QStringList& recoveryArguments) {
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
    const RecoveryMatch match = MatchRecovery(given, recovery);
    if (!match.Found.Set) {
        SayOutput(QStringLiteral("回復データ: 回復ファイルに回復データの説明がありません"));
    } else if (match.Lost.empty()) {
        SayOutput(
            QStringLiteral("回復データ: 回復スライス %1 個、どのディスクも回復データと合っています")
                .arg(match.Found.Slices.size()));
    } else if (match.CanRebuild()) {
        SayOutput(QStringLiteral("回復データ: 回復スライス %1 個、ディスク %2 を戻せます")
                      .arg(match.Found.Slices.size())
                      .arg(DiskList(match.LostDisks)));
    } else {
        SayOutput(
            QStringLiteral("回復データ: 回復スライス %1 個、ディスク %2 は戻せません（戻せるのは "
                           "%1 枚までです）")
                .arg(match.Found.Slices.size())
                .arg(DiskList(match.LostDisks)));
    }
}

}  // namespace

int VerifyCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(QStringLiteral("verify には分割ファイルを指定してください"));
    }
    QStringList pieceArguments;
    QStringList recoveryArguments;
    for (const QString& argument : line.operands) {
        (IsRecoveryFileName(argument) ? recoveryArguments : pieceArguments) << argument;
    }
    const std::vector<PieceRead> pieces = ReadNamedPieces(pieceArguments);
    const SetReport report = CheckSet(pieces, true);
    const int exitCode = report.Complete() ? ExitDone : ExitRefused;
    if (line.json) {
        WriteOutput(JsonForTerminal(QJsonDocument(SetObject(pieces, report)).toJson()));
        return exitCode;
    }
    if (line.quiet) {
        return exitCode;
    }
    const auto reasonOf = [&](int piece) { return ReasonsOf(report, piece); };

    if (report.reference < 0) {
        SayOutput(QStringLiteral("分割ファイルがありません"));
    } else {
        const PieceRead& reference = pieces[std::size_t(report.reference)];
        const PieceHeader& set = *reference.header;
        SayOutput(QStringLiteral("%1  %2 byte  %3  分割スタンプ %4")
                      .arg(Printable(set.FileName))
                      .arg(reference.fileSize)
                      .arg(DateTimeOf(set), Printable(set.SplitStamp)));
    }
    for (qint16 disk = 1; disk <= LastDiskListed(report); ++disk) {
        const QString head = QStringLiteral("ディスク #%1  ").arg(disk);
        const auto there = report.disks.find(disk);
        if (there == report.disks.end()) {
            SayOutput(head + QStringLiteral("ありません"));
            continue;
        }
        const int index = there->second;
        const QString reason = reasonOf(index);
        QString state = reason;
        if (reason.isEmpty()) {
            state = QStringLiteral("正常");
            const IntegrityState integrity = report.integrity[std::size_t(index)];
            if (integrity != IntegrityState::Valid) {
                state += QStringLiteral("（整合性ブロック%1）")
                             .arg(integrity == IntegrityState::Absent ? QStringLiteral("なし")
                                                                      : QStringLiteral("は未確認"));
            }
        }
        SayOutput(head + pieces[std::size_t(index)].path.argument + QStringLiteral("  ") + state);
    }
    // The files that are no disk of this set.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!IsDiskOfTheSet(report, int(i))) {
            SayOutput(QStringLiteral("その他  ") + pieces[i].path.argument + QStringLiteral("  ") +
                      reasonOf(int(i)));
        }
    }
    if (report.count) {
        SayOutput(QStringLiteral("全部で %1 枚のディスクです").arg(*report.count));
    } else if (report.reference >= 0) {
        SayOutput(QStringLiteral("最終ディスクがないため、全部で何枚かわかりません"));
    }
    SayOutput(report.Complete() ? QStringLiteral("そろっています")
                                : QStringLiteral("そろっていません"));
    if (!recoveryArguments.isEmpty()) {
        SayRecovery(pieces, recoveryArguments);
    }
    return exitCode;
}

}  // namespace porukano::cli
