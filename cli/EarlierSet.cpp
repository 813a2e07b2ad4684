#include "cli/EarlierSet.h"

#include "cli/PieceSet.h"
#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"
#include "engine/header/PieceHeader.h"
#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Folder.h"
#include "engine/run/EarlierRecovery.h"
#include "texts/Texts.h"

#include <QFile>

#include <algorithm>

namespace porukano::cli {

namespace {

namespace fs = std::filesystem;

// "1", "2" … as the split names its folders, and nothing else ("01" is no folder of a split).
bool IsDiskFolderName(const std::string& name) {
    return !name.empty() && name.front() != '0' &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString Shown(const fs::path& path) {
    return QFile::decodeName(path.c_str());
}

// Whether the note at `host` is one this program wrote for recovery files of pieces named
// `pieceName`; anything else at that name is the user's.
bool IsNoteOfPieces(const fs::path& host, const QString& pieceName) {
    QFile file(Shown(host));
    if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return texts::IsRecoveryNoteOf(file.readAll(), pieceName);
}

}  // namespace

EarlierSet FindEarlierSet(const HostDrives& drives, const fs::path& dir, const QString& pieceName,
                          bool bySize, const fs::path& source, const QString& fileName,
                          bool writesRecovery) {
    const fs::path name(QFile::encodeName(pieceName).toStdString());
    EarlierSet set;
    std::vector<fs::path> places;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        return set;
    }
    if (!bySize) {
        places.push_back(dir / name);
        // The pieces a medium that takes no longer file puts beside the first (NAME_00002.pkn …).
        const QString base = pieceName.chopped(PieceExtension.size()) + QLatin1Char('_');
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
            const QString file = Shown(entry.path().filename());
            if (file.size() == base.size() + 5 + PieceExtension.size() && file.startsWith(base) &&
                file.endsWith(PieceExtension)) {
                places.push_back(entry.path());
            }
        }
    } else {
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
            if (!IsDiskFolderName(entry.path().filename().string())) {
                continue;
            }
            // A numbered folder that is a link leads out of DIR: nothing is written or removed
            // through it.
            if (entry.is_symlink(ec)) {
                set.others.push_back(entry.path());
            } else if (entry.is_directory(ec)) {
                places.push_back(entry.path() / name);
            } else {
                // A file where a numbered folder goes: the split could make no folder there, and
                // would find so only after writing the pieces before it.
                set.others.push_back(entry.path());
            }
        }
    }
    std::sort(places.begin(), places.end());
    for (const fs::path& place : places) {
        // A link or a special file at the name is the writer's own business: it never writes
        // through one.
        if (!fs::is_regular_file(fs::symlink_status(place, ec)) ||
            fs::equivalent(place, source, ec)) {
            continue;
        }
        QString why;
        const std::optional<NamedPath> named = drives.Name(Shown(place), &why);
        const std::optional<PieceHeader> header =
            named ? ReadPiece(*named).header : std::optional<PieceHeader>();
        if (!header) {
            set.others.push_back(place);
        } else if (header->FileName != fileName) {
            set.otherFiles.emplace_back(place, header->FileName);
        } else {
            set.pieces.push_back(place);
        }
    }

    // The recovery files beside the set: this program's for pieces of this name are the earlier
    // set's; anybody else's are in the way only of a split that writes recovery files.
    QString why;
    const std::optional<NamedPath> folder = drives.Name(Shown(dir), &why);
    if (!folder) {
        return set;
    }
    const QString dosDir =
        folder->dos.endsWith(QLatin1Char('\\')) ? folder->dos : folder->dos + QLatin1Char('\\');
    for (const QString& file : par2::FolderRecoveryFiles(dosDir, pieceName)) {
        const fs::path host = dir / QFile::encodeName(file.mid(dosDir.size())).toStdString();
        if (!fs::is_regular_file(fs::symlink_status(host, ec))) {
            continue;
        }
        if (IsRecoveryOfPieces(file, pieceName)) {
            set.recovery.push_back(host);
        } else if (writesRecovery) {
            set.others.push_back(host);
        }
    }
    // The notes beside them go with the earlier set; a file of the user's at a note's name is in
    // the way of a split that writes notes.
    const QString volumeStart = par2::IndexFileName(pieceName).chopped(5) + QStringLiteral(".vol");
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const QString file = Shown(entry.path().filename());
        const bool note = IsRecoveryNoteName(file, pieceName);
        const bool recovery =
            file == par2::IndexFileName(pieceName) ||
            (file.startsWith(volumeStart) && file.endsWith(QStringLiteral(".par2")));
        // A FIFO, a link or a device at one of those names: the split would write every piece
        // and then fail on it.
        if ((note || recovery) && !fs::is_regular_file(fs::symlink_status(entry.path(), ec))) {
            if (writesRecovery) {
                set.others.push_back(entry.path());
            }
            continue;
        }
        if (!note) {
            continue;
        }
        if (IsNoteOfPieces(entry.path(), pieceName)) {
            set.recovery.push_back(entry.path());
        } else if (writesRecovery) {
            set.others.push_back(entry.path());
        }
    }
    return set;
}

bool RemoveEarlierSet(const EarlierSet& set, bool bySize) {
    for (const fs::path& file : set.recovery) {
        std::error_code ec;
        if (!fs::remove(file, ec) && ec) {
            Complain(texts::CannotRemoveEarlier(Shown(file)));
            return false;
        }
    }
    for (const fs::path& piece : set.pieces) {
        std::error_code ec;
        if (!fs::remove(piece, ec) && ec) {
            Complain(texts::CannotRemoveEarlier(Shown(piece)));
            return false;
        }
        if (bySize) {
            fs::remove(piece.parent_path(), ec);  // only when nothing else is in it
        }
    }
    return true;
}

}  // namespace porukano::cli
