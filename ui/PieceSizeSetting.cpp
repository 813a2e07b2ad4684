#include "ui/PieceSizeSetting.h"

#include "ui/BACKUPFO/PieceSizeBox.h"
#include "ui/WindowSettings.h"

namespace porukano {

namespace {

const QString kKey = QStringLiteral("split/pieceSize");

}  // namespace

qint64 RememberedPieceSize() {
    // Held to what the window's own input takes: a size below a header and one block would give
    // pieces that carry nothing, and the split would ask for disk after disk without end.
    return PieceSizeBox::ParseOwnSize(ReadWindowSetting(kKey).toString());
}

void RememberPieceSize(qint64 bytes) {
    WriteWindowSetting(kKey, bytes);
}

}  // namespace porukano
