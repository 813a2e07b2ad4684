#include "engine/run/RecoveryDisks.h"

#include "engine/medium/MediumReader.h"
#include "engine/medium/WriteBehind.h"
#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Stripes.h"
#include "engine/run/DiskDialogue.h"
#include "engine/run/MediumInput.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/RecoveryNames.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace porukano {
namespace {

using platform::File;
using platform::FileError;

// Allocation units up to 4 KiB (a floppy's are 512 bytes, a stick's a few KiB).
constexpr qint64 kSecondFileSlack = 2 * 4096;

qint64 DataBytes(const WrittenPiece& piece, qint64 fileSize) {
    const qint64 first = qint64(piece.FirstBlock - 1) * BlockSize;
    return std::min<qint64>(qint64(piece.LastBlock) * BlockSize, fileSize) - first;
}

class RecoveryRun {
  public:
    RecoveryRun(const RecoveryJob& job, OperationFrontEnd& frontEnd)
        : Job(job),
          FrontEnd(frontEnd),
          Behind(frontEnd, job.Request.WriteBehind),
          Medium(frontEnd),
          Disks(frontEnd, DiskDialogue::Kind::Recovery) {
        const std::vector<QByteArray> names = Names();
        for (std::size_t i = 0; i < Job.Pieces.size(); ++i) {
            Inputs.push_back(
                {names[i], quint64(kHeaderSize + DataBytes(Job.Pieces[i], Job.FileSize))});
        }
        if (!Job.Pieces.empty()) {
            Stamp = DecodeHeader(Job.Pieces.front().Header).SplitStamp;
        }
        SliceSize = qint64(par2::SliceSizeFor(Inputs));
    }

    RecoveryOutcome Run(qint16& reached) {
        for (qint16 disk = 1; disk <= Job.Request.RecoveryDisks; ++disk) {
            reached = disk;
            const RecoveryOutcome outcome = OneDisk(disk);
            if (outcome != RecoveryOutcome::Done) {
                return outcome;
            }
        }
        return RecoveryOutcome::Done;
    }

  private:
    // In place, the pieces' names beside the recovery files: those they were written under,
    // below the folder the recovery files go to.
    std::vector<QByteArray> Names() const {
        const QString& folder = Job.Request.TargetPath;
        std::vector<QByteArray> names;
        for (const WrittenPiece& piece : Job.Pieces) {
            if (!Job.InPlace || !piece.Path.startsWith(folder) ||
                piece.Path.size() == folder.size()) {
                return par2::PieceNames(Job.Request.TargetFileName, int(Job.Pieces.size()));
            }
            names.push_back(piece.Path.mid(folder.size())
                                .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                .toUtf8());
        }
        return names;
    }

    // Where the pieces went without a prompt, their recovery files go too; after a failure
    // the user is asked, as for a data disk.
    RecoveryOutcome OneDisk(qint16 disk) {
        const DialogueEnd end = Disks.Until(
            disk, [this, disk] { return Take(disk); },
            Job.InPlace ? FirstAsk::Nothing : FirstAsk::Prompt);
        switch (end) {
            case DialogueEnd::Taken:
                return RecoveryOutcome::Done;
            case DialogueEnd::Unavailable:
                return RecoveryOutcome::Unavailable;
            case DialogueEnd::Declined:
            case DialogueEnd::Stopped:
                break;
        }
        return RecoveryOutcome::Stopped;
    }

    // The disk in the drive takes the recovery files, or what was begun on it is cleared: one
    // too small is told and asked for again, a write-protected one offers the retry, one pulled
    // out is asked for again. Any other failure is thrown.
    Verdict Take(qint16 disk) {
        Disks.Show(disk, DiskStage::Working);
        try {
            Write(disk);
            return Verdict::Taken;
        } catch (const RunStopped&) {
            Clear(disk);
            return Verdict::Stopped;
        } catch (const FileError& error) {
            Clear(disk);
            switch (error.number()) {
                case platform::ErrDiskFull:
                    Disks.TooSmall(disk);
                    return Verdict::AskAgain;
                case platform::ErrPermissionDenied:
                    return Disks.RetryWrite();
                case platform::ErrDiskNotReady:
                    FrontEnd.Beep();
                    return Verdict::AskAgain;
                default:
                    throw;
            }
        }
    }

    QString VolumePath(qint16 disk) const {
        return Job.Request.TargetPath +
               par2::VolumeFileName(Job.Request.TargetFileName, quint32(disk - 1));
    }
    QString IndexPath() const {
        return Job.Request.TargetPath + par2::IndexFileName(Job.Request.TargetFileName);
    }

    void Write(qint16 disk) {
        Read = 0;
        // The first pass reads the first part of every piece for the files' ids, then every
        // slice; the passes after it only the slices, the pieces' hashes known from the first.
        ToRead = par2::EncodeReads(Inputs, Known.has_value());
        ShowProgress(FrontEnd, 0, SliceSize);
        MakeDirs();
        const quint32 exponent = quint32(disk - 1);
        File volume = File::create(VolumePath(disk));
        Behind.Start();
        par2::Description set = par2::Encode(
            Inputs, {exponent},
            [this](int index, qint64 offset, char* into, qint64 n) {
                ReadPiece(index, offset, into, n);
            },
            [&](int, qint64 offset, const char* data, qint64 n) {
                const qint64 at = par2::kRecoveryHeadSize + offset;
                volume.seek(at);
                volume.write(data, n);
                // Behind the medium by a window at most, so that the bar is too.
                if (!Behind.Written(volume, at, at + n) || FrontEnd.Yield()) {
                    throw RunStopped{};
                }
            },
            Known ? &*Known : nullptr);
        set.SplitStamp = Stamp;
        Known = set;
        MediumInput input(Medium);
        par2::FinishVolume(volume, set, exponent, &input);
        Land(volume);
        ShowProgress(FrontEnd, (SliceSize + BlockSize - 1) / BlockSize, SliceSize);
        WriteIndex(par2::IndexBytes(set));
        WriteNote(disk);
        SyncDirs();
        // The disk is whole: a failure on the next one takes nothing of this one's.
        IndexBegun = false;
        NotePath.clear();
    }

    // NAME.par2, unless it holds these bytes already: where every recovery disk is one folder,
    // the file an earlier disk wrote is that disk's as much as this one's, and is not written
    // again, let alone removed with what this disk began.
    void WriteIndex(const QByteArray& index) {
        if (Holds(IndexPath(), index)) {
            return;
        }
        IndexBegun = true;
        File indexFile = File::create(IndexPath());
        indexFile.write(index.constData(), index.size());
        Land(indexFile);
    }

    // The note beside the recovery files. The room left for them does not count it: a disk
    // without room for it keeps the recovery files alone.
    void WriteNote(qint16 disk) {
        NotePath.clear();
        if (!Job.Request.RecoveryNoteFor) {
            return;
        }
        RecoveryNoteFacts facts;
        facts.Disk = disk;
        facts.RecoveryDisks = Job.Request.RecoveryDisks;
        facts.Pieces = qint64(Job.Pieces.size());
        facts.FileName = Job.Request.SourceFileName;
        facts.FileSize = Job.FileSize;
        facts.SplitStamp = Stamp;
        facts.IndexFile = par2::IndexFileName(Job.Request.TargetFileName);
        facts.VolumeFile = par2::VolumeFileName(Job.Request.TargetFileName, quint32(disk - 1));
        const RecoveryNote note = Job.Request.RecoveryNoteFor(facts);
        NotePath = Job.Request.TargetPath + note.FileName;
        try {
            File file = File::create(NotePath);
            file.write(note.Text.constData(), note.Text.size());
            Land(file);
        } catch (const FileError& error) {
            if (error.number() != platform::ErrDiskFull) {
                throw;
            }
            RemoveNote();
        }
    }

    void RemoveNote() {
        if (NotePath.isEmpty()) {
            return;
        }
        try {
            if (platform::FileExists(NotePath)) {
                platform::DeleteFile(NotePath);
            }
        } catch (const FileError&) {
        }
        NotePath.clear();
    }

    static bool Holds(const QString& path, const QByteArray& bytes) {
        try {
            if (!platform::FileExists(path) || platform::FileLength(path) != bytes.size()) {
                return false;
            }
            File file = File::openRead(path);
            QByteArray there(bytes.size(), '\0');
            const qint64 got = file.read(there.data(), there.size());
            file.close();
            return got == bytes.size() && there == bytes;
        } catch (const FileError&) {
            return false;
        }
    }

    // A file onto its medium and closed. A slow disk's sync lets the window answer meanwhile,
    // and a Stop there gives the disk up.
    void Land(File& file) {
        Behind.Start();
        if (!Behind.Sync(file)) {
            throw RunStopped{};
        }
        file.close();
    }

    // The bar moves over this disk's recovery slice as the pieces it is made from are read, and
    // no further than a write-behind window beyond what of the slice is on the medium.
    void Advance(qint64 n) {
        Read += n;
        const double share = double(Read) / double(ToRead);
        const qint64 onMedium = std::max<qint64>(0, Behind.OnMedium() - par2::kRecoveryHeadSize);
        const qint64 made = std::min(qint64(share * double(SliceSize)), onMedium + Behind.Window());
        ShowProgress(FrontEnd, (made + BlockSize - 1) / BlockSize, SliceSize);
        if (FrontEnd.Yield()) {
            throw RunStopped{};
        }
    }

    // The bytes of piece `index` from `offset`: its header, then its blocks from the source,
    // then zeros.
    void ReadPiece(int index, qint64 offset, char* into, qint64 n) {
        ReadSource(index, offset, into, n);
        Advance(n);
    }

    void ReadSource(int index, qint64 offset, char* into, qint64 n) {
        const WrittenPiece& piece = Job.Pieces[std::size_t(index)];
        const qint64 length = qint64(Inputs[std::size_t(index)].Length);
        std::memset(into, 0, std::size_t(n));
        if (offset < kHeaderSize) {
            const qint64 part = std::min<qint64>(n, kHeaderSize - offset);
            std::memcpy(into, piece.Header.data() + offset, std::size_t(part));
            into += part;
            offset += part;
            n -= part;
        }
        const qint64 wanted = std::clamp<qint64>(length - offset, 0, n);
        if (wanted == 0) {
            return;
        }
        Job.Source.seek(qint64(piece.FirstBlock - 1) * BlockSize + offset - kHeaderSize);
        // A source that shrank since its blocks were written.
        if (Medium.ReadAll(Job.Source, into, wanted) < wanted) {
            throw FileError(platform::ErrInputPastEnd, Job.Request.SourceFileName);
        }
    }

    void MakeDirs() {
        const QString& path = Job.Request.TargetPath;
        for (qsizetype at = path.indexOf(QLatin1Char('\\'), 3); at >= 0;
             at = path.indexOf(QLatin1Char('\\'), at + 1)) {
            const QString dir = path.left(at);
            if (!platform::DirExists(dir)) {
                platform::MakeDir(dir);
            }
        }
    }

    // The names of the two files and every directory on the way to them, on the medium.
    void SyncDirs() {
        QString dir = platform::DriveTable::instance().fullPath(IndexPath());
        for (;;) {
            const qsizetype cut = dir.lastIndexOf(QLatin1Char('\\'));
            if (cut < 2) {
                return;
            }
            dir = dir.left(cut == 2 ? 3 : cut);
            platform::SyncDir(dir);
            if (cut == 2) {
                return;
            }
        }
    }

    // What was begun on a disk that did not take its files.
    void Clear(qint16 disk) {
        RemoveNote();
        QStringList begun = {VolumePath(disk)};
        // In a folder set every recovery disk is one folder: an index written for an earlier
        // disk stays.
        if (std::exchange(IndexBegun, false)) {
            begun << IndexPath();
        }
        for (const QString& path : begun) {
            try {
                if (platform::FileExists(path)) {
                    platform::DeleteFile(path);
                }
            } catch (const FileError&) {
                // A disk that is gone or refuses writes keeps what it has; it is not the set's.
            }
        }
    }

    const RecoveryJob& Job;
    OperationFrontEnd& FrontEnd;
    WriteBehind Behind;
    // The source's runs and the slice read back off the recovery disk, either of them slow.
    MediumReader Medium;
    DiskDialogue Disks;
    std::vector<par2::InputName> Inputs;
    QString Stamp;  // the split's, named in the recovery files
    qint64 SliceSize = 0;
    qint64 ToRead = 0;        // bytes one disk's pass reads from the pieces
    qint64 Read = 0;          // of them, so far
    bool IndexBegun = false;  // this disk's NAME.par2 has been created
    QString NotePath;         // this disk's note, once begun
    // The pieces' description from the first pass, which the later disks' passes reuse.
    std::optional<par2::Description> Known;
};

}  // namespace

qint64 RecoveryRoom(const QString& pieceName, int pieces, bool beside) {
    // The slice is the largest piece rounded up to a multiple of 4; a stamp is at most its
    // field's width.
    const qint64 index = par2::IndexSize(DescribedPieceNames(pieceName, pieces, beside),
                                         QString(kSplitStampWidth, QLatin1Char('0')));
    return par2::kRecoveryHeadSize + 3 + 2 * index + kSecondFileSlack;
}

RecoveryOutcome WriteRecoveryDisks(const RecoveryJob& job, OperationFrontEnd& frontEnd,
                                   qint16& disk) {
    RecoveryRun run(job, frontEnd);
    return run.Run(disk);
}

}  // namespace porukano
