#include "ui/MediumSetting.h"

#include "ui/WindowSettings.h"

#include <QSettings>

namespace porukano {

bool MediumAnswersPrompts() {
    const QSettings settings(WindowSettingsFile(), QSettings::IniFormat);
    const QString value = settings.value(QStringLiteral("media/answerPrompts")).toString();
    // Anything but a plain "no" keeps it on: a mistyped value must not leave a user waiting at
    // a prompt that never answers itself.
    return value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
           value != QLatin1String("0");
}

bool TakesDisksOut(QChar letter) {
    const QSettings settings(WindowSettingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("media/takeOut"))
        .toString()
        .contains(letter, Qt::CaseInsensitive);
}

}  // namespace porukano
