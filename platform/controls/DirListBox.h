#pragma once
// A directory list: the current path's folders from the root down, then the subfolders of the
// current one. Opening (double-clicking or Enter on) an entry changes the path.

#include <QListWidget>

namespace porukano::platform {

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);
    // The full DOS path shown: "C:\" or "C:\DATA\SUB" (no trailing "\" except at a root).
    QString path() const { return path_; }
    // Moves to `path`: a full path, a path relative to the current one, or a drive alone ("a:"),
    // which means that drive's current directory. Throws FileError when the path cannot be read
    // (the list is then unchanged). Emits pathChanged when the path changes, whether the user or
    // the program changed it. The drive's own current directory is not changed.
    void setPath(const QString& path);
    void refresh();

signals:
    void pathChanged();

private:
    void fill(const QString& path, const QStringList& subdirs);
    QString path_;
};

}  // namespace porukano::platform
