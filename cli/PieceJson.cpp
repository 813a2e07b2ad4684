#include "cli/PieceJson.h"

#include "cli/Listing.h"
#include "engine/header/Crc32.h"
#include "engine/header/FileTime.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdlib>

namespace porukano::cli {

namespace {

// Where the integrity block begins in a header: its mark, then version, DataCrc, FileCrc and
// HeaderCrc.
constexpr int kMarkAt = 306;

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

}  // namespace

QJsonObject PieceObject(const PieceRead& piece, IntegrityState integrity) {
    QJsonObject object{{QStringLiteral("file"), piece.path.argument}};
    if (!piece.header) {
        object[QStringLiteral("reason")] = piece.error.code;
        object[QStringLiteral("message")] = piece.error.message;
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
    // Counted wider than a disk number, which would never pass the last one a header can name.
    for (int number = 1; number <= LastDiskListed(report); ++number) {
        const qint16 disk = qint16(number);
        QJsonObject entry{{QStringLiteral("disk"), disk}};
        const auto there = report.disks.find(disk);
        if (there == report.disks.end()) {
            entry[QStringLiteral("state")] = QStringLiteral("missing");
        } else {
            const int index = there->second;
            const Reason reason = ReasonsOf(report, index);
            entry[QStringLiteral("file")] = pieces[std::size_t(index)].path.argument;
            entry[QStringLiteral("state")] =
                reason.isEmpty() ? QStringLiteral("sound") : QStringLiteral("refused");
            if (!reason.isEmpty()) {
                entry[QStringLiteral("reason")] = reason.code;
                entry[QStringLiteral("message")] = reason.message;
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
            const Reason reason = ReasonsOf(report, int(i));
            others.append(QJsonObject{{QStringLiteral("file"), pieces[i].path.argument},
                                      {QStringLiteral("reason"), reason.code},
                                      {QStringLiteral("message"), reason.message}});
        }
    }
    object[QStringLiteral("others")] = others;
    object[QStringLiteral("complete")] = report.Complete();
    return object;
}

}  // namespace porukano::cli
