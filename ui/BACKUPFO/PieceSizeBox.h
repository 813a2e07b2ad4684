#pragma once
// The window's choice of piece size for a split: as much as the disk takes, a 1.44 MB floppy's
// worth, 4 GiB - 1 for a FAT32 stick, or a size of the user's own. It sits in the toolbar's free
// end, so the controls the window always had stay where they are.

#include "engine/run/PieceSizes.h"

#include <QComboBox>
#include <QtGlobal>

namespace porukano {

class PieceSizeBox : public QComboBox {
    Q_OBJECT
  public:
    static constexpr qint64 kDiskFull = 0;
    static constexpr qint64 kFloppy = kFloppyPieceBytes;  // what a FAT12 1.44 MB floppy holds
    static constexpr qint64 kFat32 = 4294967295LL;        // the longest file FAT32 takes

    explicit PieceSizeBox(QWidget* parent = nullptr);
    // The piece size chosen: 0 for as much as the disk takes, else the most bytes of a piece.
    qint64 choice() const;
    // Shows `bytes` as the choice: one of the sizes offered, or the user's own.
    void setChoice(qint64 bytes);
    // The user's own size from text as pkn's --size reads it: "1457664", "1440k", "1.2m",
    // "1200k", "1.2MB", "100m", "floppy"; 0 when the text is no size a piece can have (less than
    // a header and one block).
    static qint64 ParseOwnSize(const QString& text);

  signals:
    void mouseMoved();
    void choiceChanged(qint64 bytes);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void Picked(int index);
    void ShowOwn(qint64 bytes);
    qint64 own_ = 0;
    int shown_ = 0;
};

}  // namespace porukano
