#include "cli/Listing.h"

#include "cli/HostDrives.h"
#include "cli/Printable.h"
#include "cli/TerminalTexts.h"
#include "engine/header/FileTime.h"

#include <algorithm>

namespace porukano::cli {

std::vector<PieceRead> ReadNamedPieces(const QStringList& arguments) {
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
            unnamed.error = {QStringLiteral("unusable-name"), why};
            pieces.push_back(unnamed);
        }
    }
    return pieces;
}

QString DateTimeOf(const PieceHeader& header) {
    const QString date = FormatDateOf(header.FileTime);
    return date.isEmpty() ? texts::TimeNotReadable(Printable(header.FileTime))
                          : date + QLatin1Char(' ') + FormatTimeOf(header.FileTime);
}

Reason ReasonsOf(const SetReport& report, int piece) {
    QStringList codes;
    QStringList messages;
    for (const Finding& finding : report.findings) {
        if (finding.piece == piece) {
            codes << finding.reason.code;
            messages << finding.reason.message;
        }
    }
    return {codes.join(QLatin1Char(',')), messages.join(texts::ListSeparator())};
}

bool IsDiskOfTheSet(const SetReport& report, int piece) {
    return std::any_of(report.disks.begin(), report.disks.end(),
                       [&](const auto& entry) { return entry.second == piece; });
}

qint16 LastDiskListed(const SetReport& report) {
    const qint16 highest = report.disks.empty() ? 0 : report.disks.rbegin()->first;
    return std::max<qint16>(highest, report.count.value_or(0));
}

}  // namespace porukano::cli
