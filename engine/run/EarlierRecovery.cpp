/*
 * Tells a split's own recovery files by their contents, and its notes by name alone; both tests
 * derive what they expect from the piece name with its extension cut off.
 */
#include "engine/run/EarlierRecovery.h"

#include "engine/header/PieceHeader.h"
#include "engine/par2/Par2Files.h"

#include <algorithm>

namespace porukano {

bool IsRecoveryOfPieces(const QString& dosPath, const QString& pieceName) {
    const par2::FoundRecovery found = par2::ReadRecoveryFiles({dosPath});
    // The empty list has to be refused here: all_of is true of no files, so a set describing
    // nothing would otherwise pass.
    if (!found.Set || found.Set->SplitStamp.isEmpty() || found.Set->Files.empty()) {
        return false;
    }
    const QString base = pieceName.chopped(PieceExtension.size()) + QLatin1Char('_');
    return std::all_of(
        found.Set->Files.begin(), found.Set->Files.end(), [&](const par2::InputFile& input) {
            const QString described = QString::fromUtf8(input.Name);
            // The last part after "/", or the whole name without one: for "A.pkn", both "2/A.pkn"
            // and "A_00002.pkn" match.
            const QString leaf = described.section(QLatin1Char('/'), -1);
            return leaf == pieceName || (leaf.startsWith(base) && leaf.endsWith(PieceExtension));
        });
}

bool IsRecoveryNoteName(const QString& file, const QString& pieceName) {
    const QString prefix = pieceName.chopped(PieceExtension.size()) + QStringLiteral(".recovery-");
    const QString suffix = QStringLiteral(".txt");
    // At least one character must stand between prefix and suffix: "A.recovery-.txt" stops here,
    // since the digit test below would accept an empty number.
    if (file.size() <= prefix.size() + suffix.size() ||
        !file.startsWith(prefix, Qt::CaseInsensitive) ||
        !file.endsWith(suffix, Qt::CaseInsensitive)) {
        return false;
    }
    // "1", "2" … as the split numbers its recovery disks, and nothing else ("01" is none).
    const QString number = file.mid(prefix.size(), file.size() - prefix.size() - suffix.size());
    return !number.startsWith(QLatin1Char('0')) &&
           std::all_of(number.begin(), number.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace porukano
