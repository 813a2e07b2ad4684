#include "ui/BACKUPFO/Pictures.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace porukano {

namespace {

// The pictures are drawn here pixel by pixel. Each 20 x 20 picture uses only black, the grey of
// the buttons and panels (its background), dark grey and white.

// clang-format off
// One floppy disk from the front: white label above, black shutter with a slot below.
const char* const kSingleDisk[] = {
    "20 20 4 1",
    "# c #000000",
    "+ c #808080",
    ". c #C0C0C0",
    "o c #FFFFFF",
    "....................",
    "....................",
    "..################..",
    "..#++++++++++++++#..",
    "..#++oooooooooo++#..",
    "..#++oooooooooo++#..",
    "..#++oooooooooo++#..",
    "..#++oooooooooo++#..",
    "..#++oooooooooo++#..",
    "..#++++++++++++++#..",
    "..#++++++++++++++#..",
    "..#++++++++++++++#..",
    "..#++##########++#..",
    "..#++######..##++#..",
    "..#++######..##++#..",
    "..#++######..##++#..",
    "..#++##########++#..",
    "..################..",
    "....................",
    "....................",
};

// Three disks overlapping, the front one at the lower left.
const char* const kDiskStack[] = {
    "20 20 4 1",
    "# c #000000",
    "+ c #808080",
    ". c #C0C0C0",
    "o c #FFFFFF",
    "....................",
    ".......############.",
    ".......#++++++++++#.",
    ".......#+oooooooo+#.",
    "....############o+#.",
    "....#++++++++++#o+#.",
    "....#+oooooooo+#++#.",
    ".############o+#++#.",
    ".#++++++++++#o+#++#.",
    ".#+oooooooo+#++#++#.",
    ".#+oooooooo+#++#++#.",
    ".#+oooooooo+#++#++#.",
    ".#++++++++++#++####.",
    ".#++++++++++#++#....",
    ".#++######++#++#....",
    ".#++####.#++####....",
    ".#++####.#++#.......",
    ".#++######++#.......",
    ".############.......",
    "....................",
};

// A solid triangle pointing right, 5 x 9, in the lower right.
const char* const kStartTriangle[] = {
    "20 20 2 1",
    "# c #000000",
    ". c #C0C0C0",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "............#.......",
    "............##......",
    "............###.....",
    "............####....",
    "............#####...",
    "............####....",
    "............###.....",
    "............##......",
    "............#.......",
    "....................",
    "....................",
};

// A solid 8 x 8 square in the lower right.
const char* const kStopSquare[] = {
    "20 20 2 1",
    "# c #000000",
    ". c #C0C0C0",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "..........########..",
    "..........########..",
    "..........########..",
    "..........########..",
    "..........########..",
    "..........########..",
    "..........########..",
    "..........########..",
    "....................",
    "....................",
};

// A question mark, white along its right edges.
const char* const kQuestionMark[] = {
    "20 20 3 1",
    "# c #000000",
    ". c #C0C0C0",
    "o c #FFFFFF",
    "....................",
    ".......######.......",
    "......########......",
    ".....###o...###o....",
    ".....###o...###o....",
    "............###o....",
    "...........####o....",
    "..........####o.....",
    ".........####o......",
    "........####o.......",
    "........###o........",
    "........###o........",
    "........###o........",
    "....................",
    "....................",
    "........###o........",
    "........###o........",
    "........###o........",
    "....................",
    "....................",
};

// A hand-drawn cross: the long stroke falls from the upper right.
const char* const kCross[] = {
    "20 20 2 1",
    "# c #000000",
    ". c #C0C0C0",
    "....................",
    "....................",
    "................##..",
    "...............###..",
    "..............###...",
    ".............###....",
    ".....##.....###.....",
    "......###..###......",
    ".......######.......",
    "........####........",
    "........####........",
    ".......######.......",
    "......###..###......",
    ".....###....###.....",
    "....###......##.....",
    "...###..............",
    "..###...............",
    "..##................",
    "....................",
    "....................",
};

// The window icon: three disks stacked diagonally, cut by a pair of scissors.
const char* const kWindowIcon[] = {
    "32 32 7 1",
    "# c #000000",
    ". c #FFFFFF",
    "b c #0000FF",
    "c c #00FFFF",
    "d c #808080",
    "g c #C0C0C0",
    "w c #FFFFFF",
    "................................",
    "................................",
    "...........##############.......",
    "...........#cccccccccccc#.......",
    "...........#cwwwwwwwwwwc#.......",
    "...........#cwwwwwwwwwwc#.......",
    "...........#cwwwwwwwwwwc#.......",
    "...........#cccccccccccc#.......",
    "...........#dddddddddddd#.bbb...",
    "..#...##############ddddbbbbbbb.",
    "..#####cccccccccccc#ggddbbbbbbb.",
    "...##g##wwwwwwwwwwc##gdbbb...bbb",
    ".....#gg###wwwwwwwc##gdbbb...bbb",
    "......##ggg##wwwwwc##gdbbb...bbb",
    "......#c##ggg###ccc#ggddbbbbbbb.",
    "......#ddd##gggg########bbbbbbb.",
    ".############gggggg##..bbbbbb...",
    ".#ccccccccccc##gggggg#bbb.......",
    ".#cwwwwwwwwwwc###gggggbbb.......",
    ".#cwwwwwwwwwwc##g##ggg#b........",
    ".#cwwwwwwwwwwc###gg#gg#bb.......",
    ".#ccccccccccc##ggggg##bbb.......",
    ".#dddddddddd#gggggg##..bbbbbb...",
    ".#dddddddd##gggg###.....bbbbbbb.",
    ".#ddgggg##ggg###........bbbbbbb.",
    ".#ddgg##ggg##d#........bbb...bbb",
    ".#ddg#gg###gdd#........bbb...bbb",
    ".#d##g##gg#gdd#........bbb...bbb",
    ".#####ggggggdd#.........bbbbbbb.",
    ".##############.........bbbbbbb.",
    "..........................bbb...",
    "................................",
};
// clang-format on

}  // namespace

QPixmap SingleDiskPicture() {
    return QPixmap(kSingleDisk);
}
QPixmap DiskStackPicture() {
    return QPixmap(kDiskStack);
}
QPixmap StartPicture() {
    return QPixmap(kStartTriangle);
}
QPixmap StopPicture() {
    return QPixmap(kStopSquare);
}
QPixmap QuestionMarkPicture() {
    return QPixmap(kQuestionMark);
}
QPixmap CrossPicture() {
    return QPixmap(kCross);
}
QPixmap WindowIconPicture() {
    return QPixmap(kWindowIcon);
}

}  // namespace porukano
