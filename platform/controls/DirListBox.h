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
    // Reads the current path's subfolders again; throws FileError (list unchanged) when it
    // cannot.
    void refresh();

    // The full DOS path an entry stands for ("C:\", "C:\DATA"), and the row of the current path.
    QString entryPath(int row) const;
    int currentPathRow() const { return currentPathRow_; }
    // Whether the highlighted entry is another folder than the current one, so Enter opens it.
    bool hasEntryToOpen() const;

  signals:
    void pathChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QString targetOf(const QString& path) const;
    void fill(const QString& path, const QStringList& subdirs);
    // Opens an entry on the user's behalf; a folder that cannot be read is reported, not thrown
    // into the event loop.
    void open(int row);
    QString path_;
    int currentPathRow_ = -1;
};

}  // namespace porukano::platform
