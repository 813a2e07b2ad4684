#include "ui/WindowSettings.h"

#include <QStandardPaths>

namespace porukano {

QString WindowSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/porukano/window.ini");
}

}  // namespace porukano
