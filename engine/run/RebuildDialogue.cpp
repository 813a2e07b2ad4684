#include "engine/run/RebuildDialogue.h"

#include "engine/par2/Par2Folder.h"
#include "engine/run/MediumInput.h"
#include "engine/run/PieceSet.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace porukano::rebuilding {

using platform::FileError;

SetCount RebuildDialogue::Count() {
    Counting = true;
    const qint16 disk = NextRecoveryDisk();
    const DialogueEnd end = Disks.Until(disk, [this, disk] {
        Disks.Show(disk, DiskStage::Working);
        return Take(disk) ? Verdict::Taken : Verdict::AskAgain;
    });
    if (end == DialogueEnd::Taken) {
        return SetCount{RecoveryOutcome::Done, Layout.rbegin()->first};
    }
    FrontEnd.Stop();
    return SetCount{end == DialogueEnd::Unavailable ? RecoveryOutcome::Unavailable
                                                    : RecoveryOutcome::Stopped};
}

RecoveryOutcome RebuildDialogue::Gather() {
    bool inDrive = Job.RecoveryDiskInDrive;
    while (!Description || Slices.size() < Missing.size()) {
        const qint16 disk = NextRecoveryDisk();
        // The disk the set's count was read from is taken as it is, under way already; if it
        // does not serve after all, it is asked for as any other.
        const FirstAsk first = std::exchange(inDrive, false) ? FirstAsk::Nothing : FirstAsk::Prompt;
        bool asked = first == FirstAsk::Prompt;
        const DialogueEnd end = Disks.Until(
            disk,
            [this, disk, &asked] {
                if (std::exchange(asked, true)) {
                    Disks.Show(disk, DiskStage::Working);
                }
                std::optional<SliceInHand> slice = Take(disk);
                if (!slice) {
                    // Described now, the set may want no slice more.
                    return Description && Slices.size() >= Missing.size() ? Verdict::Taken
                                                                          : Verdict::AskAgain;
                }
                // Only the last slice is read where it lies: the others leave with their disks.
                if (Slices.size() + 1 < Missing.size()) {
                    try {
                        slice = Copies.KeepOnHost(*slice, qint64(Description->SliceSize));
                    } catch (const DriveGone&) {
                        FrontEnd.Beep();
                        return Verdict::AskAgain;
                    } catch (const RunStopped&) {
                        return Verdict::Stopped;
                    }
                }
                Slices.push_back(*slice);
                return Verdict::Taken;
            },
            first);
        switch (end) {
            case DialogueEnd::Taken:
                continue;
            case DialogueEnd::Stopped:
                return RecoveryOutcome::Stopped;
            case DialogueEnd::Declined:
            case DialogueEnd::Unavailable:
                break;
        }
        FrontEnd.Stop();
        return end == DialogueEnd::Unavailable ? RecoveryOutcome::Unavailable
                                               : RecoveryOutcome::Stopped;
    }
    return RecoveryOutcome::Done;
}

// The lowest recovery disk whose slice is not in hand yet: recovery disk e + 1 carries the slice
// of exponent e.
qint16 RebuildDialogue::NextRecoveryDisk() const {
    for (qint16 disk = 1;; ++disk) {
        const bool held = std::any_of(Slices.begin(), Slices.end(), [disk](const auto& s) {
            return s.Exponent == quint32(disk - 1);
        });
        if (!held) {
            return disk;
        }
    }
}

// The slice of the disk in the drive, when it is a recovery disk of this set with one not in
// hand; otherwise the user is told why not, and nothing.
std::optional<SliceInHand> RebuildDialogue::Take(qint16 disk) {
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
            Disks.Refuse(disk, DiskRefusal::NoPiece);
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
            Disks.Refuse(disk, DiskRefusal::NoPiece);
            return std::nullopt;
        }
        throw MissingFileError{error, false};
    }
    if (!found.Set) {
        Damaged(disk);
        return std::nullopt;
    }
    if (!Description) {
        if (const std::optional<DiskRefusal> refused = Describe(*found.Set)) {
            Disks.Refuse(disk, *refused);
            return std::nullopt;
        }
    } else if (found.Set->SetId() != Description->SetId() ||
               found.Set->SplitStamp != Description->SplitStamp) {
        Disks.Refuse(disk, DiskRefusal::OtherSet);
        return std::nullopt;
    }
    for (const par2::FoundSlice& slice : found.Slices) {
        const bool held = std::any_of(Slices.begin(), Slices.end(),
                                      [&](const auto& s) { return s.Exponent == slice.Exponent; });
        if (!held) {
            return SliceInHand{slice.Exponent, slice.Path, slice.DataOffset, false};
        }
    }
    if (found.Slices.empty()) {
        Damaged(disk);
    } else {
        Disks.Refuse(disk, DiskRefusal::OtherDisk);
    }
    return std::nullopt;
}

void RebuildDialogue::Damaged(qint16 disk) {
    Disks.Refuse(disk, DiskRefusal::Damaged, true);
}

// Takes the set the recovery data describe, when the pieces in hand are its pieces: where every
// piece lies in the file and which are missing; otherwise says why the disk is refused. Throws
// when more are missing than the recovery disks make up for: that is certain from here on.
std::optional<DiskRefusal> RebuildDialogue::Describe(const par2::Description& set) {
    // The recovery files of another split of the same name say so before anything is read.
    if (!set.SplitStamp.isEmpty() && !Job.Stamp.isEmpty() && set.SplitStamp != Job.Stamp) {
        return DiskRefusal::OtherSet;
    }
    // Whose they are cannot be told then: the same split's pieces renamed, or anybody's.
    if (!NamesGiveDisks(set)) {
        return DiskRefusal::NamesWithoutDisks;
    }
    const std::optional<SetLayout> layout = LayoutOf(set);
    if (!layout || (FileSize >= 0 && layout->FileSize != FileSize)) {
        return DiskRefusal::OtherSet;
    }
    FileSize = layout->FileSize;
    const std::map<qint16, PiecePlace>& places = layout->Places;
    for (const auto& [disk, kept] : Job.Kept) {
        const auto at = places.find(disk);
        if (at == places.end() || at->second.FirstBlock != kept.Header.FirstBlock ||
            at->second.Bytes != DataBytes(kept.Header, FileSize) ||
            Kept.FirstPartMd5(disk, FileSize) !=
                set.Files[std::size_t(at->second.Slice)].Md5Of16k) {
            return DiskRefusal::OtherSet;
        }
    }
    Description = set;
    Layout = places;
    // With no piece in hand, the rebuilt ones must be of the split the recovery files name.
    if (Job.Stamp.isEmpty()) {
        SetStamp = set.SplitStamp;
    }
    // Read for the count alone, before the data disks are over: the disks not asked for yet are
    // not missing.
    if (Counting) {
        return std::nullopt;
    }
    for (const auto& [disk, place] : Layout) {
        if (!Job.Kept.count(disk)) {
            Missing.push_back(disk);
        }
    }
    if (Missing.size() > std::size_t(Job.RecoveryDisks)) {
        // The disks the user was asked for; the last one asked for may not have been there to
        // give.
        std::vector<qint16> named;
        for (qint16 disk : Missing) {
            if (disk <= Job.HighestAsked) {
                named.push_back(disk);
            }
        }
        throw MissingFailure{OperationReason::TooManyMissing, named.empty() ? Missing : named};
    }
    return std::nullopt;
}

}  // namespace porukano::rebuilding
