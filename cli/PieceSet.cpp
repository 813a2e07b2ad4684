#include "cli/PieceSet.h"

#include "cli/Printable.h"

#include "cli/TerminalTexts.h"
#include "engine/header/Crc32.h"
#include "engine/run/PieceSet.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace porukano::cli {

namespace {

using platform::File;
using platform::FileError;

bool SameSplit(const PieceHeader& a, const PieceHeader& b) {
    return a.SplitStamp == b.SplitStamp;
}

int ChooseReference(const std::vector<PieceRead>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& header = pieces[i].header;
        if (header && header->PieceNumber == 1 && IsFinished(*header)) {
            return int(i);
        }
    }
    // The pieces of each split counted once, not every piece against every other: a set of
    // thousands of pieces is read in n log n.
    std::map<QString, int> perSplit;
    for (const PieceRead& piece : pieces) {
        if (piece.header) {
            ++perSplit[piece.header->SplitStamp];
        }
    }
    int best = -1;
    int bestCount = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& header = pieces[i].header;
        if (header && perSplit[header->SplitStamp] > bestCount) {
            best = int(i);
            bestCount = perSplit[header->SplitStamp];
        }
    }
    return best;
}

// What is wrong with a finished piece of the set by itself, or nothing.
Reason DamageOf(const PieceRead& piece, const PieceRead& reference) {
    const PieceHeader& header = *piece.header;
    if (header.FileName != reference.header->FileName || piece.fileSize != reference.fileSize) {
        return {QStringLiteral("header-differs"),
                texts::HeaderDiffers(Printable(header.FileName), piece.fileSize)};
    }
    const qint32 blocks = FileBlocks(piece.fileSize);
    if (!FitsItsFile(header, piece.fileSize)) {
        return {QStringLiteral("blocks-do-not-fit"),
                texts::BlocksDoNotFit(header.FirstBlock, header.LastBlock, blocks)};
    }
    const qint64 wanted = DataBytes(header, piece.fileSize);
    const qint64 there = piece.length - kHeaderSize;
    if (there < wanted) {
        return {QStringLiteral("data-short"), texts::DataShort(wanted, there)};
    }
    return {};
}

// The last piece keeps the CRC of the whole file: the pieces' own, put together, must give it.
// Pieces without a block have nothing to put in, and then nothing is compared.
void CheckWholeFile(const std::vector<PieceRead>& pieces, SetReport& report) {
    quint32 crc = 0;
    for (const auto& [disk, index] : report.disks) {
        if (report.integrity[std::size_t(index)] != IntegrityState::Valid) {
            return;
        }
        const PieceRead& piece = pieces[std::size_t(index)];
        crc = FileCrcAfter(crc, ReadIntegrity(piece.bytes)->DataCrc, *piece.header, piece.fileSize);
    }
    const int last = report.disks.at(*report.count);
    if (crc != ReadIntegrity(pieces[std::size_t(last)].bytes)->FileCrc) {
        report.findings.push_back(
            {last,
             *report.count,
             {QStringLiteral("whole-file-crc-differs"),
              texts::WholeFileCrcDiffers(ReadIntegrity(pieces[std::size_t(last)].bytes)->FileCrc,
                                         crc)}});
    }
}

}  // namespace

QString FileErrorCode(const platform::FileError& error) {
    if (error.accessRefused()) {
        return QStringLiteral("access-refused");
    }
    switch (error.number()) {
        case platform::ErrFileNotFound:
            return QStringLiteral("not-found");
        case platform::ErrPathNotFound:
            return QStringLiteral("path-not-found");
        case platform::ErrPermissionDenied:
            return QStringLiteral("permission-denied");
        case platform::ErrDeviceIO:
            return QStringLiteral("io-error");
        case platform::ErrDiskNotReady:
            return QStringLiteral("not-ready");
        case platform::ErrNotRegularFile:
            return QStringLiteral("not-a-regular-file");
        default:
            return QStringLiteral("file-error-%1").arg(error.number());
    }
}

PieceRead ReadPiece(const NamedPath& path) {
    PieceRead piece;
    piece.path = path;
    try {
        if (platform::DirExists(path.dos)) {
            piece.error = {QStringLiteral("is-directory"), texts::IsAFolder()};
            return piece;
        }
        File file = File::openRead(path.dos);
        piece.length = file.length();
        piece.bytes = ReadHeaderBytes(file);
        file.close();
        const PieceHeader header = DecodeHeader(piece.bytes);
        const std::optional<qint64> size = SplitFileSize(header, ReadIntegrity(piece.bytes));
        // A size of -1 is believed only from a sound version 2 block.
        if (!size) {
            piece.error = {QStringLiteral("size-unreadable"), texts::SizeNotReadableInHeader()};
            return piece;
        }
        if (!IsPiece(header, *size)) {
            piece.error = {
                QStringLiteral("not-a-piece"),
                texts::HeaderNumbersDoNotHold(header.PieceNumber, header.FirstBlock,
                                              header.LastBlock, header.LastPiece, *size)};
            return piece;
        }
        piece.header = header;
        piece.fileSize = *size;
    } catch (const FileError& error) {
        piece.error = error.number() == platform::ErrInputPastEnd
                          ? Reason{QStringLiteral("no-header"), texts::NoHeader()}
                          : Reason{FileErrorCode(error), error.text()};
    }
    return piece;
}

IntegrityState CheckIntegrity(const PieceRead& piece) {
    const std::optional<Integrity> block = ReadIntegrity(piece.bytes);
    if (!block) {
        // A header that claims its block and fails it is damaged, not a piece without a check.
        return ClaimsIntegrity(piece.bytes) ? IntegrityState::Damaged : IntegrityState::Absent;
    }
    const PieceHeader& header = *piece.header;
    // Only a finished piece whose blocks lie within its file has data a block could be of.
    if (!IsFinished(header) || !IsPiece(header, piece.fileSize) ||
        header.LastBlock > FileBlocks(piece.fileSize)) {
        return IntegrityState::Damaged;
    }
    const qint64 wanted = DataBytes(header, piece.fileSize);
    try {
        File file = File::openRead(piece.path.dos);
        file.seek(kHeaderSize);
        std::vector<char> buffer(std::size_t(1) << 16);
        quint32 crc = 0;
        qint64 got = 0;
        while (got < wanted) {
            const qint64 n =
                file.read(buffer.data(), std::min<qint64>(qint64(buffer.size()), wanted - got));
            if (n <= 0) {
                return IntegrityState::Damaged;
            }
            crc = Crc32(crc, buffer.data(), n);
            got += n;
        }
        file.close();
        return crc == block->DataCrc ? IntegrityState::Valid : IntegrityState::Damaged;
    } catch (const FileError&) {
        return IntegrityState::Damaged;
    }
}

SetReport CheckSet(const std::vector<PieceRead>& pieces, bool readData) {
    SetReport report;
    report.integrity.assign(pieces.size(), IntegrityState::NotChecked);
    report.reference = ChooseReference(pieces);
    const auto find = [&](int piece, const Reason& reason) {
        const auto& header = pieces[std::size_t(piece)].header;
        report.findings.push_back({piece, header ? header->PieceNumber : qint16(0), reason});
    };

    // Each piece by itself, and which disk of the set it is.
    std::set<qint16> lastPieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int index = int(i);
        const PieceRead& piece = pieces[i];
        if (!piece.header) {
            find(index, piece.error);
            continue;
        }
        const PieceHeader& header = *piece.header;
        const PieceRead& referencePiece = pieces[std::size_t(report.reference)];
        const PieceHeader& reference = *referencePiece.header;
        if (!SameSplit(header, reference)) {
            find(index,
                 {QStringLiteral("other-split"),
                  texts::OtherSplit(Printable(header.FileName), Printable(header.SplitStamp))});
            continue;
        }
        const auto taken = report.disks.find(header.PieceNumber);
        if (taken != report.disks.end()) {
            find(index, {QStringLiteral("same-disk"),
                         texts::SameDiskAs(pieces[std::size_t(taken->second)].path.argument,
                                           header.PieceNumber)});
            continue;
        }
        report.disks[header.PieceNumber] = index;
        if (!IsFinished(header)) {
            find(index, {QStringLiteral("unfinished"), texts::UnfinishedDisk()});
            continue;
        }
        Reason damage = DamageOf(piece, referencePiece);
        if (damage.isEmpty() && readData) {
            report.integrity[i] = CheckIntegrity(piece);
            const PieceRead& first = pieces[std::size_t(report.reference)];
            const bool firstChecked =
                first.header->PieceNumber == 1 && ReadIntegrity(first.bytes).has_value();
            if (ClaimsIntegrity(piece.bytes) && !ReadIntegrity(piece.bytes)) {
                damage = {QStringLiteral("header-damaged"), texts::HeaderDamaged()};
            } else if (report.integrity[i] == IntegrityState::Damaged) {
                damage = {QStringLiteral("data-damaged"), texts::DataDamaged()};
            } else if (report.integrity[i] == IntegrityState::Absent && firstChecked) {
                // Every piece of a split carries its check once disk 1 does.
                damage = {QStringLiteral("check-missing"), texts::CheckMissing()};
            }
        }
        if (!damage.isEmpty()) {
            find(index, damage);
            continue;
        }
        if (header.LastPiece > 0) {
            lastPieces.insert(header.PieceNumber);
        }
    }
    if (report.reference < 0) {
        return report;
    }

    // Together: the disks up to the last, each continuing the one before.
    if (!lastPieces.empty()) {
        report.count = *lastPieces.begin();
    }
    const qint16 highest = report.disks.empty() ? 0 : report.disks.rbegin()->first;
    // Counted wider than a disk number: a header numbered 32767 would otherwise have it count on
    // past the last number a header can hold, and list missing disks without end.
    for (int disk = 1; disk <= (report.count ? *report.count : highest); ++disk) {
        if (!report.disks.count(qint16(disk))) {
            report.missing.push_back(qint16(disk));
        }
    }
    for (const auto& [disk, index] : report.disks) {
        const PieceHeader& header = *pieces[std::size_t(index)].header;
        if (report.count && disk > *report.count) {
            find(index, {QStringLiteral("after-last-disk"), texts::AfterLastDisk(*report.count)});
            continue;
        }
        if (!IsFinished(header)) {
            continue;
        }
        if (disk == 1 && header.FirstBlock != 1) {
            find(index, {QStringLiteral("first-block-not-one"),
                         texts::FirstBlockNotOne(header.FirstBlock)});
            continue;
        }
        const auto before = report.disks.find(qint16(disk - 1));
        if (before == report.disks.end()) {
            continue;
        }
        const PieceHeader& previous = *pieces[std::size_t(before->second)].header;
        if (IsFinished(previous) &&
            !ContinuesAt(header, disk, previous.LastBlock + 1, previous.SplitStamp)) {
            find(index, {QStringLiteral("does-not-continue"),
                         texts::DoesNotContinue(qint16(disk - 1), previous.LastBlock + 1,
                                                header.FirstBlock)});
        }
    }
    if (readData && report.count && report.missing.empty() && report.findings.empty()) {
        CheckWholeFile(pieces, report);
    }
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.piece < b.piece; });
    return report;
}

}  // namespace porukano::cli
