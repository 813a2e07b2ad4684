#include "ui/WriteOverCheck.h"

#include "engine/header/PieceHeader.h"
#include "engine/par2/Par2Files.h"
#include "engine/run/EarlierRecovery.h"
#include "engine/run/PieceCount.h"
#include "engine/run/PieceSet.h"
#include "platform/User.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "texts/Texts.h"
#include "ui/Globals.h"
#include "ui/WindowTexts.h"

#include <QStringList>

namespace porukano {

namespace {

enum class AtName { Nothing, OwnPiece, OtherFilesPiece, NoPiece };

struct Found {
    AtName kind = AtName::Nothing;
    QString fileName;  // the file another file's piece was split from
};

// What lies at `path`, a name the split writes a piece under.
Found PieceAt(const QString& path) {
    try {
        // A drive with no disk in it yet: the disk given at the prompt is the split's to judge.
        if (!platform::FileExists(path)) {
            return {};
        }
        platform::File file = platform::File::openRead(path);
        const HeaderBytes bytes = ReadHeaderBytes(file);
        file.close();
        const PieceHeader read = DecodeHeader(bytes);
        const std::optional<qint64> size = SplitFileSize(read, ReadIntegrity(bytes));
        if (!size || !IsPiece(read, *size)) {
            return {AtName::NoPiece, {}};
        }
        if (read.FileName == SourceFileName) {
            return {AtName::OwnPiece, {}};
        }
        return {AtName::OtherFilesPiece, read.FileName};
    } catch (const platform::FileError& error) {
        // Shorter than a header: no piece. Anything else the split meets again and says.
        if (error.number() == platform::ErrInputPastEnd) {
            return {AtName::NoPiece, {}};
        }
        return {};
    }
}

// Asks or tells about what lies at one piece name; true when the split may write over it.
bool MayWriteOverPiece(const QString& path) {
    const Found found = PieceAt(path);
    const QString shown = platform::DriveTable::instance().fullPath(path);
    switch (found.kind) {
        case AtName::Nothing:
        case AtName::OwnPiece:
            return true;
        case AtName::NoPiece:
            platform::MsgBox(texts::NotAPieceAtTheName(shown), platform::MbExclamation);
            return false;
        case AtName::OtherFilesPiece:
            return platform::MsgBox(texts::PieceOfAnotherFile(shown, found.fileName),
                                    platform::MbOkCancel | platform::MbExclamation) ==
                   platform::IdOk;
    }
    return true;
}

// The files in the target directory now, whatever case their names are in; nothing when it
// cannot be read (the split meets that itself).
QStringList FilesThere(const QString& pattern) {
    try {
        return platform::Files(TargetPath, pattern);
    } catch (const platform::FileError&) {
        return {};
    }
}

// The pieces after the first that a disk with room for more than one piece takes beside it
// (REPORT_00002.pkn ...), those already there.
QStringList PiecesBesideThere() {
    const QString first = TargetFileName;
    const QString pattern =
        first.chopped(PieceExtension.size()) + QStringLiteral("_?????") + PieceExtension;
    QStringList found;
    for (const QString& name : FilesThere(pattern)) {
        const QString digits = name.mid(first.size() - PieceExtension.size() + 1, 5);
        bool number = false;
        const int disk = digits.toInt(&number);
        if (number && disk >= 2 && disk <= kMostPieces &&
            name.compare(PieceFileNameOnDisk(first, qint16(disk)), Qt::CaseInsensitive) == 0) {
            found << name;
        }
    }
    return found;
}

// Whether the file at `path`, at a name a recovery file or its note takes, is this program's for
// pieces of this name (an earlier set's, written over as its pieces are).
bool IsOurRecoveryFile(const QString& path, bool note) {
    if (!note) {
        return IsRecoveryOfPieces(path, TargetFileName);
    }
    try {
        platform::File file = platform::File::openRead(path);
        constexpr qint64 kLargestNote = 64 * 1024;
        const qint64 length = file.length();
        if (length > kLargestNote) {
            return false;
        }
        QByteArray text(qsizetype(length), '\0');
        text.resize(qsizetype(file.read(text.data(), length)));
        file.close();
        return texts::IsRecoveryNoteOf(text, TargetFileName);
    } catch (const platform::FileError&) {
        return false;
    }
}

// The names the recovery disks write in the target directory, for the disk in it now: their
// index, and each disk's volume and note.
bool MayWriteOverRecoveryFiles() {
    QStringList names;
    if (RecoveryDiskCount > 0) {
        names << par2::IndexFileName(TargetFileName);
    }
    QStringList notes;
    for (qint16 disk = 1; disk <= RecoveryDiskCount; ++disk) {
        names << par2::VolumeFileName(TargetFileName, quint32(disk - 1));
        RecoveryNoteFacts facts;
        facts.Disk = disk;
        facts.IndexFile = par2::IndexFileName(TargetFileName);
        notes << texts::RecoveryNoteOf(facts).FileName;
    }
    names << notes;
    for (const QString& name : names) {
        const QString path = TargetPath + name;
        if (!platform::FileExists(path)) {
            continue;
        }
        if (!IsOurRecoveryFile(path, notes.contains(name))) {
            platform::MsgBox(
                texts::NotOurRecoveryFileAtTheName(platform::DriveTable::instance().fullPath(path)),
                platform::MbExclamation);
            return false;
        }
    }
    return true;
}

}  // namespace

bool MayWriteOverTarget() {
    if (!MayWriteOverPiece(TargetPath + TargetFileName)) {
        return false;
    }
    for (const QString& name : PiecesBesideThere()) {
        if (!MayWriteOverPiece(TargetPath + name)) {
            return false;
        }
    }
    return MayWriteOverRecoveryFiles();
}

}  // namespace porukano
