/*
 * Serves the rebuild's reads by offset, so that its callers need not know where the bytes lie. A
 * slice starts on the recovery disk; KeepOnHost turns it into one whose OnHost flag sends later
 * Open and Read calls to the copy. On the drive side, a disk that has gone becomes DriveGone,
 * which RebuildDialogue answers by asking for the disk again, while other file errors become
 * MissingFileError. Kept pieces are put together from the header in memory and the partial file.
 */
#include "engine/run/RebuildReads.h"

#include "engine/par2/Par2Stripes.h"
#include "engine/run/PieceSet.h"
#include "platform/files/FileError.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>

namespace porukano::rebuilding {

namespace {

using platform::File;
using platform::FileError;

// The part of a file the second MD5 of its description covers.
constexpr qint64 kFirstPart = 16384;

qint64 ReadFully(MediumReader& reader, File& file, qint64 offset, char* into, qint64 n) {
    file.seek(offset);
    return reader.ReadAll(file, into, n);
}

File OpenOnHost(const QString& path) {
    try {
        return File::openRead(path);
    } catch (const FileError& error) {
        throw MissingFileError{error, false};
    }
}

}  // namespace

SliceInHand SliceCopies::KeepOnHost(const SliceInHand& slice, qint64 sliceSize) {
    // A copy broken off stays listed, so the next try gets a new number: if copy 1 fails halfway,
    // the retry is copy 2.
    const QString name = CopyName(int(Copies.size()) + 1);
    File copy;
    try {
        copy = File::create(name);
    } catch (const FileError& error) {
        throw MissingFileError{error, true};
    }
    Copies.push_back(name);
    std::vector<char> buffer(static_cast<std::size_t>(par2::kStripeSize));
    File from = OpenOnDrive(slice.Path);
    for (qint64 done = 0; done < sliceSize;) {
        const qint64 n = std::min<qint64>(par2::kStripeSize, sliceSize - done);
        ReadOnDrive(from, slice.DataOffset + done, buffer.data(), n);
        // Caught apart from the read above, so that a failing host disk is not taken for a
        // recovery disk pulled out.
        try {
            copy.write(buffer.data(), n);
        } catch (const FileError& error) {
            throw MissingFileError{error, true};
        }
        done += n;
        if (FrontEnd.Yield()) {
            throw RunStopped{};
        }
    }
    try {
        copy.close();
    } catch (const FileError& error) {
        throw MissingFileError{error, true};
    }
    // The copy holds the slice's data alone, hence offset 0; Read relies on this and adds no
    // DataOffset for a slice on the host.
    return SliceInHand{slice.Exponent, name, 0, true};
}

File SliceCopies::Open(const SliceInHand& slice) const {
    return slice.OnHost ? OpenOnHost(slice.Path) : OpenOnDrive(slice.Path);
}

void SliceCopies::Read(const SliceInHand& slice, File& file, qint64 offset, char* into, qint64 n) {
    if (!slice.OnHost) {
        ReadOnDrive(file, slice.DataOffset + offset, into, n);
        return;
    }
    try {
        if (ReadFully(Medium, file, offset, into, n) != n) {
            throw FileError(platform::ErrInputPastEnd, slice.Path);
        }
    } catch (const FileError& error) {
        throw MissingFileError{error, false};
    }
}

File SliceCopies::OpenOnDrive(const QString& path) {
    try {
        return File::openRead(path);
    } catch (const FileError& error) {
        // With another disk in the drive the path may simply not exist, so a missing file counts
        // as the disk having gone.
        if (error.number() == platform::ErrDiskNotReady ||
            error.number() == platform::ErrFileNotFound ||
            error.number() == platform::ErrPathNotFound) {
            throw DriveGone{};
        }
        throw MissingFileError{error, false};
    }
}

void SliceCopies::ReadOnDrive(File& file, qint64 offset, char* into, qint64 n) {
    try {
        // A short read counts as the disk gone too; DriveGone is no FileError, so the handler
        // below lets it through.
        if (ReadFully(Medium, file, offset, into, n) != n) {
            throw DriveGone{};
        }
    } catch (const FileError& error) {
        if (error.number() == platform::ErrDiskNotReady) {
            throw DriveGone{};
        }
        throw MissingFileError{error, false};
    }
}

void KeptReads::Read(qint16 disk, qint64 fileSize, qint64 offset, char* into, qint64 n) {
    const KeptPiece& kept = Job.Kept.at(disk);
    std::memset(into, 0, std::size_t(n));
    if (offset < kHeaderSize) {
        const qint64 part = std::min<qint64>(n, kHeaderSize - offset);
        std::memcpy(into, kept.Bytes.data() + offset, std::size_t(part));
        into += part;
        offset += part;
        n -= part;
    }
    const qint64 bytes = DataBytes(kept.Header, fileSize);
    // With 100 data bytes, a read of 200 starting 40 into them wants 60; the other 140 stay zero
    // from the memset. An offset past the end wants none.
    const qint64 wanted = std::clamp<qint64>(kHeaderSize + bytes - offset, 0, n);
    if (wanted == 0) {
        return;
    }
    try {
        if (!Partial.isOpen()) {
            Partial = File::openRead(Job.PartialName);
        }
        // Blocks count from 1: a piece whose first block is 3 has its data two blocks into the
        // partial file.
        const qint64 at = qint64(kept.Header.FirstBlock - 1) * BlockSize + offset - kHeaderSize;
        if (ReadFully(Medium, Partial, at, into, wanted) != wanted) {
            throw FileError(platform::ErrInputPastEnd, Job.PartialName);
        }
    } catch (const FileError& error) {
        throw MissingFileError{error, true};
    }
}

QByteArray KeptReads::FirstPartMd5(qint16 disk, qint64 fileSize) {
    const KeptPiece& kept = Job.Kept.at(disk);
    const qint64 length = kHeaderSize + DataBytes(kept.Header, fileSize);
    // A piece shorter than the first part is hashed at its own length, without zeros added.
    const qint64 n = std::min<qint64>(kFirstPart, length);
    std::vector<char> bytes(std::size_t(n), 0);
    Read(disk, fileSize, 0, bytes.data(), n);
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), n), QCryptographicHash::Md5);
}

}  // namespace porukano::rebuilding
