// pkn info PIECE ... [--json], pkn verify PIECE ...

#include "cli/Commands.h"
#include "cli/HostDrives.h"
#include "cli/PieceSet.h"
#include "cli/Terminal.h"
#include "engine/FileTime.h"
#include "engine/PieceSet.h"
#include "platform/files/FileSystem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace porukano::cli {

namespace {

std::vector<PieceRead> ReadAll(const QStringList& arguments) {
    const bool userDrives =
        std::any_of(arguments.begin(), arguments.end(), HostDrives::IsDrivePath);
    const HostDrives drives(userDrives);
    std::vector<PieceRead> pieces;
    for (const QString& argument : arguments) {
        QString why;
        if (const std::optional<NamedPath> named = drives.Name(argument, &why)) {
            pieces.push_back(ReadPiece(*named));
        } else {
            PieceRead unnamed;
            unnamed.path.argument = argument;
            unnamed.error = why;
            pieces.push_back(unnamed);
        }
    }
    return pieces;
}

QString AttributeLetters(qint16 attributes) {
    QString letters;
    const std::pair<qint16, char> bits[] = {{platform::AttrReadOnly, 'R'},
                                            {platform::AttrHidden, 'H'},
                                            {platform::AttrSystem, 'S'},
                                            {platform::AttrDirectory, 'D'},
                                            {platform::AttrArchive, 'A'}};
    for (const auto& [bit, letter] : bits) {
        if (attributes & bit) {
            letters += QLatin1Char(letter);
        }
    }
    return letters.isEmpty() ? QStringLiteral("なし") : letters;
}

QString DateTimeOf(const PieceHeader& header) {
    const QString date = FormatDateOf(header.FileTime);
    return date.isEmpty() ? QStringLiteral("（読めません: %1）").arg(header.FileTime)
                          : date + QLatin1Char(' ') + FormatTimeOf(header.FileTime);
}

QString IntegrityText(IntegrityState state) {
    switch (state) {
        case IntegrityState::NotChecked:
            return QStringLiteral("未確認");
        case IntegrityState::Absent:
            return QStringLiteral("なし");
        case IntegrityState::Valid:
            return QStringLiteral("あり、正常");
        case IntegrityState::Damaged:
            return QStringLiteral("あり、データと合いません");
    }
    return {};
}

const char* IntegrityWord(IntegrityState state) {
    switch (state) {
        case IntegrityState::NotChecked:
            return "not-checked";
        case IntegrityState::Absent:
            return "absent";
        case IntegrityState::Valid:
            return "valid";
        case IntegrityState::Damaged:
            return "damaged";
    }
    return "";
}

QString BlocksText(const PieceHeader& header) {
    if (header.LastBlock < header.FirstBlock) {
        return QStringLiteral("%1 から（分割が終わっていません、最後のブロック %2）")
            .arg(header.FirstBlock)
            .arg(header.LastBlock);
    }
    return QStringLiteral("%1 - %2（%3 ブロック、ファイルは %4 ブロック）")
        .arg(header.FirstBlock)
        .arg(header.LastBlock)
        .arg(qint64(header.LastBlock) - header.FirstBlock + 1)
        .arg(FileBlocks(header.TotalSize));
}

void PrintPiece(const PieceRead& piece, IntegrityState integrity) {
    const PieceHeader& h = *piece.header;
    SayOutput(piece.path.argument);
    SayOutput(QStringLiteral("  ファイル名    ") + h.FileName);
    SayOutput(QStringLiteral("  サイズ        %1 byte").arg(h.TotalSize));
    SayOutput(QStringLiteral("  日付          ") + DateTimeOf(h));
    SayOutput(QStringLiteral("  属性          0x%1 (%2)")
                  .arg(quint16(h.FileAttributes), 4, 16, QLatin1Char('0'))
                  .arg(AttributeLetters(h.FileAttributes)));
    SayOutput(QStringLiteral("  ディスク      #%1").arg(h.PieceNumber));
    SayOutput(QStringLiteral("  ブロック      ") + BlocksText(h));
    SayOutput(QStringLiteral("  最終ディスク  ") +
              (h.LastPiece > 0 ? QStringLiteral("はい") : QStringLiteral("いいえ")));
    SayOutput(QStringLiteral("  分割スタンプ  ") + h.SplitStamp);
    SayOutput(QStringLiteral("  整合性        ") + IntegrityText(integrity));
}

QJsonObject PieceObject(const PieceRead& piece, IntegrityState integrity) {
    QJsonObject object{{QStringLiteral("file"), piece.path.argument}};
    if (!piece.header) {
        object[QStringLiteral("error")] = piece.error;
        return object;
    }
    const PieceHeader& h = *piece.header;
    const std::optional<QDateTime> time = ParseFileTime(h.FileTime);
    object[QStringLiteral("fileName")] = h.FileName;
    object[QStringLiteral("totalSize")] = h.TotalSize;
    object[QStringLiteral("fileTime")] = h.FileTime;
    object[QStringLiteral("modified")] =
        time ? QJsonValue(time->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) : QJsonValue();
    object[QStringLiteral("attributes")] = h.FileAttributes;
    object[QStringLiteral("pieceNumber")] = h.PieceNumber;
    object[QStringLiteral("firstBlock")] = h.FirstBlock;
    object[QStringLiteral("lastBlock")] = h.LastBlock;
    object[QStringLiteral("finished")] = h.LastBlock >= h.FirstBlock;
    object[QStringLiteral("lastPiece")] = h.LastPiece > 0;
    object[QStringLiteral("splitStamp")] = h.SplitStamp;
    object[QStringLiteral("integrity")] = QLatin1String(IntegrityWord(integrity));
    return object;
}

}  // namespace

int InfoCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(QStringLiteral("info には分割ファイルを指定してください"));
    }
    const std::vector<PieceRead> pieces = ReadAll(line.operands);
    bool unreadable = false;
    QJsonArray array;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PieceRead& piece = pieces[i];
        const IntegrityState integrity =
            piece.header ? CheckIntegrity(piece) : IntegrityState::NotChecked;
        if (!piece.header) {
            unreadable = true;
            Complain(piece.path.argument + QStringLiteral(": ") + piece.error);
        }
        if (line.json) {
            array.append(PieceObject(piece, integrity));
        } else if (piece.header) {
            if (i > 0) {
                SayOutput({});
            }
            PrintPiece(piece, integrity);
        }
    }
    if (line.json) {
        WriteOutput(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
    }
    return unreadable ? ExitRefused : ExitDone;
}

int VerifyCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(QStringLiteral("verify には分割ファイルを指定してください"));
    }
    const std::vector<PieceRead> pieces = ReadAll(line.operands);
    const SetReport report = CheckSet(pieces, true);
    const auto reasonOf = [&](int piece) {
        QStringList reasons;
        for (const Finding& finding : report.findings) {
            if (finding.piece == piece) {
                reasons << finding.reason;
            }
        }
        return reasons.join(QStringLiteral("、"));
    };

    if (report.reference < 0) {
        SayOutput(QStringLiteral("分割ファイルがありません"));
    } else {
        const PieceHeader& set = *pieces[std::size_t(report.reference)].header;
        SayOutput(QStringLiteral("%1  %2 byte  %3  分割スタンプ %4")
                      .arg(set.FileName)
                      .arg(set.TotalSize)
                      .arg(DateTimeOf(set), set.SplitStamp));
    }
    const qint16 highest = report.disks.empty() ? 0 : report.disks.rbegin()->first;
    const qint16 last = std::max<qint16>(highest, report.count.value_or(0));
    for (qint16 disk = 1; disk <= last; ++disk) {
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
        const bool aDisk = std::any_of(report.disks.begin(), report.disks.end(),
                                       [&](const auto& entry) { return entry.second == int(i); });
        if (!aDisk) {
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
    return report.Complete() ? ExitDone : ExitRefused;
}

int Usage(const QString& reason) {
    Complain(reason);
    SayError(QStringLiteral("使い方は pkn --help で表示します"));
    return ExitUsage;
}

int ExitOf(const OperationResult& result) {
    switch (result.Outcome) {
        case OperationOutcome::Finished:
            return ExitDone;
        case OperationOutcome::Interrupted:
            return result.Reason == OperationReason::DiskUnavailable ? ExitRefused
                                                                     : ExitInterrupted;
        case OperationOutcome::Failed:
            return ExitRefused;
    }
    return ExitRefused;
}

}  // namespace porukano::cli
