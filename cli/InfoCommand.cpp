// pkn info PIECE ... [--json]

#include "cli/Commands.h"
#include "cli/Listing.h"
#include "cli/PieceJson.h"
#include "cli/PieceSet.h"
#include "cli/Printable.h"
#include "cli/Terminal.h"
#include "engine/PieceSet.h"
#include "platform/files/FileSystem.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace porukano::cli {

namespace {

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

}  // namespace

int InfoCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(QStringLiteral("info には分割ファイルを指定してください"));
    }
    const std::vector<PieceRead> pieces = ReadNamedPieces(line.operands);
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

}  // namespace porukano::cli
