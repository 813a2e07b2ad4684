#include "engine/run/AssembleRecovery.h"

#include "engine/header/Crc32.h"
#include "engine/medium/MediumReader.h"
#include "engine/par2/Par2Stripes.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceSet.h"
#include "engine/run/RebuildDialogue.h"
#include "engine/run/RebuildReads.h"
#include "engine/run/RecoveryLayout.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

// The rebuild of the pieces a set lacks, in three parts: the talk that gathers the recovery
// slices and learns the set (RebuildDialogue), the reads of the slices and of the pieces in hand,
// slices copied to the host among them (RebuildReads), and here the rebuild itself and the run
// that ties them together.

namespace porukano {
namespace {

using platform::File;
using platform::FileError;
using rebuilding::DriveGone;
using rebuilding::KeptReads;
using rebuilding::RebuildDialogue;
using rebuilding::SliceCopies;
using rebuilding::SliceInHand;

// The missing pieces rebuilt into the partial file from the pieces in hand and the slices
// gathered, a stripe at a time, each checked against its CRCs and the whole file against the
// last piece's FileCrc. Throws MissingFailure when the result is not the original, DriveGone
// when the slice read from the drive went with its disk.
class PieceRebuild {
  public:
    PieceRebuild(const MissingDisksJob& job, OperationFrontEnd& frontEnd,
                 const RebuildDialogue& gathered, SliceCopies& copies, KeptReads& kept)
        : Job(job),
          FrontEnd(frontEnd),
          Copies(copies),
          Kept(kept),
          Set(gathered.Set()),
          Places(gathered.Places()),
          Lost(gathered.Lost()),
          InHand(gathered.InHand()),
          FileSize(gathered.SetFileSize()),
          Stamp(gathered.Stamp()) {}

    void Into(MissingResult& result) {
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
            sources.push_back(Copies.Open(slice));
        }
        for (std::size_t r = 0; r < InHand.size(); ++r) {
            const SliceInHand slice = InHand[r];
            File* file = &sources[r];
            recovery.push_back(
                {slice.Exponent, [this, slice, file](qint64 offset, char* into, qint64 n) {
                     Copies.Read(slice, *file, offset, into, n);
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
        const qint64 toRead = qint64(Job.Kept.size()) * qint64(Set.SliceSize);
        qint64 keptRead = 0;
        qint64 shown = keptBlocks;
        const auto show = [&](qint64 blocks) {
            shown = std::max(shown, std::min(blocks, fileBlocks));
            ShowProgress(FrontEnd, shown, FileSize);
        };
        const par2::RebuildOutcome outcome = par2::Rebuild(
            Set, lostSlices, recovery,
            [&](int slice, qint64 offset, char* into, qint64 n) {
                Kept.Read(diskOfSlice.at(slice), FileSize, offset, into, n);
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

  private:
    const MissingDisksJob& Job;
    OperationFrontEnd& FrontEnd;
    SliceCopies& Copies;
    KeptReads& Kept;
    const par2::Description& Set;
    const std::map<qint16, PiecePlace>& Places;
    const std::vector<qint16>& Lost;  // in the order of their disks
    const std::vector<SliceInHand>& InHand;
    const qint64 FileSize;
    QString Stamp;  // of the rebuilt pieces, when the run had none
};

// Gathers, rebuilds, and gathers again when the slice read from the drive went with its disk.
class MissingRun {
  public:
    MissingRun(const MissingDisksJob& job, OperationFrontEnd& frontEnd)
        : Job(job),
          FrontEnd(frontEnd),
          Medium(frontEnd),
          Copies(frontEnd, Medium, job.CopyName, job.Copies),
          Kept(job, Medium),
          Dialogue(job, frontEnd, Medium, Copies, Kept) {}

    MissingResult Run() {
        try {
            return RunPasses();
        } catch (const RunStopped&) {
            // A stop while a recovery disk (or the partial file's disk) kept a read waiting.
            return MissingResult{RecoveryOutcome::Stopped, {}};
        }
    }

    SetCount Count() {
        try {
            return Dialogue.Count();
        } catch (const RunStopped&) {
            return SetCount{RecoveryOutcome::Stopped};
        }
    }

  private:
    MissingResult RunPasses() {
        MissingResult result;
        for (;;) {
            result.Outcome = Dialogue.Gather();
            if (result.Outcome != RecoveryOutcome::Done) {
                return result;
            }
            result.Outcome = RecoveryOutcome::Stopped;
            try {
                PieceRebuild(Job, FrontEnd, Dialogue, Copies, Kept).Into(result);
                result.Outcome = RecoveryOutcome::Done;
                return result;
            } catch (const DriveGone&) {
                // The slice read from the drive is asked for again; the rebuilt bytes are
                // written over by the next pass.
                FrontEnd.Beep();
                Dialogue.ForgetLastSlice();
            } catch (const RunStopped&) {
                result.Outcome = RecoveryOutcome::Stopped;
                return result;
            }
        }
    }

    const MissingDisksJob& Job;
    OperationFrontEnd& FrontEnd;
    // Every read of the rebuild: a recovery disk gives a stripe in seconds when it is slow.
    MediumReader Medium;
    SliceCopies Copies;
    KeptReads Kept;
    RebuildDialogue Dialogue;
};

}  // namespace

SetCount ReadSetCount(const MissingDisksJob& job, OperationFrontEnd& frontEnd) {
    return MissingRun(job, frontEnd).Count();
}

MissingResult RebuildMissingDisks(const MissingDisksJob& job, OperationFrontEnd& frontEnd) {
    return MissingRun(job, frontEnd).Run();
}

}  // namespace porukano
