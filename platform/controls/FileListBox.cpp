#include "platform/controls/FileListBox.h"

#include "platform/controls/ListLook.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace porukano::platform {

namespace {

// A row is never wider than the list: the view then cuts a long name where its elide mode says,
// instead of letting it run past the edge.
class RowWithinTheList : public QStyledItemDelegate {
  public:
    explicit RowWithinTheList(QListView* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::min(size.width(), list_->viewport()->width()));
        return size;
    }

  private:
    QListView* list_;
};

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    StyleClassicList(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    const DriveTable& table = DriveTable::instance();
    const QChar drive = table.currentDrive();
    if (!drive.isNull()) {
        path_ = drive + QStringLiteral(":") + table.currentDir(drive);
    }
    connect(this, &QListWidget::itemClicked, this, [this] { emit clicked(); });
    // Long names keep their start and their extension in sight; the list never scrolls sideways.
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setItemDelegate(new RowWithinTheList(this));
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
    markLongNames();
    if (!kept.isEmpty()) {
        const QList<QListWidgetItem*> found =
            findItems(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty()) {
            setCurrentItem(found.first());
        }
    }
}

void FileListBox::markLongNames() {
    const int room = viewport()->width() - 2 * kListIconWidth;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        const bool wide = fontMetrics().horizontalAdvance(entry->text()) > room;
        entry->setToolTip(wide ? entry->text() : QString());
    }
}

void FileListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    markLongNames();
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
