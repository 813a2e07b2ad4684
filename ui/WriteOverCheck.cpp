#include "ui/WriteOverCheck.h"

#include "engine/header/PieceHeader.h"
#include "engine/run/PieceSet.h"
#include "platform/User.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "ui/Globals.h"
#include "ui/WindowTexts.h"

namespace porukano {

bool MayWriteOverTarget() {
    const QString path = TargetPath + TargetFileName;
    std::optional<PieceHeader> header;
    try {
        // A drive with no disk in it yet: the disk given at the prompt is the split's to judge.
        if (!platform::FileExists(path)) {
            return true;
        }
        platform::File file = platform::File::openRead(path);
        const HeaderBytes bytes = ReadHeaderBytes(file);
        file.close();
        const PieceHeader read = DecodeHeader(bytes);
        const std::optional<qint64> size = SplitFileSize(read, ReadIntegrity(bytes));
        if (size && IsPiece(read, *size)) {
            header = read;
        }
    } catch (const platform::FileError& error) {
        // Shorter than a header: no piece. Anything else the split meets again and says.
        if (error.number() != platform::ErrInputPastEnd) {
            return true;
        }
    }
    const QString shown = platform::DriveTable::instance().fullPath(path);
    if (!header) {
        platform::MsgBox(texts::NotAPieceAtTheName(shown), platform::MbExclamation);
        return false;
    }
    if (header->FileName == SourceFileName) {
        return true;
    }
    return platform::MsgBox(texts::PieceOfAnotherFile(shown, header->FileName),
                            platform::MbOkCancel | platform::MbExclamation) == platform::IdOk;
}

}  // namespace porukano
