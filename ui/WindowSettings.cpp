#include "ui/WindowSettings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace porukano {

namespace {

// A few keys of a few digits each: anything longer was never written by this program.
constexpr off_t kLongestSettings = 64 * 1024;

enum class Place { Absent, Usable, Unusable };

// What stands at the settings file's name. stat() opens nothing, so a FIFO keeps nobody waiting.
Place PlaceOfSettings(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
        return errno == ENOENT ? Place::Absent : Place::Unusable;
    }
    return S_ISREG(st.st_mode) && st.st_size <= kLongestSettings ? Place::Usable : Place::Unusable;
}

}  // namespace

QString WindowSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/porukano/window.ini");
}

QVariant ReadWindowSetting(const QString& key) {
    const QString file = WindowSettingsFile();
    if (PlaceOfSettings(file) != Place::Usable) {
        return {};
    }
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(key);
}

void WriteWindowSetting(const QString& key, const QVariant& value) {
    const QString file = WindowSettingsFile();
    if (PlaceOfSettings(file) == Place::Unusable) {
        return;
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
}

}  // namespace porukano
