#pragma once
// A drop-down list of the drive table's letters, shown as a DOS program shows them ("a:",
// "c: [label]").

#include <QComboBox>

namespace porukano::platform {

class DriveListBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveListBox(QWidget* parent = nullptr);
    // The chosen drive as "a:" (lower case letter and colon), like a DOS program's Drive value.
    QString drive() const;
    // Chooses a drive by a text starting with its letter ("A:", "a:", "c: [x]", "C:\DATA").
    // Emits driveChanged when the letter changes, whether from code or from the user.
    void setDrive(const QString& drive);
    void reloadDrives();  // reads the drive table again

  signals:
    void driveChanged();

  private:
    QChar current_;
};

}  // namespace porukano::platform
