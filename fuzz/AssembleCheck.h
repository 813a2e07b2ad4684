#pragma once
// What must hold when disk 1 of a set holds arbitrary bytes and disk 2 a piece derived from
// them: the assemble neither crashes nor writes anywhere but its target file, and it reports
// "ファイルの組立てを終了しました" only for a rebuilt file that holds exactly the blocks the
// headers promise. Shared by the fuzz target and the test that replays its seed corpus; returns
// "" when everything holds, else what broke.

#include "engine/header/PieceHeader.h"
#include "engine/header/PlainName.h"
#include "fuzz/FuzzDrives.h"
#include "fuzz/FuzzUser.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/RemovableMedia.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <QRegularExpression>
#include <QSignalBlocker>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace porukano::fuzzcheck {

namespace assemble_detail {

constexpr int kBlock = 512;
const QString kFinished = QStringLiteral("ファイルの組立てを終了しました");
const QString kInterrupted = QStringLiteral("ファイルの組立てを中断しました");

inline PieceHeader HeaderOf(const QByteArray& piece) {
    HeaderBytes raw{};
    std::memcpy(raw.data(), piece.constData(), raw.size());
    return DecodeHeader(raw);
}

// Disk 2 carries as many blocks as disk 1 claims, right after them, and is the last piece.
inline QByteArray SecondDiskFrom(const QByteArray& first) {
    QByteArray second = first;
    if (second.size() < kHeaderSize) {
        return second;
    }
    const PieceHeader h = HeaderOf(first);
    auto* b = reinterpret_cast<uchar*>(second.data());
    // Unsigned, so that headers near the limits wrap instead of overflowing.
    const quint32 firstBlock = quint32(h.LastBlock) + 1u;
    const quint32 lastBlock = firstBlock + (quint32(h.LastBlock) - quint32(h.FirstBlock));
    qToLittleEndian<qint16>(2, b + 278);
    qToLittleEndian<quint32>(firstBlock, b + 296);
    qToLittleEndian<quint32>(lastBlock, b + 300);
    qToLittleEndian<qint16>(1, b + 304);
    return second;
}

// What a rebuilt file must be, read from the disks by the rules of the set: every block but the
// set's last is whole; the last is cut to what the file's size leaves.
struct Promise {
    bool complete = false;   // the disks hold a whole set, as the user offers them
    QByteArray whole;        // every block before the set's last
    QByteArray lastOnDisk;   // the bytes the last piece holds from the set's last block on
    qint64 lastWanted = -1;  // bytes of the last block by the size; -1 when outside 1..512
};

// The CRC-32 of bytes, as zlib computes it: a second opinion beside the program's own.
inline quint32 ZlibCrc(const QByteArray& bytes) {
    return quint32(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// What a piece with a valid integrity block promises of itself: the bytes a reader takes from it
// (its blocks, the file's last one cut at the file's size) have its DataCrc.
inline bool TrueToItsCheck(const QByteArray& piece, const PieceHeader& h, qint64 total) {
    HeaderBytes raw{};
    std::memcpy(raw.data(), piece.constData(), kHeaderSize);
    const std::optional<Integrity> check = ReadIntegrity(raw);
    if (!check) {
        return true;
    }
    const qint64 from = (qint64(h.FirstBlock) - 1) * kBlock;
    const qint64 taken =
        std::clamp<qint64>(total - from, 0, (qint64(h.LastBlock) - h.FirstBlock + 1) * kBlock);
    return ZlibCrc(piece.mid(kHeaderSize, taken)) == check->DataCrc;
}

// How a header stands to its integrity block, read from its bytes here rather than by the
// program's codec: the mark "PKNi" and version 1 or 2 claim the block, and a claimed block is
// whole only when its HeaderCrc is the CRC-32 of bytes 0 to 319 (in version 2, and then of the
// bytes behind the HeaderCrc to the header's end).
enum class Block { None, Whole, Broken };

inline Block BlockOf(const QByteArray& piece) {
    const quint16 version = qFromLittleEndian<quint16>(piece.constData() + 310);
    if (piece.mid(306, 4) != QByteArrayLiteral("PKNi") || (version != 1 && version != 2)) {
        return Block::None;
    }
    const QByteArray covered =
        version == 1 ? piece.left(320) : piece.left(320) + piece.mid(324, kHeaderSize - 324);
    return qFromLittleEndian<quint32>(piece.constData() + 320) == ZlibCrc(covered) ? Block::Whole
                                                                                   : Block::Broken;
}

// The file's size as a piece's header gives it: from a sound version 2 block, else TotalSize;
// nothing for a TotalSize of -1 without one, or a size past what block numbers reach.
inline std::optional<qint64> SizeOf(const QByteArray& piece, const PieceHeader& h) {
    HeaderBytes raw{};
    std::memcpy(raw.data(), piece.constData(), kHeaderSize);
    const std::optional<Integrity> check = ReadIntegrity(raw);
    if (check && check->Version == 2) {
        if (check->FileSize > quint64(kMaxFileSize)) {
            return std::nullopt;
        }
        return qint64(check->FileSize);
    }
    if (h.TotalSize == -1) {
        return std::nullopt;
    }
    return h.TotalSize;
}

inline Promise PromiseOf(const std::vector<QByteArray>& disks) {
    Promise promise;
    qint64 next = 1;
    QString stamp;
    qint64 total = 0;
    Block diskOne = Block::None;
    for (std::size_t n = 1; n <= disks.size(); ++n) {
        const QByteArray& piece = disks[n - 1];
        if (piece.size() < kHeaderSize) {
            return promise;
        }
        // A claimed block that fails its own check is a damaged header, and once disk 1 has a
        // whole block every piece of its set has one: anything else is a damaged disk.
        const Block block = BlockOf(piece);
        if (block == Block::Broken || (diskOne == Block::Whole && block != Block::Whole)) {
            return promise;
        }
        if (n == 1) {
            diskOne = block;
        }
        const PieceHeader h = HeaderOf(piece);
        // A piece whose check does not hold, or whose size cannot be believed, is a damaged
        // disk: asked for again, never taken.
        const std::optional<qint64> size = SizeOf(piece, h);
        if (!size || !TrueToItsCheck(piece, h, n == 1 ? *size : total)) {
            return promise;
        }
        if (n == 1) {
            stamp = h.SplitStamp;
            total = *size;
        }
        if (h.PieceNumber != qint64(n) || h.FirstBlock != next || h.LastBlock < h.FirstBlock ||
            h.SplitStamp != stamp) {
            return promise;
        }
        for (qint64 block = h.FirstBlock; block <= h.LastBlock; ++block) {
            const qint64 at = kHeaderSize + (block - h.FirstBlock) * kBlock;
            if (block == h.LastBlock && h.LastPiece > 0) {
                promise.lastOnDisk = piece.mid(at, kBlock);
                const qint64 wanted = total - (block - 1) * kBlock;
                promise.lastWanted = wanted >= 1 && wanted <= kBlock ? wanted : -1;
                promise.complete = promise.lastWanted < 0 || promise.lastOnDisk.size() >= wanted;
                // The last piece's check also names the whole file.
                HeaderBytes raw{};
                std::memcpy(raw.data(), piece.constData(), kHeaderSize);
                if (const auto check = ReadIntegrity(raw); check && promise.complete) {
                    const QByteArray file =
                        promise.whole +
                        (promise.lastWanted < 0 ? QByteArray() : promise.lastOnDisk.left(wanted));
                    promise.complete = ZlibCrc(file) == check->FileCrc;
                }
                return promise;
            }
            if (at + kBlock > piece.size()) {
                return promise;
            }
            promise.whole += piece.mid(at, kBlock);
        }
        next = qint64(h.LastBlock) + 1;
    }
    return promise;
}

inline int OpenDescriptors() {
    int n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
        ++n;
    }
    return n;
}

// What the Start handler does before it calls the operation: StartPush goes down (StopPush up
// with it) without its handler running again, and ProcessMode names the operation.
inline void PressStart(qint16 mode) {
    auto* start = TheBackupForm().StartPush;
    const QSignalBlocker quiet(start);
    start->setValue(true);
    ProcessMode = mode;
}

inline std::string Describe(const QStringList& boxes) {
    return boxes.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace assemble_detail

inline std::string CheckAssembleInput(const std::uint8_t* data, std::size_t size,
                                      FuzzDrives& drives) {
    using namespace assemble_detail;
    const QByteArray first(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<QByteArray> disks{first, SecondDiskFrom(first)};
    const std::string pieceName = "DATA.pkn";
    drives.clearC();
    platform::SimulatedDrive& drive = drives.freshDisks(disks, pieceName);

    // The Start handler takes the name from the chosen piece's header, as it stands there.
    const QString name =
        size >= std::size_t(kHeaderSize) ? HeaderOf(first).FileName : QStringLiteral("DATA.BIN");
    SourcePath = QStringLiteral("A:\\");
    SourceFileName = QString::fromStdString(pieceName);
    TargetPath = drives.outDir();
    TargetFileName = name;

    FuzzUser user;
    static const QRegularExpression prompt(
        QStringLiteral("^ディスク #(\\d+) をセットしてください$"));
    std::vector<bool> offered(disks.size() + 1, false);
    // Each disk is offered once, at the first prompt for it; any further prompt is cancelled,
    // and so is everything once the run has shown more boxes than a set of two disks needs.
    user.answer = [&](const QString& text, int) {
        if (user.boxes.size() > 20) {
            return int(platform::IdCancel);
        }
        const auto match = prompt.match(text);
        if (!match.hasMatch()) {
            return int(platform::IdOk);
        }
        const std::size_t n = match.captured(1).toULong();
        if (n < 1 || n > disks.size() || offered[n]) {
            return int(platform::IdCancel);
        }
        offered[n] = true;
        drive.insert(int(n) - 1);
        return int(platform::IdOk);
    };

    // The removable media the drive lists ask for are the program's own for its lifetime,
    // made once on first use; only what a run leaves open counts.
    platform::Media();
    const int descriptors = OpenDescriptors();
    PressStart(2);
    RunAssemble();

    if (ProcessMode != 0) {
        return "ProcessMode is " + std::to_string(ProcessMode) + " after the assemble";
    }
    if (!TheBackupForm().StopPush->value()) {
        return "StopPush is up after the assemble";
    }
    if (ExecFormExists() && TheExecForm().isVisible()) {
        return "the progress window is still shown";
    }
    if (OpenDescriptors() != descriptors) {
        return "file descriptors leaked: " + std::to_string(descriptors) + " before, " +
               std::to_string(OpenDescriptors()) + " after";
    }
    for (std::size_t i = 0; i < disks.size(); ++i) {
        const auto onDisk = FilesBelow(drive.disk(int(i))->root());
        if (onDisk.size() != 1 || onDisk[0].first != pieceName || onDisk[0].second != disks[i]) {
            return "disk " + std::to_string(i + 1) + " was changed";
        }
    }

    // Nothing may appear on C: but the rebuilt file in C:\OUT\, under the plain name it was given.
    const bool plain = IsPlainFileName(name);
    std::optional<std::filesystem::path> target;
    if (plain) {
        try {
            target = platform::DriveTable::instance().resolve(drives.outDir() + name).path;
        } catch (const platform::FileError&) {
        }
    }
    const auto onC = FilesBelow(drives.cHost());
    QByteArray rebuilt;
    bool rebuiltExists = false;
    for (const auto& [path, bytes] : onC) {
        if (path == "OUT/") {
            continue;
        }
        if (target && drives.cHost() / path == *target) {
            rebuilt = bytes;
            rebuiltExists = true;
            continue;
        }
        return "the assemble of " + name.toStdString() + " left " + path + " on C:";
    }

    const bool finished = user.boxes.contains(kFinished);
    const bool interrupted = user.boxes.contains(kInterrupted);
    if (finished && (interrupted || user.boxes.last() != kFinished)) {
        return "a finished assemble showed more: " + Describe(user.boxes);
    }
    if (interrupted && rebuiltExists) {
        return "an interrupted assemble left its rebuilt file";
    }
    const Promise promise = PromiseOf(disks);
    if (finished) {
        if (!plain || !rebuiltExists || !promise.complete) {
            return "the assemble reported success for a set it could not rebuild";
        }
        if (!rebuilt.startsWith(promise.whole)) {
            return "the rebuilt file does not hold the blocks of the pieces";
        }
        const QByteArray last = rebuilt.mid(promise.whole.size());
        const bool exact = promise.lastWanted < 0
                               ? promise.lastOnDisk.startsWith(last)
                               : last == promise.lastOnDisk.left(promise.lastWanted);
        if (!exact) {
            return "the last block of the rebuilt file is not the set's last block";
        }
    }
    // A whole set with a name the host can hold must rebuild.
    const bool ordinaryName = plain && target && name.toUtf8().size() <= 255;
    if (!finished && promise.complete && promise.lastWanted > 0 && ordinaryName) {
        return "a whole set was not rebuilt: " + Describe(user.boxes);
    }
    return {};
}

}  // namespace porukano::fuzzcheck
