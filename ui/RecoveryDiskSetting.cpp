#include "ui/RecoveryDiskSetting.h"

#include "ui/WindowSettings.h"

namespace porukano {

namespace {
const QString kKey = QStringLiteral("split/recoveryDisks");
}

qint16 RememberedRecoveryDisks() {
    bool ok = false;
    const int count = ReadWindowSetting(kKey).toInt(&ok);
    return ok && count >= 0 && count <= 2 ? qint16(count) : qint16(0);
}

void RememberRecoveryDisks(qint16 count) {
    WriteWindowSetting(kKey, int(count));
}

}  // namespace porukano
