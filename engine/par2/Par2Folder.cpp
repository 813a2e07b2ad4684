/*
 * Makes, checks and repairs recovery data for pieces kept in folders, by joining the stripe code,
 * which knows only indices and offsets, to files on disk. Writing turns piece names into paths,
 * hands Encode a reader over them and a sink into the volumes, and finishes the volumes from the
 * description that comes back. For a repair, LostInFolder compares the pieces with the set found,
 * and its list goes to RepairFolder, which rebuilds into temporaries and renames them. The vectors
 * run parallel: paths follow set.Files, temporaries follow the list of lost files.
 */
#include "engine/par2/Par2Folder.h"

#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

namespace porukano::par2 {
namespace {

// The name is joined straight onto `dir`, which must therefore end with a backslash: "D:\SET\" and
// "1/REPORT.pkn" give "D:\SET\1\REPORT.pkn".
QString PathIn(const QString& dir, const QByteArray& name) {
    return dir + QString::fromUtf8(name).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Keeps the trailing backslash, so that a file name can be appended as it is. A path without one
// gives an empty string, as -1 + 1 takes no characters.
QString FolderOf(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

// The files of a set, opened as they are read; bytes past a file's end read as zeros, as the
// format pads a slice. A pass over the set reads every file once for each stripe of the slice,
// so a set of thousands of pieces kept open would reach the process's limit of descriptors: no
// more than kMostOpen are open at once, the one opened longest ago closed first, and opened
// again when read again (one open for each stripe of a file at worst, a MiB read for each).
class FolderReader {
  public:
    static constexpr std::size_t kMostOpen = 8;

    explicit FolderReader(std::vector<QString> paths, ReadWatch watch = {})
        : paths_(std::move(paths)), files_(paths_.size()), watch_(std::move(watch)) {}

    void Read(int index, qint64 offset, char* into, qint64 n) {
        // The watch hears of the bytes asked for, zeros past the end included, and before the file
        // is touched.
        if (watch_) {
            watch_(n);
        }
        platform::File& file = Open(index);
        file.seek(offset);
        qint64 got = 0;
        // One read may give less than asked, so the loop goes on until a read gives nothing. With
        // a 10-byte file and a slice of 12, got stops at 10 and the last 2 bytes are zeroed.
        for (qint64 now = 1; got < n && now > 0; got += now) {
            now = file.read(into + got, n - got);
        }
        std::memset(into + got, 0, std::size_t(n - got));
    }

    // Done with that file: it is closed now rather than when others push it out.
    void Done(int index) {
        files_[std::size_t(index)].reset();
        open_.erase(std::remove(open_.begin(), open_.end(), index), open_.end());
    }

  private:
    // Keeps files_ and open_ in step: an index stands in open_ just while its file is open. The
    // reference is good only until Done or a later Open closes that file.
    platform::File& Open(int index) {
        std::optional<platform::File>& file = files_[std::size_t(index)];
        if (file) {
            return *file;
        }
        // Room is made before the opening, so the limit is not passed even for a moment: with
        // files 0 to 7 open in that order, asking for 8 closes 0.
        if (open_.size() >= kMostOpen) {
            files_[std::size_t(open_.front())].reset();
            open_.pop_front();
        }
        file = platform::File::openRead(paths_[std::size_t(index)]);
        // Queued only after the opening has succeeded, so a throw above leaves no entry for a file
        // that is not open.
        open_.push_back(index);
        return *file;
    }

    std::vector<QString> paths_;
    std::vector<std::optional<platform::File>> files_;
    std::deque<int> open_;  // the indices of the open files, the one opened first in front
    ReadWatch watch_;
};

// The function returned holds a reference, so `reader` must outlive it.
InputReader ReaderOf(FolderReader& reader) {
    return [&reader](int index, qint64 offset, char* into, qint64 n) {
        reader.Read(index, offset, into, n);
    };
}

}  // namespace

Description WriteFolderRecovery(const QString& dir, const QString& pieceName, int pieces,
                                int recoverySlices) {
    std::vector<InputName> inputs;
    std::vector<QString> paths;
    for (const QByteArray& name : PieceNames(pieceName, pieces)) {
        paths.push_back(PathIn(dir, name));
        inputs.push_back({name, quint64(platform::FileLength(paths.back()))});
    }
    std::vector<quint32> exponents;
    std::vector<QString> volumes;
    std::vector<platform::File> scratch;  // sound only once finished
    // Exponents run from 0 without gaps, so the position Encode hands to the sink picks the right
    // scratch file as well as the exponent.
    for (int e = 0; e < recoverySlices; ++e) {
        exponents.push_back(quint32(e));
        volumes.push_back(dir + VolumeFileName(pieceName, quint32(e)));
        scratch.push_back(platform::File::create(volumes.back()));
    }
    FolderReader reader(paths);
    const Description set = Encode(inputs, exponents, ReaderOf(reader),
                                   [&](int e, qint64 offset, const char* data, qint64 n) {
                                       // The data start at byte 68 (64 of header, 4 of exponent),
                                       // because the head holds an MD5 that covers the data and
                                       // cannot be known before the last stripe.
                                       scratch[std::size_t(e)].seek(kRecoveryHeadSize + offset);
                                       scratch[std::size_t(e)].write(data, n);
                                   });
    const QByteArray index = IndexBytes(set);
    {
        platform::File file = platform::File::create(dir + IndexFileName(pieceName));
        file.write(index.constData(), index.size());
        file.sync();
        file.close();
    }
    for (std::size_t e = 0; e < volumes.size(); ++e) {
        FinishVolume(scratch[e], set, exponents[e]);
        scratch[e].sync();
        scratch[e].close();
    }
    // The directory is synced last, after the contents of the index and of the volumes.
    platform::SyncDir(dir);
    return set;
}

QStringList FolderRecoveryFiles(const QString& dir, const QString& pieceName) {
    QStringList found;
    const QString index = IndexFileName(pieceName);
    const QString base = index.chopped(4);  // "REPORT.", its volumes' names begin alike
    for (const QString& name : platform::Files(dir, QStringLiteral("*.par2"))) {
        // The pattern also lets through REPORT2.par2 or REPORT.OLD.par2; asking for the index's
        // own name or a start of "REPORT.vol" keeps other sets out.
        if (name.compare(index, Qt::CaseInsensitive) == 0 ||
            (name.startsWith(base + QStringLiteral("vol"), Qt::CaseInsensitive))) {
            found << dir + name;
        }
    }
    return found;
}

std::vector<int> IdentifyFiles(const FoundRecovery& found, const std::vector<QString>& dosPaths,
                               const ReadWatch& watch) {
    std::vector<quint64> lengths;
    for (const QString& path : dosPaths) {
        try {
            lengths.push_back(platform::FileExists(path) ? quint64(platform::FileLength(path)) : 0);
        } catch (const platform::FileError&) {
            lengths.push_back(0);  // a file that cannot be read is as good as missing
        }
    }
    FolderReader reader(dosPaths, watch);
    std::vector<bool> failed(dosPaths.size(), false);
    quint64 backed = 0;
    // The bytes of recovery data really found, which IdentifyInputs adds to the files' own bytes
    // as its allowance for hashing padding.
    for (const FoundSlice& slice : found.Slices) {
        backed += slice.Length;
    }
    int reading = -1;
    std::vector<int> identified = IdentifyInputs(
        *found.Set, lengths,
        [&](int index, qint64 offset, char* into, qint64 n) {
            if (index != reading && reading >= 0) {
                reader.Done(reading);  // the inputs are read one after the other
            }
            reading = index;
            // One bad file must not end the check of the others, so zeros stand in for its bytes.
            // Those zeros might happen to match, which is why `failed` overrules the result below.
            // Anything other than a FileError, such as a stop from the watch, passes through.
            try {
                reader.Read(index, offset, into, n);
            } catch (const platform::FileError&) {
                failed[std::size_t(index)] = true;
                std::memset(into, 0, std::size_t(n));
            }
        },
        backed);
    for (std::size_t i = 0; i < identified.size(); ++i) {
        if (failed[i]) {
            identified[i] = -1;
        }
    }
    return identified;
}

std::vector<int> LostInFolder(const QString& dir, const FoundRecovery& found) {
    const Description& set = *found.Set;
    std::vector<QString> paths;
    for (const InputFile& file : set.Files) {
        paths.push_back(PathIn(dir, file.Name));
    }
    const std::vector<int> identified = IdentifyFiles(found, paths);
    std::vector<int> lost;
    for (std::size_t k = 0; k < set.Files.size(); ++k) {
        // A file counts as present only in its own place: two pieces of different content that
        // have changed places are both listed as lost.
        if (identified[k] != int(k)) {
            lost.push_back(int(k));
        }
    }
    return lost;
}

RebuildOutcome RebuildFiles(const FoundRecovery& found, const std::vector<QString>& paths,
                            const std::vector<int>& lost, const std::vector<QString>& into,
                            const ReadWatch& watch) {
    std::vector<platform::File> rebuilt;
    for (const QString& path : into) {
        // Created before Rebuild has judged the slices, so these files exist even when the outcome
        // is TooFew, and the caller has to remove them.
        rebuilt.push_back(platform::File::create(path));
    }
    std::vector<RecoveryInput> recovery;
    std::vector<std::unique_ptr<FolderReader>> volumes;
    for (const FoundSlice& slice : found.Slices) {
        // Each reader lives on the heap because the function below keeps a plain pointer to it;
        // held by value in the vector, it would move when the vector grows.
        volumes.push_back(std::make_unique<FolderReader>(std::vector<QString>{slice.Path}, watch));
        FolderReader* volume = volumes.back().get();
        const qint64 start = slice.DataOffset;
        recovery.push_back({slice.Exponent, [volume, start](qint64 offset, char* into, qint64 n) {
                                volume->Read(0, start + offset, into, n);
                            }});
    }
    FolderReader reader(paths, watch);
    const RebuildOutcome outcome = Rebuild(*found.Set, lost, recovery, ReaderOf(reader),
                                           [&](int j, qint64 offset, const char* data, qint64 n) {
                                               rebuilt[std::size_t(j)].seek(offset);
                                               rebuilt[std::size_t(j)].write(data, n);
                                           });
    for (platform::File& file : rebuilt) {
        // Only a checked result is worth the wait of a sync; with another outcome the contents are
        // not to be kept.
        if (outcome == RebuildOutcome::Rebuilt) {
            file.sync();
        }
        file.close();
    }
    return outcome;
}

RebuildOutcome RepairFolder(const QString& dir, const FoundRecovery& found,
                            const std::vector<int>& lost) {
    std::vector<QString> paths;
    for (const InputFile& file : found.Set->Files) {
        paths.push_back(PathIn(dir, file.Name));
    }
    std::vector<QString> temporaries;
    for (int index : lost) {
        const QString folder = FolderOf(paths[std::size_t(index)]);
        if (!platform::DirExists(folder)) {
            platform::MakeDir(folder);
        }
        // The temporary lies in the folder of the file it will replace, so the rename needs no
        // copy between volumes.
        temporaries.push_back(folder + QStringLiteral("~REBUILT.TMP"));
    }
    RebuildOutcome outcome = RebuildOutcome::TooFew;
    try {
        outcome = RebuildFiles(found, paths, lost, temporaries);
    } catch (const platform::FileError&) {
        // The files RebuildFiles held went out of scope as the error left it, so what remains is
        // to delete by name those that had been created.
        for (const QString& temporary : temporaries) {
            if (platform::FileExists(temporary)) {
                platform::DeleteFile(temporary);
            }
        }
        throw;
    }
    // Renaming starts only after RebuildFiles has checked the MD5 of each rebuilt slice; until
    // then the damaged originals stay untouched.
    for (std::size_t j = 0; j < temporaries.size(); ++j) {
        if (outcome == RebuildOutcome::Rebuilt) {
            platform::RenameFile(temporaries[j], paths[std::size_t(lost[j])],
                                 platform::Replace::RegularFile);
            platform::SyncDir(FolderOf(temporaries[j]));
        } else if (platform::FileExists(temporaries[j])) {
            platform::DeleteFile(temporaries[j]);
        }
    }
    return outcome;
}

}  // namespace porukano::par2
