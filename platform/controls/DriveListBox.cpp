#include "platform/controls/DriveListBox.h"

#include "platform/controls/ListLook.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"

namespace porukano::platform {

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(kListIconWidth, kListIconHeight));
    current_ = DriveTable::instance().currentDrive();
    reloadDrives();
    // The user's choice and a choice from code arrive here alike.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) {
            return;
        }
        const QChar letter = itemData(index).toChar();
        if (letter == current_) {
            return;
        }
        current_ = letter;
        emit driveChanged();
    });
}

QString DriveListBox::drive() const {
    if (current_.isNull()) {
        return {};
    }
    return QString(current_.toLower()) + QLatin1Char(':');
}

void DriveListBox::setDrive(const QString& drive) {
    const QChar letter = drive.isEmpty() ? QChar() : drive[0].toUpper();
    const int index = findData(letter);
    if (index < 0) {
        throw FileError(ErrDeviceUnavailable, QStringLiteral("no drive %1").arg(drive));
    }
    setCurrentIndex(index);
}

void DriveListBox::reloadDrives() {
    const DriveTable& table = DriveTable::instance();
    {
        const QSignalBlocker quiet(this);
        clear();
        for (const QChar letter : table.letters()) {
            const Drive* entry = table.find(letter);
            const bool fixed = entry != nullptr && entry->kind == DriveKind::Fixed;
            addItem(fixed ? FixedDriveIcon() : RemovableDriveIcon(), table.displayName(letter),
                    letter);
        }
    }
    int index = findData(current_);
    if (index < 0) {
        index = findData(table.currentDrive());
    }
    if (index < 0 && count() > 0) {
        index = 0;
    }
    // Quietly shown first, then announced only if the drive really changed.
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    const QChar letter = index >= 0 ? itemData(index).toChar() : QChar();
    if (letter != current_) {
        current_ = letter;
        emit driveChanged();
    }
}

}  // namespace porukano::platform
