#include "platform/controls/DirListBox.h"

#include "platform/User.h"
#include "platform/controls/ListLook.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace porukano::platform {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 8;
const QChar kSeparator = QLatin1Char('\\');

// Each folder sits one step further right than the folder that holds it.
class IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.adjust(index.data(kLevelRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(kLevelRole).toInt() * kIndentPixels;
        return size;
    }
};

bool IsDriveAlone(const QString& path) {
    return path.size() == 2 && path[1] == QLatin1Char(':') && path[0].isLetter();
}

bool HasDrive(const QString& path) {
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter();
}

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    StyleClassicList(this);
    setItemDelegate(new IndentDelegate(this));
    setIconSize(QSize(kListIconWidth, kListIconHeight));
    setSelectionMode(QAbstractItemView::SingleSelection);
    const DriveTable& table = DriveTable::instance();
    const QChar drive = table.currentDrive();
    if (!drive.isNull()) {
        try {
            setPath(drive + QStringLiteral(":") + table.currentDir(drive));
        } catch (const FileError&) {
            // An unreadable start leaves the list empty; the first good setPath fills it.
        }
    }
}

QString DirListBox::targetOf(const QString& path) const {
    const DriveTable& table = DriveTable::instance();
    if (IsDriveAlone(path)) {
        return table.fullPath(path[0].toUpper() + QStringLiteral(":") + table.currentDir(path[0]));
    }
    if (HasDrive(path) || path_.isEmpty()) {
        return table.fullPath(path);
    }
    if (path.startsWith(kSeparator)) {
        return table.fullPath(path_.left(2) + path);
    }
    return table.fullPath(path_ + kSeparator + path);
}

void DirListBox::setPath(const QString& path) {
    const QString target = targetOf(path);
    const QStringList subdirs = SubDirs(target);
    const bool changed = target != path_;
    fill(target, subdirs);
    if (changed) {
        emit pathChanged();
    }
}

void DirListBox::refresh() {
    if (path_.isEmpty()) {
        return;
    }
    fill(path_, SubDirs(path_));
}

QString DirListBox::entryPath(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry != nullptr ? entry->data(kPathRole).toString() : QString();
}

bool DirListBox::hasEntryToOpen() const {
    return currentRow() >= 0 && currentRow() != currentPathRow_;
}

void DirListBox::fill(const QString& path, const QStringList& subdirs) {
    path_ = path;
    const QSignalBlocker quiet(this);
    clear();
    // "C:\" first, then every folder on the way down, open, then the current one's subfolders.
    const QString root = path.left(2) + kSeparator;
    const QStringList names = path.mid(3).split(kSeparator, Qt::SkipEmptyParts);
    auto add = [this](const QString& text, const QString& entryPath, int level, bool open) {
        auto* entry = new QListWidgetItem(open ? OpenFolderIcon() : ClosedFolderIcon(), text);
        entry->setData(kPathRole, entryPath);
        entry->setData(kLevelRole, level);
        addItem(entry);
    };
    add(root, root, 0, true);
    QString walked = path.left(2);
    for (int i = 0; i < names.size(); ++i) {
        walked += kSeparator + names[i];
        add(names[i], walked, i + 1, true);
    }
    currentPathRow_ = int(names.size());
    const QString base = names.isEmpty() ? root : path + kSeparator;
    for (const QString& name : subdirs) {
        add(name, base + name, int(names.size()) + 1, false);
    }
    setCurrentRow(currentPathRow_);
}

void DirListBox::open(int row) {
    const QString target = entryPath(row);
    if (target.isEmpty()) {
        return;
    }
    try {
        setPath(target);
    } catch (const FileError& error) {
        {
            const QSignalBlocker quiet(this);
            setCurrentRow(currentPathRow_);
        }
        MsgBox(error.text(), MbExclamation);
    }
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasEntryToOpen()) {
        open(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const QListWidgetItem* entry = itemAt(event->position().toPoint());
    if (entry == nullptr || event->button() != Qt::LeftButton) {
        QListWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    open(row(entry));
}

}  // namespace porukano::platform
