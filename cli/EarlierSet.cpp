#include "cli/EarlierSet.h"

#include "cli/PieceSet.h"
#include "cli/Terminal.h"
#include "texts/TerminalTexts.h"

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

}  // namespace

EarlierSet FindEarlierSet(const HostDrives& drives, const fs::path& dir, const QString& pieceName,
                          bool bySize, const fs::path& source) {
    const fs::path name(QFile::encodeName(pieceName).toStdString());
    std::vector<fs::path> places;
    std::error_code ec;
    if (!bySize) {
        places.push_back(dir / name);
    } else if (fs::is_directory(dir, ec)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
            if (entry.is_directory(ec) && IsDiskFolderName(entry.path().filename().string())) {
                places.push_back(entry.path() / name);
            }
        }
    }
    std::sort(places.begin(), places.end());
    EarlierSet set;
    for (const fs::path& place : places) {
        // A link or a special file at the name is the writer's own business: it never writes
        // through one.
        if (!fs::is_regular_file(fs::symlink_status(place, ec)) ||
            fs::equivalent(place, source, ec)) {
            continue;
        }
        QString why;
        const std::optional<NamedPath> named = drives.Name(Shown(place), &why);
        const bool piece = named && ReadPiece(*named).header.has_value();
        (piece ? set.pieces : set.others).push_back(place);
    }
    return set;
}

bool RemoveEarlierSet(const EarlierSet& set, bool bySize) {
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
