// pkn info PIECE ... [--json] [-q]

#include "cli/Commands.h"
#include "cli/Listing.h"
#include "cli/PieceJson.h"
#include "cli/PieceSet.h"
#include "cli/Printable.h"
#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"
#include "engine/run/PieceSet.h"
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
    return letters.isEmpty() ? texts::NoAttributes() : letters;
}

QString IntegrityText(IntegrityState state) {
    switch (state) {
        case IntegrityState::NotChecked:
            return texts::IntegrityNotChecked();
        case IntegrityState::Absent:
            return texts::IntegrityAbsent();
        case IntegrityState::Valid:
            return texts::IntegrityValid();
        case IntegrityState::Damaged:
            return texts::IntegrityDamaged();
    }
    return {};
}

QString BlocksText(const PieceRead& piece) {
    const PieceHeader& header = *piece.header;
    if (header.LastBlock < header.FirstBlock) {
        return texts::BlocksUnfinished(header.FirstBlock, header.LastBlock);
    }
    return texts::BlocksOfFile(header.FirstBlock, header.LastBlock,
                               qint64(header.LastBlock) - header.FirstBlock + 1,
                               FileBlocks(piece.fileSize));
}

void PrintPiece(const PieceRead& piece, IntegrityState integrity) {
    const PieceHeader& h = *piece.header;
    SayOutput(piece.path.argument);
    SayOutput(texts::InfoFileName(Printable(h.FileName)));
    SayOutput(texts::InfoSize(piece.fileSize));
    SayOutput(texts::InfoDate(DateTimeOf(h)));
    SayOutput(texts::InfoAttributes(
        QStringLiteral("%1").arg(quint16(h.FileAttributes), 4, 16, QLatin1Char('0')),
        AttributeLetters(h.FileAttributes)));
    SayOutput(texts::InfoDisk(h.PieceNumber));
    SayOutput(texts::InfoBlocks(BlocksText(piece)));
    SayOutput(texts::InfoLastDisk(h.LastPiece > 0));
    SayOutput(texts::InfoSplitStamp(Printable(h.SplitStamp)));
    SayOutput(texts::InfoIntegrity(IntegrityText(integrity)));
}

}  // namespace

int InfoCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(texts::NoPiecesGiven(line.command));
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
            Complain(texts::About(piece.path.argument, piece.error.message));
        }
        if (line.json) {
            array.append(PieceObject(piece, integrity));
        } else if (piece.header && !line.quiet) {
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
