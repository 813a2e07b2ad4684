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
QPixmap WindowIconPicture();

}  // namespace porukano
