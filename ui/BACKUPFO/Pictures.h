#pragma once
// The main window's pictures: the 20 x 20 button and mode pictures and the 32 x 32 window icon.

#include <QPixmap>

namespace porukano {

QPixmap SingleDiskPicture();
QPixmap DiskStackPicture();
QPixmap StartPicture();         // the start triangle
QPixmap StopPicture();          // the stop square
QPixmap QuestionMarkPicture();  // help
QPixmap CrossPicture();         // exit
// The single disk with `count` (0, 1 or 2) on its label: the recovery disks a split writes.
QPixmap RecoveryDiskPicture(int count);
QPixmap WindowIconPicture();

}  // namespace porukano
