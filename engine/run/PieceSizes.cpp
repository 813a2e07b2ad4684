#include "engine/run/PieceSizes.h"

#include "engine/run/SplitRun.h"

#include <QRegularExpression>

#include <limits>

namespace porukano {

namespace {

// The names of the floppy, whatever their case: "1.44MB" is what the floppy is called, not
// 1 440 000 bytes, and a piece of either 1 440 000 or 1 509 949 bytes fits it badly or not at all.
bool NamesTheFloppy(const QString& text) {
    static const QRegularExpression floppy(QStringLiteral("^(floppy|1\\.44(m|mb|mib))$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return floppy.match(text).hasMatch();
}

}  // namespace

std::optional<qint64> ReadSizeText(const QString& given) {
    const QString text = given.trimmed();
    if (NamesTheFloppy(text)) {
        return kFloppyPieceBytes;
    }
    // Digits, a fraction perhaps, and a unit: "1440k", "1.2MB", "1440KiB", "700M".
    static const QRegularExpression form(
        QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:([kKmMgG])(iB|B)?)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    qint64 unit = 1;
    if (match.hasCaptured(3)) {
        const int power = QStringLiteral("kmg").indexOf(match.captured(3).toLower()) + 1;
        // "KB", "kB", "MB", "GB" are decimal; "K", "KiB" … binary.
        const qint64 base = match.captured(4) == QLatin1String("B") ? 1000 : 1024;
        for (int i = 0; i < power; ++i) {
            unit *= base;
        }
    }
    // The whole part and the fraction, each times the unit, in whole numbers: no floating point
    // rounding makes 1.2MB a byte short. Nine digits of a fraction are finer than a byte of any
    // unit, and keep the product below 2⁶³.
    const QString fraction = match.captured(2).left(9);
    bool ok = false;
    const qint64 whole = match.captured(1).toLongLong(&ok);
    if (!ok || whole > std::numeric_limits<qint64>::max() / unit) {
        return std::nullopt;
    }
    qint64 bytes = whole * unit;
    if (!fraction.isEmpty()) {
        qint64 scale = 1;
        for (qsizetype i = 0; i < fraction.size(); ++i) {
            scale *= 10;
        }
        const qint64 part = fraction.toLongLong() * unit / scale;
        if (bytes > std::numeric_limits<qint64>::max() - part) {
            return std::nullopt;
        }
        bytes += part;
    }
    return bytes;
}

SizeReading ReadPieceSize(const QString& text) {
    const std::optional<qint64> bytes = ReadSizeText(text);
    if (!bytes) {
        return {0, SizeRefusal::NotASize};
    }
    if (*bytes < kLeastPieceBytes) {
        return {*bytes, SizeRefusal::TooSmall};
    }
    return {*bytes, std::nullopt};
}

qint64 PiecesNeeded(qint64 fileSize, qint64 pieceBytes, qint16 recoveryDisks,
                    const QString& pieceName, bool beside) {
    const qint64 blocks = (fileSize + BlockSize - 1) / BlockSize;
    if (blocks < 1 || pieceBytes < kLeastPieceBytes) {
        return 0;
    }
    qint64 keep = (pieceBytes - kHeaderSize) / BlockSize;
    if (recoveryDisks > 0) {
        keep = splitting::BlocksLeavingRoom(pieceName, pieceBytes, 0, blocks, beside);
    }
    return keep < 1 ? 0 : (blocks + keep - 1) / keep;
}

}  // namespace porukano
