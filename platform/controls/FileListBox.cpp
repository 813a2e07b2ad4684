#include "platform/controls/FileListBox.h"

#include "platform/controls/ListLook.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QKeyEvent>

namespace porukano::platform {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    StyleClassicList(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    const DriveTable& table = DriveTable::instance();
    const QChar drive = table.currentDrive();
    if (!drive.isNull()) {
        path_ = drive + QStringLiteral(":") + table.currentDir(drive);
    }
    connect(this, &QListWidget::itemClicked, this, [this] { emit clicked(); });
    refresh();
}

void FileListBox::setPath(const QString& path) {
    path_ = path;
    clearSelection();
    setCurrentRow(-1);
    refresh();
}

void FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    clearSelection();
    setCurrentRow(-1);
    refresh();
}

QString FileListBox::fileName() const {
    const QListWidgetItem* chosen = currentItem();
    return chosen != nullptr && chosen->isSelected() ? chosen->text() : QString();
}

void FileListBox::setFileName(const QString& name) {
    QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) {
        found = findItems(name, Qt::MatchFixedString);
    }
    if (found.isEmpty()) {
        return;
    }
    setCurrentItem(found.first());
    scrollToItem(found.first());
    emit clicked();
}

void FileListBox::refresh() {
    const QString kept = fileName();
    QStringList names;
    try {
        names = Files(path_, pattern_);
    } catch (const FileError&) {
        // A drive without a disk or a vanished folder simply shows no files.
    }
    const QSignalBlocker quiet(this);
    clear();
    addItems(names);
    if (!kept.isEmpty()) {
        const QList<QListWidgetItem*> found =
            findItems(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty()) {
            setCurrentItem(found.first());
        }
    }
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    // Walking the list with the keys chooses each name on the way, as clicking it would.
    const int before = currentRow();
    const bool wasChosen = !fileName().isEmpty();
    QListWidget::keyPressEvent(event);
    if (currentRow() >= 0 && (currentRow() != before || !wasChosen) && !fileName().isEmpty()) {
        emit clicked();
    }
}

}  // namespace porukano::platform
