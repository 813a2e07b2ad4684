// pkn info PIECE ... [--json], pkn verify PIECE ...

#include "cli/Commands.h"
#include "cli/HostDrives.h"
#include "cli/PieceSet.h"
#include "cli/Printable.h"
#include "cli/RecoveryRebuild.h"
#include "cli/Terminal.h"
#include "engine/Crc32.h"
#include "engine/FileTime.h"
#include "engine/PieceSet.h"
#include "platform/files/FileSystem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

namespace porukano::cli {

namespace {

// Where the integrity block begins in a header: its mark, then version, DataCrc, FileCrc and
// HeaderCrc.
constexpr int kMarkAt = 306;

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
    return date.isEmpty() ? QStringLiteral("（読めません: %1）").arg(Printable(header.FileTime))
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

// The header's time as the wall clock read where the split ran, with this machine's offset from
// UTC at that moment ("1996-03-07T09:05:02+09:00"); null for a time that cannot be read.
QJsonValue ModifiedValue(const PieceHeader& header) {
    const std::optional<QDateTime> time = ParseFileTime(header.FileTime);
    if (!time) {
        return QJsonValue();
    }
    const QDateTime local(time->date(), time->time(), Qt::LocalTime);
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The integrity block's fields as they lie in the header, whether or not they hold: a script
// can see what a damaged block claims. Null where no block is claimed (no mark).
void AddIntegrityFields(const HeaderBytes& bytes, QJsonObject& object) {
    const auto number = [&](int at, int width) {
        quint32 value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value = value << 8 | quint8(bytes[std::size_t(at + i)]);
        }
        return value;
    };
    const auto hex = [](quint32 value) {
        return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
    };
    const bool claimed =
        std::equal(std::begin(kIntegrityMark), std::end(kIntegrityMark), bytes.begin() + kMarkAt);
    object[QStringLiteral("integrityMark")] =
        claimed ? QJsonValue(QString::fromLatin1(bytes.data() + kMarkAt, 4)) : QJsonValue();
    object[QStringLiteral("integrityVersion")] =
        claimed ? QJsonValue(int(number(kMarkAt + 4, 2))) : QJsonValue();
    object[QStringLiteral("dataCrc")] =
        claimed ? QJsonValue(hex(number(kMarkAt + 6, 4))) : QJsonValue();
    object[QStringLiteral("fileCrc")] =
        claimed ? QJsonValue(hex(number(kMarkAt + 10, 4))) : QJsonValue();
    object[QStringLiteral("headerCrc")] =
        claimed ? QJsonValue(hex(number(kMarkAt + 14, 4))) : QJsonValue();
    // Version 2 takes in the bytes behind HeaderCrc too.
    const int crcAt = kMarkAt + 14;
    quint32 crc = Crc32(0, bytes.data(), crcAt);
    if (number(kMarkAt + 4, 2) == 2) {
        crc = Crc32(crc, bytes.data() + crcAt + 4, kHeaderSize - crcAt - 4);
    }
    object[QStringLiteral("headerCrcMatches")] =
        claimed ? QJsonValue(number(crcAt, 4) == crc) : QJsonValue();
}

// Every finding of one file, joined.
QString ReasonsOf(const SetReport& report, int piece) {
    QStringList reasons;
    for (const Finding& finding : report.findings) {
        if (finding.piece == piece) {
            reasons << finding.reason;
        }
    }
    return reasons.join(QStringLiteral("、"));
}

bool IsDiskOfTheSet(const SetReport& report, int piece) {
    return std::any_of(report.disks.begin(), report.disks.end(),
                       [&](const auto& entry) { return entry.second == piece; });
}

// The listing goes up to the last disk, or to the highest one there when the last is not known.
qint16 LastDiskListed(const SetReport& report) {
    const qint16 highest = report.disks.empty() ? 0 : report.disks.rbegin()->first;
    return std::max<qint16>(highest, report.count.value_or(0));
}

QString BlocksText(const PieceRead& piece) {
    const PieceHeader& header = *piece.header;
    if (header.LastBlock < header.FirstBlock) {
        return QStringLiteral("%1 から（分割が終わっていません、最後のブロック %2）")
            .arg(header.FirstBlock)
            .arg(header.LastBlock);
    }
    return QStringLiteral("%1 - %2（%3 ブロック、ファイルは %4 ブロック）")
        .arg(header.FirstBlock)
        .arg(header.LastBlock)
        .arg(qint64(header.LastBlock) - header.FirstBlock + 1)
        .arg(FileBlocks(piece.fileSize));
}

void PrintPiece(const PieceRead& piece, IntegrityState integrity) {
    const PieceHeader& h = *piece.header;
    SayOutput(piece.path.argument);
    SayOutput(QStringLiteral("  ファイル名    ") + Printable(h.FileName));
    SayOutput(QStringLiteral("  サイズ        %1 byte").arg(piece.fileSize));
    SayOutput(QStringLiteral("  日付          ") + DateTimeOf(h));
    SayOutput(QStringLiteral("  属性          0x%1 (%2)")
                  .arg(quint16(h.FileAttributes), 4, 16, QLatin1Char('0'))
                  .arg(AttributeLetters(h.FileAttributes)));
    SayOutput(QStringLiteral("  ディスク      #%1").arg(h.PieceNumber));
    SayOutput(QStringLiteral("  ブロック      ") + BlocksText(piece));
    SayOutput(QStringLiteral("  最終ディスク  ") +
              (h.LastPiece > 0 ? QStringLiteral("はい") : QStringLiteral("いいえ")));
    SayOutput(QStringLiteral("  分割スタンプ  ") + Printable(h.SplitStamp));
    SayOutput(QStringLiteral("  整合性        ") + IntegrityText(integrity));
}

QJsonObject PieceObject(const PieceRead& piece, IntegrityState integrity) {
    QJsonObject object{{QStringLiteral("file"), piece.path.argument}};
    if (!piece.header) {
        object[QStringLiteral("error")] = piece.error;
        return object;
    }
    const PieceHeader& h = *piece.header;
    object[QStringLiteral("fileName")] = h.FileName;
    object[QStringLiteral("totalSize")] = h.TotalSize;
    // TotalSize is -1 for a file of 2 GiB or more; this is the size whatever the version.
    object[QStringLiteral("fileSize")] = piece.fileSize;
    object[QStringLiteral("fileTime")] = h.FileTime;
    object[QStringLiteral("modified")] = ModifiedValue(h);
    object[QStringLiteral("attributes")] = h.FileAttributes;
    object[QStringLiteral("pieceNumber")] = h.PieceNumber;
    object[QStringLiteral("firstBlock")] = h.FirstBlock;
    object[QStringLiteral("lastBlock")] = h.LastBlock;
    object[QStringLiteral("finished")] = h.LastBlock >= h.FirstBlock;
    object[QStringLiteral("lastPiece")] = h.LastPiece > 0;
    object[QStringLiteral("splitStamp")] = h.SplitStamp;
    object[QStringLiteral("integrity")] = QLatin1String(IntegrityWord(integrity));
    AddIntegrityFields(piece.bytes, object);
    return object;
}

// verify --json: the set, each disk in order with its state, and the files that are no disk of
// it.
QJsonObject SetObject(const std::vector<PieceRead>& pieces, const SetReport& report) {
    QJsonObject object;
    if (report.reference >= 0) {
        const PieceRead& reference = pieces[std::size_t(report.reference)];
        const PieceHeader& set = *reference.header;
        object[QStringLiteral("fileName")] = set.FileName;
        object[QStringLiteral("totalSize")] = set.TotalSize;
        object[QStringLiteral("fileSize")] = reference.fileSize;
        object[QStringLiteral("fileTime")] = set.FileTime;
        object[QStringLiteral("modified")] = ModifiedValue(set);
        object[QStringLiteral("splitStamp")] = set.SplitStamp;
    }
    object[QStringLiteral("count")] = report.count ? QJsonValue(*report.count) : QJsonValue();
    QJsonArray disks;
    for (qint16 disk = 1; disk <= LastDiskListed(report); ++disk) {
        QJsonObject entry{{QStringLiteral("disk"), disk}};
        const auto there = report.disks.find(disk);
        if (there == report.disks.end()) {
            entry[QStringLiteral("state")] = QStringLiteral("missing");
        } else {
            const int index = there->second;
            const QString reason = ReasonsOf(report, index);
            entry[QStringLiteral("file")] = pieces[std::size_t(index)].path.argument;
            entry[QStringLiteral("state")] =
                reason.isEmpty() ? QStringLiteral("sound") : QStringLiteral("refused");
            if (!reason.isEmpty()) {
                entry[QStringLiteral("reason")] = reason;
            }
            entry[QStringLiteral("integrity")] =
                QLatin1String(IntegrityWord(report.integrity[std::size_t(index)]));
        }
        disks.append(entry);
    }
    object[QStringLiteral("disks")] = disks;
    QJsonArray others;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!IsDiskOfTheSet(report, int(i))) {
            others.append(QJsonObject{{QStringLiteral("file"), pieces[i].path.argument},
                                      {QStringLiteral("reason"), ReasonsOf(report, int(i))}});
        }
    }
    object[QStringLiteral("others")] = others;
    object[QStringLiteral("complete")] = report.Complete();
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
        WriteOutput(JsonForTerminal(QJsonDocument(array).toJson(QJsonDocument::Indented)));
    }
    return unreadable ? ExitRefused : ExitDone;
}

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

int VerifyCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(QStringLiteral("verify には分割ファイルを指定してください"));
    }
    QStringList pieceArguments;
    QStringList recoveryArguments;
    for (const QString& argument : line.operands) {
        (IsRecoveryFileName(argument) ? recoveryArguments : pieceArguments) << argument;
    }
    const std::vector<PieceRead> pieces = ReadAll(pieceArguments);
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
