#include "ui/PieceSizeSetting.h"

#include "ui/WindowSettings.h"

#include <QSettings>

namespace porukano {

namespace {

const QString kKey = QStringLiteral("split/pieceSize");

}  // namespace

qint64 RememberedPieceSize() {
    bool ok = false;
    const QSettings settings(WindowSettingsFile(), QSettings::IniFormat);
    const qint64 bytes = settings.value(kKey).toLongLong(&ok);
    return ok && bytes > 0 ? bytes : 0;
}

void RememberPieceSize(qint64 bytes) {
    QSettings settings(WindowSettingsFile(), QSettings::IniFormat);
    settings.setValue(kKey, bytes);
}

}  // namespace porukano
