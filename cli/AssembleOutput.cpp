#include "cli/AssembleOutput.h"

#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "texts/Texts.h"

#include <QFile>

#include <unistd.h>

#include <filesystem>

namespace porukano::cli {

namespace {

namespace fs = std::filesystem;

fs::path HostOf(const QString& name) {
    return fs::path(QFile::encodeName(name).toStdString());
}

// What stands at a name, the name itself (a link is a link, whatever it points to).
fs::file_type KindAt(const fs::path& host) {
    std::error_code ec;
    return fs::symlink_status(host, ec).type();
}

// The rebuilt file replaces only a file of its own kind: a FIFO, a device, a socket or a link
// in its place would be written through or replaced by a file, a system's /dev/null included.
bool TakesARebuiltFile(fs::file_type kind) {
    return kind == fs::file_type::not_found || kind == fs::file_type::regular;
}

// A name that ends in a separator is a folder the user means, never a file of that name.
bool NamesAFolder(const QString& argument) {
    return argument.endsWith(QLatin1Char('/')) || argument.endsWith(QLatin1Char('\\'));
}

// A folder asked for with a trailing separator is made, one level, as split --size makes its own;
// what stands at that name and is not a folder stays as it was.
bool MakeFolderAsked(const QString& argument, const NamedPath& named) {
    if (!NamesAFolder(argument) || platform::DirExists(named.dos)) {
        return true;
    }
    if (!named.host.empty() && KindAt(named.host) != fs::file_type::not_found) {
        Complain(texts::OutputFolderNotAFolder(argument));
        return false;
    }
    std::error_code ec;
    if (named.host.empty() || !fs::create_directory(named.host, ec)) {
        Complain(texts::CannotMakeFolder(argument));
        return false;
    }
    return true;
}

// The folder and the name -o gives, before anything is known of what stands there.
struct Place {
    AssembleOutput out;
    fs::path hostDir;
};

std::optional<Place> PlaceOf(const QString& argument, const QString& headerName,
                             const HostDrives& drives) {
    QString why;
    const std::optional<NamedPath> named = drives.Name(argument, &why);
    if (!named) {
        Complain(why);
        return std::nullopt;
    }
    if (!MakeFolderAsked(argument, *named)) {
        return std::nullopt;
    }
    Place place{{{}, headerName}, {}};
    if (!platform::DirExists(named->dos) && !TakesARebuiltFile(KindAt(named->host))) {
        Complain(texts::OutputNotAFile(argument));
        return std::nullopt;
    }
    if (platform::DirExists(named->dos)) {
        place.out.dosDir =
            named->dos.endsWith(QLatin1Char('\\')) ? named->dos : named->dos + QLatin1Char('\\');
        place.hostDir = named->host;
    } else {
        place.out.dosDir = DosDirectory(named->dos);
        place.out.name = DosFileName(named->dos);
        place.hostDir = named->host.parent_path();
        if (!platform::DirExists(place.out.dosDir)) {
            Complain(texts::FileErrorAbout(platform::ErrPathNotFound, argument));
            return std::nullopt;
        }
    }
    if (place.hostDir.empty() || ::access(place.hostDir.c_str(), W_OK) != 0) {
        Complain(texts::CannotWriteTo(argument));
        return std::nullopt;
    }
    return place;
}

}  // namespace

std::optional<AssembleOutput> ChooseAssembleOutput(const CommandLine& line,
                                                   const QString& headerName,
                                                   const HostDrives& drives,
                                                   const std::vector<PieceRead>& pieces) {
    const QString argument = line.output.value_or(QStringLiteral("."));
    const std::optional<Place> place = PlaceOf(argument, headerName, drives);
    if (!place) {
        return std::nullopt;
    }
    const QString outDos = place->out.dosDir + place->out.name;
    const fs::path outHost = place->hostDir / HostOf(place->out.name);
    // The assemble sees this of disk 1's piece; a later piece would be emptied before it is read.
    for (const PieceRead& piece : pieces) {
        if (OneFile(outDos, piece.path.dos)) {
            Complain(texts::Refusal(OperationReason::SameAsPiece));
            return std::nullopt;
        }
    }
    if (platform::DirExists(outDos)) {
        Complain(texts::FolderOfThatName(argument));
        return std::nullopt;
    }
    if (!TakesARebuiltFile(KindAt(outHost))) {
        Complain(texts::OutputNotAFile(QFile::decodeName(outHost.c_str())));
        return std::nullopt;
    }
    if (platform::FileExists(outDos) && !line.force) {
        Complain(texts::FileOfThatName(QFile::decodeName(outHost.c_str())));
        return std::nullopt;
    }
    return place->out;
}

}  // namespace porukano::cli
