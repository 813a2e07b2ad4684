#pragma once
// A list of the files of one directory that match a DOS pattern.

#include <QListWidget>

namespace porukano::platform {

class FileListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit FileListBox(QWidget* parent = nullptr);
    QString path() const { return path_; }
    void setPath(const QString& path);  // relists; a directory that cannot be read lists nothing
    QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);  // relists
    // The chosen name, without directory; "" when none is chosen.
    QString fileName() const;
    // Chooses a listed name from code (tests, keyboard) and emits clicked like a user's click.
    // A name that is not listed chooses nothing and emits nothing.
    void setFileName(const QString& name);
    // Lists the files again; the choice is kept when its name is still listed.
    void refresh();

  signals:
    void clicked();  // the user (or setFileName) chose a file

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A name wider than the list is drawn cut in its middle and shown whole as its tooltip.
    void markLongNames();
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

}  // namespace porukano::platform
