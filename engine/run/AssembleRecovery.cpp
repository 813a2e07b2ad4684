#include "engine/run/AssembleRecovery.h"

#include "engine/header/Crc32.h"
#include "engine/medium/MediumReader.h"
#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Folder.h"
#include "engine/par2/Par2Stripes.h"
#include "engine/run/MediumInput.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceSet.h"
#include "engine/run/RecoveryLayout.h"
#include "platform/files/FileSystem.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace porukano {
namespace {

using platform::File;
using platform::FileError;

// The part of a file the second MD5 of its description covers.
constexpr qint64 kFirstPart = 16384;

// The recovery disk read during the rebuild went out of the drive.
struct DriveGone {};

// A recovery slice in hand: on the recovery disk in the drive, or copied to the host.
struct SliceInHand {
    quint32 Exponent = 0;
    QString Path;
    qint64 DataOffset = 0;
    bool OnHost = false;
};

qint64 ReadFully(MediumReader& reader, File& file, qint64 offset, char* into, qint64 n) {
    file.seek(offset);
    return reader.ReadAll(file, into, n);
}

class MissingRun {
  public:
    MissingRun(const MissingDisksJob& job, OperationFrontEnd& frontEnd)
        : Job(job), FrontEnd(frontEnd), FileSize(job.FileSize), Medium(frontEnd) {}

    MissingResult Run() {
        try {
            return RunPasses();
        } catch (const RunStopped&) {
            // A stop while a recovery disk (or the partial file's disk) kept a read waiting.
            return MissingResult{RecoveryOutcome::Stopped, {}};
        }
    }

    SetCount Count() {
        Counting = true;
        try {
            for (;;) {
                const qint16 disk = NextRecoveryDisk();
                FrontEnd.ShowRecoveryStage(disk, DiskStage::Preparing);
                const Answer answer = FrontEnd.AskForRecoveryDisk(disk);
                if (answer != Answer::Ok) {
                    FrontEnd.Stop();
                    return SetCount{answer == Answer::Unavailable ? RecoveryOutcome::Unavailable
                                                                  : RecoveryOutcome::Stopped};
                }
                FrontEnd.ShowRecoveryStage(disk, DiskStage::Working);
                if (Take(disk)) {
                    return SetCount{RecoveryOutcome::Done, Places.rbegin()->first};
                }
            }
        } catch (const RunStopped&) {
            return SetCount{RecoveryOutcome::Stopped};
        }
    }

  private:
    MissingResult RunPasses() {
        MissingResult result;
        for (;;) {
            if (!GatherSlices(result)) {
                return result;
            }
            try {
                Rebuild(result);
                result.Outcome = RecoveryOutcome::Done;
                return result;
            } catch (const DriveGone&) {
                // The slice read from the drive is asked for again; the rebuilt bytes are
                // written over by the next pass.
                FrontEnd.Beep();
                InHand.pop_back();
            } catch (const RunStopped&) {
                result.Outcome = RecoveryOutcome::Stopped;
                return result;
            }
        }
    }

    // Asks for recovery disks until as many slices are in hand as pieces are missing. False
    // when the user stopped or had no disk to give (result says which).
    bool GatherSlices(MissingResult& result) {
        bool inDrive = Job.RecoveryDiskInDrive;
        while (!Set || InHand.size() < Lost.size()) {
            const qint16 disk = NextRecoveryDisk();
            // The disk the set's count was read from is taken as it is; if it does not serve
            // after all, it is asked for as any other.
            if (!std::exchange(inDrive, false)) {
                FrontEnd.ShowRecoveryStage(disk, DiskStage::Preparing);
                const Answer answer = FrontEnd.AskForRecoveryDisk(disk);
                if (answer != Answer::Ok) {
                    result.Outcome = answer == Answer::Unavailable ? RecoveryOutcome::Unavailable
                                                                   : RecoveryOutcome::Stopped;
                    FrontEnd.Stop();
                    return false;
                }
            }
            FrontEnd.ShowRecoveryStage(disk, DiskStage::Working);
            std::optional<SliceInHand> slice = Take(disk);
            if (!slice) {
                continue;
            }
            // Only the last slice is read where it lies: the others leave with their disks.
            if (InHand.size() + 1 < Lost.size()) {
                try {
                    slice = KeepOnHost(*slice);
                } catch (const DriveGone&) {
                    FrontEnd.Beep();
                    continue;
                } catch (const RunStopped&) {
                    result.Outcome = RecoveryOutcome::Stopped;
                    return false;
                }
            }
            InHand.push_back(*slice);
        }
        return true;
    }

    // The lowest recovery disk whose slice is not in hand yet: recovery disk e + 1 carries the
    // slice of exponent e.
    qint16 NextRecoveryDisk() const {
        for (qint16 disk = 1;; ++disk) {
            const bool held = std::any_of(InHand.begin(), InHand.end(), [disk](const auto& s) {
                return s.Exponent == quint32(disk - 1);
            });
            if (!held) {
                return disk;
            }
        }
    }

    // The slice of the disk in the drive, when it is a recovery disk of this set with one not in
    // hand; otherwise the user is told why not, and nothing.
    std::optional<SliceInHand> Take(qint16 disk) {
        par2::FoundRecovery found;
        try {
            QStringList paths = par2::FolderRecoveryFiles(Job.RecoveryFolder, Job.PieceName);
            if (paths.isEmpty()) {
                for (const QString& name :
                     platform::Files(Job.RecoveryFolder, QStringLiteral("*.par2"))) {
                    paths << Job.RecoveryFolder + name;
                }
            }
            if (paths.isEmpty()) {
                FrontEnd.RecoveryDiskRefused(disk, DiskRefusal::NoPiece);
                return std::nullopt;
            }
            MediumInput input(Medium);
            found = par2::ReadRecoveryFiles(paths, &input);
        } catch (const FileError& error) {
            if (error.number() == platform::ErrDiskNotReady) {
                FrontEnd.Beep();
                return std::nullopt;
            }
            if (error.number() == platform::ErrPathNotFound ||
                error.number() == platform::ErrFileNotFound) {
                FrontEnd.RecoveryDiskRefused(disk, DiskRefusal::NoPiece);
                return std::nullopt;
            }
            throw MissingFileError{error, false};
        }
        if (!found.Set) {
            Damaged(disk);
            return std::nullopt;
        }
        if (!Set) {
            if (!Describe(*found.Set)) {
                FrontEnd.RecoveryDiskRefused(disk, DiskRefusal::OtherSet);
                return std::nullopt;
            }
        } else if (found.Set->SetId() != Set->SetId() || found.Set->SplitStamp != Set->SplitStamp) {
            FrontEnd.RecoveryDiskRefused(disk, DiskRefusal::OtherSet);
            return std::nullopt;
        }
        for (const par2::FoundSlice& slice : found.Slices) {
            const bool held = std::any_of(InHand.begin(), InHand.end(), [&](const auto& s) {
                return s.Exponent == slice.Exponent;
            });
            if (!held) {
                return SliceInHand{slice.Exponent, slice.Path, slice.DataOffset, false};
            }
        }
        if (found.Slices.empty()) {
            Damaged(disk);
        } else {
            FrontEnd.RecoveryDiskRefused(disk, DiskRefusal::OtherDisk);
        }
        return std::nullopt;
    }

    void Damaged(qint16 disk) {
        FrontEnd.Beep();
        FrontEnd.RecoveryDiskRefused(disk, DiskRefusal::Damaged);
    }

    // Takes the set the recovery data describe, when the pieces in hand are its pieces: where
    // every piece lies in the file and which are missing. Throws when more are missing than the
    // recovery disks make up for: that is certain from here on.
    bool Describe(const par2::Description& set) {
        // The recovery files of another split of the same name say so before anything is read.
        if (!set.SplitStamp.isEmpty() && !Job.Stamp.isEmpty() && set.SplitStamp != Job.Stamp) {
            return false;
        }
        const std::optional<SetLayout> layout = LayoutOf(set);
        if (!layout || (FileSize >= 0 && layout->FileSize != FileSize)) {
            return false;
        }
        FileSize = layout->FileSize;
        const std::map<qint16, PiecePlace>& places = layout->Places;
        for (const auto& [disk, kept] : Job.Kept) {
            const auto at = places.find(disk);
            if (at == places.end() || at->second.FirstBlock != kept.Header.FirstBlock ||
                at->second.Bytes != DataBytes(kept.Header, FileSize) ||
                FirstPartMd5(disk, kept) != set.Files[std::size_t(at->second.Slice)].Md5Of16k) {
                return false;
            }
        }
        Set = set;
        Places = places;
        // With no piece in hand, the rebuilt ones must be of the split the recovery files name.
        if (Job.Stamp.isEmpty()) {
            Stamp = set.SplitStamp;
        }
        // Read for the count alone, before the data disks are over: the disks not asked for yet
        // are not missing.
        if (Counting) {
            return true;
        }
        for (const auto& [disk, place] : Places) {
            if (!Job.Kept.count(disk)) {
                Lost.push_back(disk);
            }
        }
        if (Lost.size() > std::size_t(Job.RecoveryDisks)) {
            // The disks the user was asked for; the last one asked for may not have been there
            // to give.
            std::vector<qint16> named;
            for (qint16 disk : Lost) {
                if (disk <= Job.HighestAsked) {
                    named.push_back(disk);
                }
            }
            throw MissingFailure{OperationReason::TooManyMissing, named.empty() ? Lost : named};
        }
        return true;
    }

    QByteArray FirstPartMd5(qint16 disk, const KeptPiece& kept) {
        const qint64 length = kHeaderSize + DataBytes(kept.Header, FileSize);
        const qint64 n = std::min<qint64>(kFirstPart, length);
        std::vector<char> bytes(std::size_t(n), 0);
        ReadKept(disk, 0, bytes.data(), n);
        return QCryptographicHash::hash(QByteArrayView(bytes.data(), n), QCryptographicHash::Md5);
    }

    // The slice of a recovery disk copied to the host, so that the next recovery disk can go into
    // the drive.
    SliceInHand KeepOnHost(const SliceInHand& slice) {
        const QString name = Job.CopyName(int(Job.Copies.size()) + 1);
        File copy;
        try {
            copy = File::create(name);
        } catch (const FileError& error) {
            throw MissingFileError{error, true};
        }
        Job.Copies.push_back(name);
        std::vector<char> buffer(static_cast<std::size_t>(par2::kStripeSize));
        File from = OpenOnDrive(slice.Path);
        for (qint64 done = 0; done < qint64(Set->SliceSize);) {
            const qint64 n = std::min<qint64>(par2::kStripeSize, qint64(Set->SliceSize) - done);
            ReadOnDrive(from, slice.DataOffset + done, buffer.data(), n);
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
        return SliceInHand{slice.Exponent, name, 0, true};
    }

    static File OpenOnDrive(const QString& path) {
        try {
            return File::openRead(path);
        } catch (const FileError& error) {
            if (error.number() == platform::ErrDiskNotReady ||
                error.number() == platform::ErrFileNotFound ||
                error.number() == platform::ErrPathNotFound) {
                throw DriveGone{};
            }
            throw MissingFileError{error, false};
        }
    }

    void ReadOnDrive(File& file, qint64 offset, char* into, qint64 n) {
        try {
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

    // The bytes of the kept piece of `disk` from `offset` of its piece file: its header, then its
    // data where they lie in the partial file, then zeros.
    void ReadKept(qint16 disk, qint64 offset, char* into, qint64 n) {
        const KeptPiece& kept = Job.Kept.at(disk);
        std::memset(into, 0, std::size_t(n));
        if (offset < kHeaderSize) {
            const qint64 part = std::min<qint64>(n, kHeaderSize - offset);
            std::memcpy(into, kept.Bytes.data() + offset, std::size_t(part));
            into += part;
            offset += part;
            n -= part;
        }
        const qint64 bytes = DataBytes(kept.Header, FileSize);
        const qint64 wanted = std::clamp<qint64>(kHeaderSize + bytes - offset, 0, n);
        if (wanted == 0) {
            return;
        }
        try {
            if (!Reader.isOpen()) {
                Reader = File::openRead(Job.PartialName);
            }
            const qint64 at = qint64(kept.Header.FirstBlock - 1) * BlockSize + offset - kHeaderSize;
            if (ReadFully(Medium, Reader, at, into, wanted) != wanted) {
                throw FileError(platform::ErrInputPastEnd, Job.PartialName);
            }
        } catch (const FileError& error) {
            throw MissingFileError{error, true};
        }
    }

    void Rebuild(MissingResult& result) {
        std::vector<int> lostSlices;
        for (qint16 disk : Lost) {
            lostSlices.push_back(Places.at(disk).Slice);
        }
        std::map<int, qint16> diskOfSlice;
        for (const auto& [disk, place] : Places) {
            diskOfSlice[place.Slice] = disk;
        }
        std::vector<File> sources;
        std::vector<par2::RecoveryInput> recovery;
        for (const SliceInHand& slice : InHand) {
            sources.push_back(slice.OnHost ? OpenOnHost(slice.Path) : OpenOnDrive(slice.Path));
        }
        for (std::size_t r = 0; r < InHand.size(); ++r) {
            const SliceInHand slice = InHand[r];
            File* file = &sources[r];
            recovery.push_back(
                {slice.Exponent, [this, slice, file](qint64 offset, char* into, qint64 n) {
                     if (!slice.OnHost) {
                         ReadOnDrive(*file, slice.DataOffset + offset, into, n);
                         return;
                     }
                     try {
                         if (ReadFully(Medium, *file, offset, into, n) != n) {
                             throw FileError(platform::ErrInputPastEnd, slice.Path);
                         }
                     } catch (const FileError& error) {
                         throw MissingFileError{error, false};
                     }
                 }});
        }

        std::vector<HeaderBytes> headers(Lost.size());
        std::vector<quint32> crcs(Lost.size(), 0);
        qint64 keptBlocks = 0;
        for (const auto& [disk, kept] : Job.Kept) {
            keptBlocks += Places.at(disk).Blocks();
        }
        qint64 rebuiltBytes = 0;
        // The bar goes over the lost pieces as the kept ones are read for them (most of the
        // rebuild's time), not only as the rebuilt bytes come out at the end of each stripe.
        const qint64 fileBlocks = porukano::FileBlocks(FileSize);
        const qint64 lostBlocks = fileBlocks - keptBlocks;
        const qint64 toRead = qint64(Job.Kept.size()) * qint64(Set->SliceSize);
        qint64 keptRead = 0;
        qint64 shown = keptBlocks;
        const auto show = [&](qint64 blocks) {
            shown = std::max(shown, std::min(blocks, fileBlocks));
            ShowProgress(FrontEnd, shown, FileSize);
        };
        const par2::RebuildOutcome outcome = par2::Rebuild(
            *Set, lostSlices, recovery,
            [&](int slice, qint64 offset, char* into, qint64 n) {
                ReadKept(diskOfSlice.at(slice), offset, into, n);
                keptRead += n;
                if (toRead > 0) {
                    // Short of the end: the last blocks are shown once they are written.
                    show(keptBlocks +
                         qint64(double(lostBlocks) * 0.99 * double(keptRead) / double(toRead)));
                }
                if (FrontEnd.Yield()) {
                    throw RunStopped{};
                }
            },
            [&](int j, qint64 offset, const char* data, qint64 n) {
                if (offset < kHeaderSize) {
                    const qint64 part = std::min<qint64>(n, kHeaderSize - offset);
                    std::memcpy(headers[std::size_t(j)].data() + offset, data, std::size_t(part));
                    data += part;
                    offset += part;
                    n -= part;
                }
                if (n <= 0) {
                    return;
                }
                const PiecePlace& place = Places.at(Lost[std::size_t(j)]);
                crcs[std::size_t(j)] = Crc32(crcs[std::size_t(j)], data, n);
                try {
                    Job.Partial.seek(qint64(place.FirstBlock - 1) * BlockSize + offset -
                                     kHeaderSize);
                    Job.Partial.write(data, n);
                } catch (const FileError& error) {
                    throw MissingFileError{error, true};
                }
                rebuiltBytes += n;
                show(keptBlocks + rebuiltBytes / BlockSize);
            });
        if (outcome != par2::RebuildOutcome::Rebuilt) {
            throw MissingFailure{OperationReason::NotTheOriginal, {}};
        }
        for (std::size_t j = 0; j < Lost.size(); ++j) {
            result.Rebuilt[Lost[j]] = CheckedPiece(Lost[j], headers[j], crcs[j]);
        }
        CheckWholeFile(result.Rebuilt);
        ShowProgress(FrontEnd, porukano::FileBlocks(FileSize), FileSize);
        for (qint16 disk : Lost) {
            FrontEnd.PieceRebuilt(disk);
        }
    }

    static File OpenOnHost(const QString& path) {
        try {
            return File::openRead(path);
        } catch (const FileError& error) {
            throw MissingFileError{error, false};
        }
    }

    // A rebuilt piece is taken only as the piece of its disk its own checks say it is.
    KeptPiece CheckedPiece(qint16 disk, const HeaderBytes& bytes, quint32 dataCrc) {
        const std::optional<Integrity> check = ReadIntegrity(bytes);
        const PieceHeader header = DecodeHeader(bytes);
        const PiecePlace& place = Places.at(disk);
        const bool last = disk == Places.rbegin()->first;
        const bool sound = check && check->DataCrc == dataCrc &&
                           SplitFileSize(header, check) == FileSize && header.PieceNumber == disk &&
                           header.FirstBlock == place.FirstBlock &&
                           header.LastBlock == place.FirstBlock + place.Blocks() - 1 &&
                           header.LastPiece == (last ? 1 : 0) &&
                           (Job.Stamp.isEmpty() ? Stamp.isEmpty() || header.SplitStamp == Stamp
                                                : header.SplitStamp == Job.Stamp);
        if (!sound) {
            throw MissingFailure{OperationReason::NotTheOriginal, {}};
        }
        Stamp = header.SplitStamp;
        return KeptPiece{bytes, header, *check};
    }

    // The pieces' CRCs, in the order of their disks, give the whole file's; the last piece
    // carries what it must be.
    void CheckWholeFile(const std::map<qint16, KeptPiece>& rebuilt) {
        quint32 crc = 0;
        const KeptPiece* lastPiece = nullptr;
        for (const auto& [disk, place] : Places) {
            const auto kept = Job.Kept.find(disk);
            const KeptPiece& piece = kept != Job.Kept.end() ? kept->second : rebuilt.at(disk);
            crc = Crc32Combine(crc, piece.Check.DataCrc, place.Bytes);
            lastPiece = &piece;
        }
        if (lastPiece == nullptr || crc != lastPiece->Check.FileCrc) {
            throw MissingFailure{OperationReason::NotTheOriginal, {}};
        }
    }

    const MissingDisksJob& Job;
    OperationFrontEnd& FrontEnd;
    qint64 FileSize;
    std::optional<par2::Description> Set;
    std::map<qint16, PiecePlace> Places;
    std::vector<qint16> Lost;  // in the order of their disks
    std::vector<SliceInHand> InHand;
    QString Stamp;          // of the rebuilt pieces, when the run had none
    File Reader;            // the partial file, for the kept pieces' data
    bool Counting = false;  // the description read for the set's count alone
    // Every read of the rebuild: a recovery disk gives a stripe in seconds when it is slow.
    MediumReader Medium;
};

}  // namespace

SetCount ReadSetCount(const MissingDisksJob& job, OperationFrontEnd& frontEnd) {
    return MissingRun(job, frontEnd).Count();
}

MissingResult RebuildMissingDisks(const MissingDisksJob& job, OperationFrontEnd& frontEnd) {
    return MissingRun(job, frontEnd).Run();
}

}  // namespace porukano
