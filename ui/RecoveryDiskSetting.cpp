#include "ui/RecoveryDiskSetting.h"

#include "ui/WindowSettings.h"

#include <QSettings>

namespace porukano {

namespace {
const QString kKey = QStringLiteral("split/recoveryDisks");
}

qint16 RememberedRecoveryDisks() {
    bool ok = false;
    const QSettings settings(WindowSettingsFile(), QSettings::IniFormat);
    const int count = settings.value(kKey).toInt(&ok);
    return ok && count >= 0 && count <= 2 ? qint16(count) : qint16(0);
}

void RememberRecoveryDisks(qint16 count) {
    QSettings settings(WindowSettingsFile(), QSettings::IniFormat);
    settings.setValue(kKey, int(count));
}

}  // namespace porukano
